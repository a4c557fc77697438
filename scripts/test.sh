#!/usr/bin/env bash
# Builds and runs every test: installs the packages if needed, configures the debug build (warnings are
# errors when CI is set), builds everything and runs CTest. Extra arguments go to ctest (e.g. -L unit).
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
