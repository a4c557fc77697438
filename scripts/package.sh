#!/usr/bin/env bash
# Builds the Debian package of the game from the release build: build/release/millstone_<version>_<arch>.deb.
# Install it with `sudo apt install ./build/release/millstone_*.deb`; then `millstone` (in /usr/games, on a
# player's PATH) runs from anywhere and the game is in the desktop's menu. Extra arguments go to cpack.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
(cd build/release && cpack -G DEB "$@")
ls build/release/millstone_*.deb
