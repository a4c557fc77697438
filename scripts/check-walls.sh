#!/usr/bin/env bash
# Checks the wall between the game and the libraries the engine wraps: no file under src/game/ may be
# compiled with SDL, EGL, GL, SQLite or JSON on its include path, include one of their headers (directly
# or through an engine header), or include the renderer's private gl/ headers. Reads the compile commands
# and ninja's header dependencies of a build tree that has been built (default: build/ci).
#
#   scripts/check-walls.sh [build-dir]
#
# Prints every offending file with the first such header it reaches, and fails if there is any.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/ci}"
if [ ! -f "$build/compile_commands.json" ] || [ ! -f "$build/.ninja_deps" ]; then
  echo "check-walls: $build has no compile commands or header dependencies; configure and build it first" >&2
  exit 2
fi

libraries='(SDL2|EGL|GL|GLES[0-9]*|KHR|sqlite3[^/ ]*|nlohmann)'
failed=0

# 1. Include paths given to the game's compiles.
paths=$(grep -E '"command":.*/src/game/' "$build/compile_commands.json" |
  grep -oE -- "-(I|isystem) ?[^ ]*/$libraries[^ ]*" | sort -u || true)
if [ -n "$paths" ]; then
  echo "check-walls: the game's files are compiled with these include paths:"
  echo "$paths" | sed 's/^/  /'
  failed=1
fi

# 2. Headers the game's objects were built from (ninja records them as each object compiles).
headers=$(ninja -C "$build" -t deps 2>/dev/null | awk -v walls="^/usr/include/$libraries|/src/engine/render/gl/" '
  /^[^ ].*: #deps/ { object = $1; sub(/:$/, "", object); game = object ~ /src\/game\//; next }
  game && $1 ~ walls { print "  " object " includes " $1; game = 0 }')
if [ -n "$headers" ]; then
  echo "check-walls: the game's files include headers private to the engine:"
  echo "$headers"
  failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "check-walls: move the include into the engine module's .cpp, or link the library as PRIVATE_LINKS" >&2
  exit 1
fi
echo "check-walls: no file under src/game/ sees SDL, EGL, GL, SQLite or JSON"
