#!/usr/bin/env bash
# Builds and runs every test: installs the packages if needed, configures the debug build (warnings are
# errors when CI is set), builds everything and runs CTest, then the game's page in Debian's headless Chromium
# (scripts/web.sh test: it installs the web tools and builds the libraries for the browser the first time, a
# few minutes, then only what changed). Extra arguments go to ctest (e.g. -L unit); a run given them is a part
# of the suite and leaves the browser out.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

preset=debug
[ "${CI:-}" = "true" ] && preset=ci
jobs=$(nproc)

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
# Tests start real game processes and SQLite files; keep them off any real display and audio device.
export SDL_AUDIODRIVER=dummy
ctest --preset "$preset" -j "$jobs" "$@"

if [ $# -eq 0 ]; then
  echo "== the game in a browser page (scripts/web.sh test)"
  # The page's first picture is compared with this build's desktop game.
  MILLSTONE_DESKTOP="$(pwd)/build/$preset/src/app/millstone" WEB_JOBS="$jobs" bash scripts/web.sh test
fi
