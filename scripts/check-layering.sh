#!/usr/bin/env bash
# Checks that every include of our own code in src/ points down the layer order that docs/ARCHITECTURE.md
# draws: the engine's modules in ENGINE_ORDER, the game's folders in GAME_ORDER above the engine, app/ on top.
# Both orders are read from cmake/layers.txt beside this script, the file CMake builds the libraries from.
#
#   scripts/check-layering.sh [SOURCE_ROOT]     (default: the folder above scripts/)
#
# Reads every `#include "engine/..."`, `#include "game/..."` and `#include "app/..."` under src/ and prints
# one line per include that points up: file:line, the include, and the direction that is forbidden. Exits 1
# when there is any, 2 when there is no src/ folder or the layers file lacks an order, 0 otherwise. CTest
# runs it as LayeringTest.
set -euo pipefail

# Lowest first. A module or folder may include itself and those before it; the game may include any engine
# module, app/ anything.
layers=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/layers.txt
layer_order() { # NAME: the value of the line NAME=... of the layers file
  local line
  line=$(grep -E "^$1=" "$layers" || true)
  if [[ -z $line || $(grep -cE "^$1=" "$layers") -ne 1 ]]; then
    echo "check-layering: $layers must have exactly one line '$1=<layers, lowest first>'" >&2
    exit 2
  fi
  echo "${line#*=}"
}
ENGINE_ORDER=$(layer_order ENGINE_ORDER)
GAME_ORDER=$(layer_order GAME_ORDER)

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
if [[ ! -d $root/src ]]; then
  echo "check-layering: no src/ folder under $root; pass the source root" >&2
  exit 2
fi
cd "$root"

if ! find src -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) -print0 | sort -z |
  xargs -0 -r awk -v engine_order="$ENGINE_ORDER" -v game_order="$GAME_ORDER" '
    BEGIN {
      n = split(engine_order, names, " ")
      for (i = 1; i <= n; ++i) rank["engine/" names[i]] = i
      chain = "engine/" names[1] " .. engine/" names[n]
      n = split(game_order, names, " ")
      for (i = 1; i <= n; ++i) { rank["game/" names[i]] = i; chain = chain " -> game/" names[i] }
      chain = chain " -> app"
    }
    # "engine/<module>", "game/<folder>" or "app" for a path below src/ or an include path.
    function unit(path,    parts, count) {
      count = split(path, parts, "/")
      if (parts[1] == "engine" || parts[1] == "game") return count > 2 ? parts[1] "/" parts[2] : parts[1] "/(top)"
      return parts[1]
    }
    function layer(u) { return u ~ /^engine\// ? "ENGINE_ORDER" : "GAME_ORDER" }
    function why(from, to) {
      if (from == "app") return ""
      if (to == "app") return from " is below app"
      if (from ~ /^engine\// && to ~ /^game\//) return "the engine never includes the game"
      if (from ~ /^game\// && to ~ /^engine\//) return ""
      if (!(from in rank)) return from " is in no layer: give it a place in " layer(from)
      if (!(to in rank)) return to " is in no layer: give it a place in " layer(to)
      if (rank[to] > rank[from]) return from " is below " to
      return ""
    }
    /^[ \t]*#[ \t]*include[ \t]*"(engine|game|app)\// {
      ++checked
      target = $0
      sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
      reason = why(unit(substr(FILENAME, 5)), unit(target))
      if (reason != "") {
        printf "%s:%d: includes \"%s\": %s\n", FILENAME, FNR, target, reason
        ++faults
      }
    }
    END {
      if (faults > 0) {
        printf "check-layering: %d include(s) against the layer order %s; see docs/ARCHITECTURE.md\n", faults, chain
        exit 1
      }
      printf "check-layering: %d includes follow the layer order %s\n", checked, chain
    }'; then
  exit 1
fi
