#!/usr/bin/env bash
# Installs the packages if needed, builds the game (release) and starts it in a window.
# Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target millstone
exec build/release/src/app/millstone "$@"
