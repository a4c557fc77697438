#!/usr/bin/env bash
# Renderer benchmarks: frame rate of the mine-sized scene next to clear-and-swap at 540x960 and
# 1080x1920, and the window host's start-up and peak memory next to a bare SDL + GL program. All
# off-screen (no X server), llvmpipe with a pinned thread count.
#   bash bench/render/run.sh [BUILD_DIR]        (default build/release; builds the benchmarks first)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
cmake --build "$build" --target bench_render_frames bench_render_startup bench_render_bare millstone_fonts >/dev/null

export SDL_VIDEODRIVER=offscreen
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
export XMODIFIERS=@im=none
resources=$PWD/resources
# Fonts are copied into the build's resources folder; sprites are read from the source tree's.
fonts_root=$PWD/$build/src/app/resources
if [ -d "$fonts_root/Fonts" ] && [ ! -e "$fonts_root/Atlas" ]; then
  ln -s "$resources/Atlas" "$fonts_root/Atlas"
fi
echo "== frames (LP_NUM_THREADS=$LP_NUM_THREADS)"
for size in "540 960" "1080 1920"; do
  "$build/bench/render/bench_render_frames" $size 600 "$fonts_root"
done

echo "== start-up to the first presented frame (and to the window closed) and peak memory (median of 7 runs each)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
fields='s/.*presented after ([0-9.]+) ms, closed after ([0-9.]+) ms; peak memory ([0-9]+) KiB/\1 \2 \3/'
for i in $(seq 7); do
  "$build/bench/render/bench_render_bare" | sed -E "$fields" >>"$tmp/bare"
  "$build/bench/render/bench_render_bare" --triangle | sed -E "$fields" >>"$tmp/triangle"
  rm -f "$tmp/prefs.db"
  "$build/bench/render/bench_render_startup" "$fonts_root" "$tmp/prefs.db" | sed -E "$fields" >>"$tmp/host"
done
column() { cut -d' ' -f"$2" "$tmp/$1" | median; }
awk -v b="$(column bare 1)" -v h="$(column host 1)" -v bc="$(column bare 2)" -v hc="$(column host 2)" \
  'BEGIN {printf "start-up: host %.1f ms, bare SDL+GL %.1f ms: %.2fx (target <= 1.5x); to the window closed: %.2fx\n", h, b, h / b, hc / bc}'
awk -v b="$(column bare 3)" -v h="$(column host 3)" \
  'BEGIN {printf "peak memory: host %d KiB, bare SDL+GL %d KiB: %.2fx (target <= 1.25x)\n", h, b, h / b}'
# Not a baseline: what drawing anything at all costs here (the driver's shader compiler and JIT).
awk -v b="$(column bare 1)" -v bk="$(column bare 3)" -v t="$(column triangle 1)" -v tk="$(column triangle 3)" \
  'BEGIN {printf "reference: bare SDL+GL drawing one triangle %.1f ms (%.2fx bare), %d KiB (%.2fx bare)\n", t, t / b, tk, tk / bk}'
