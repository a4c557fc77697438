#!/usr/bin/env bash
# The balance simulator's speed: one hour of game time of the full first mine (full-mine.txt, in the dump
# format: every area open, the 24 worker places filled with three workers of each level 1 ... 8, every
# income line lit, five porters, five floors at their last level), played by `--simulate idle` at the
# simulator's frame time (1/16 s) and at 1/60 s, the headless host's usual frame time. Prints the wall time
# of each (the target: at most 3.6 s at the simulator's frame time, 1000x real time) and how far the two
# runs' end gold lie apart (at most 1 %: the check fails above that).
#   bash bench/sim/run.sh [BUILD_DIR]        (default build/release; builds the executable first)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
cmake --build "$build" --target millstone >/dev/null
millstone=$build/src/app/millstone

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$millstone" --load-save "$tmp/full.db" bench/sim/full-mine.txt >/dev/null 2>&1

run() { # $1: report folder, then extra arguments
  local dir=$1
  shift
  "$millstone" --simulate idle --hours 1 --save "$tmp/full.db" --report "$tmp/$dir" "$@" | grep '^idle:'
}
fast=$(run fast)
slow=$(run slow --fixed-dt 0.016666668)
echo "== one game hour of the full mine"
echo "1/16 s frames: $fast"
echo "1/60 s frames: $slow"
gold() { tail -1 "$tmp/$1/idle.csv" | cut -d, -f2; }
awk -v a="$(gold fast)" -v b="$(gold slow)" 'BEGIN {
  d = (a - b) / b * 100
  printf "end gold %s at 1/16 s, %s at 1/60 s: %+.2f %% (limit 1 %%)\n", a, b, d
  exit (d > 1 || d < -1) ? 1 : 0
}'
