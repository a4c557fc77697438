#!/usr/bin/env bash
# The game in a browser page.
#   scripts/web.sh build         the page in build/web/: index.html, millstone.js, millstone.wasm, millstone.data,
#                                the manifest, icons and service worker of a page a player can keep
#   scripts/web.sh serve [PORT]  serves build/web/ on http://127.0.0.1:PORT/ (default 8080)
#   scripts/web.sh test          builds (as above; nothing when the page is up to date), checks the build's
#                                <charconv> stand-in under node, then runs the page in Debian's headless
#                                Chromium (tests/web/page-test.cjs); scripts/test.sh runs it after the suite
#   scripts/web.sh figures       builds, then the first frame beside a one-triangle page, and CPU per frame on a
#                                fresh store and on the full mine (tests/web/figures.cjs; WEB_FIGURE_RUNS runs,
#                                default 5)
# The build installs its tools (scripts/install-deps.sh web) and builds the libraries the engine wraps from
# Debian's source packages once (scripts/web/build-deps.sh, cached in build/web-deps/).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/web"
jobs="${WEB_JOBS:-6}"
# Debian's emcc runs Debian's python3 and finds its JavaScript helpers (acorn) among Debian's node modules,
# whichever node comes first on PATH.
export PATH="/usr/bin:$PATH"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

build() {
  local start=$SECONDS prefix
  bash "$root/scripts/install-deps.sh" web
  prefix="$(WEB_JOBS="$jobs" bash "$root/scripts/web/build-deps.sh" | tail -1)"
  emcmake cmake -S "$root" -B "$root/build/web-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMILLSTONE_BUILD_TESTS=OFF -DMILLSTONE_BUILD_BENCH=OFF \
    -DMILLSTONE_WEB_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DMILLSTONE_WEB_OUTPUT_DIR="$out" \
    -DCMAKE_CXX_FLAGS="-fexceptions -mtail-call" -DCMAKE_EXE_LINKER_FLAGS="-mtail-call" >/dev/null
  cmake --build "$root/build/web-cmake" -j "$jobs"
  echo "web.sh: the page is in $out ($((SECONDS - start)) s)"
}

serve() {
  local port="${1:-8080}"
  [ -f "$out/index.html" ] || { echo "web.sh: no page in $out; run scripts/web.sh build first" >&2; exit 1; }
  echo "web.sh: serving $out on http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
}

modules="$root/build/web-test"

# The page is built and the browser's driver is there.
ready_to_drive() {
  [ -f "$out/index.html" ] || { echo "web.sh: no page in $out; run scripts/web.sh build first" >&2; exit 1; }
  if [ ! -d "$modules/node_modules/puppeteer-core" ]; then
    # The driver only: the browser is Debian's chromium.
    mkdir -p "$modules"
    PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$modules" --no-audit --no-fund puppeteer-core@23 >&2
  fi
}

run_test() {
  build
  ready_to_drive
  # The browser build's stand-ins for missing parts of its C++ library, under node.
  em++ -std=c++20 -O1 -isystem "$root/src/app/web/compat" -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 \
    "$root/tests/web/charconv_check.cpp" -o "$modules/charconv_check.js" 2>/dev/null
  node "$modules/charconv_check.js"
  # The desktop game's picture of a fresh store at the phone's size, when a desktop build is there.
  local desktop="${MILLSTONE_DESKTOP:-$root/build/ci/src/app/millstone}" shot=""
  if [ -x "$desktop" ]; then
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    if SDL_AUDIODRIVER=dummy "$desktop" --save "$tmp/prefs.db" --seconds 1 --width 390 --height 844 \
      --screenshot "$tmp/desktop.png" >"$tmp/log.txt" 2>&1; then
      shot="$tmp/desktop.png"
    else
      echo "web.sh: the desktop screenshot failed (see its log below); the picture is not compared" >&2
      cat "$tmp/log.txt" >&2
    fi
  fi
  NODE_PATH="$modules/node_modules" node "$root/tests/web/page-test.cjs" "$out" $shot
}

figures() {
  build
  ready_to_drive
  # The full mine's store, made from its dump by the desktop game when a desktop build is there.
  local desktop="${MILLSTONE_DESKTOP:-$root/build/ci/src/app/millstone}" store=""
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  if [ -x "$desktop" ] && "$desktop" --load-save "$tmp/full-mine.db" "$root/bench/sim/full-mine.txt" >/dev/null; then
    store="$tmp/full-mine.db"
  else
    echo "web.sh: no desktop build to make the full mine's store; only the fresh store is measured" >&2
  fi
  NODE_PATH="$modules/node_modules" node "$root/tests/web/figures.cjs" "$out" $store
}

case "${1:-}" in
build) build ;;
serve) serve "${2:-}" ;;
test) run_test ;;
figures) figures ;;
*)
  echo "usage: scripts/web.sh build | serve [PORT] | test | figures" >&2
  exit 2
  ;;
esac
