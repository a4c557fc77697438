#!/usr/bin/env bash
# Frame and start-up figures of one checkout, in one fixed format, so two checkouts can be compared
# side by side (diff the two outputs, or read them next to each other).
#
#   bash bench/compare.sh CHECKOUT_DIR > figures.txt     (e.g. a worktree of the commit to compare against)
#
# Builds the release preset inside CHECKOUT_DIR (its own build/release), then prints:
#   1. instruction counts (callgrind; repeatable whatever else the machine is doing):
#      - the headless game, whole process: --seconds 0 (start-up, one frame, save, quit), --seconds 60
#        and --seconds 600 (fresh save each), and the differences per frame;
#      - every Google Benchmark of bench/{core,ui,economy,anim,bus,prefs,physics,nav}: instructions per iteration of
#        the timed loop (counted between the loop's start and its end, so set-up is left out);
#   2. Google Benchmark CPU times: --benchmark_repetitions=5, aggregates on the console, plus a summary
#      with the median and the min..max of the 5 repetitions;
#   3. the headless game, whole process, --seconds 600: 5 runs under /usr/bin/time (hyperfine too, if
#      installed), min / median of wall and CPU time, peak memory;
#   4. bench/render/run.sh (frames of the mine-sized scene, start-up to the first presented frame, peak
#      memory), run RENDER_RUNS times, then the min..max of its key figures.
# Wall and CPU times are noisy when others use the machine; compare instruction counts first.
#
# Knobs (environment): JOBS=6 (build), GB_REPS=5, HEADLESS_RUNS=5, RENDER_RUNS=3,
#   GB_CALLGRIND_MIN_TIME=0.05 (seconds per benchmark run under callgrind).
set -euo pipefail
export LC_ALL=C

if [ $# -ne 1 ] || [ ! -f "$1/CMakePresets.json" ]; then
  echo "usage: $0 CHECKOUT_DIR   (a checkout with CMakePresets.json)" >&2
  exit 64
fi
src=$(cd "$1" && pwd)
build=$src/build/release
JOBS=${JOBS:-6}
GB_REPS=${GB_REPS:-5}
HEADLESS_RUNS=${HEADLESS_RUNS:-5}
RENDER_RUNS=${RENDER_RUNS:-3}
GB_CALLGRIND_MIN_TIME=${GB_CALLGRIND_MIN_TIME:-0.05}
GB_PROGRAMS=(core/bench_core ui/bench_ui economy/bench_economy anim/bench_anim bus/bench_bus
  prefs/engine_prefs_bench physics/bench_physics nav/bench_nav mine/bench_mine)

tmp=$(mktemp -d /tmp/bench-compare.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
script_start=$(date +%s)
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.1f s", b - a}'; }

echo "######## bench-compare: $src"
echo "commit:   $(git -C "$src" log -1 --format='%h %s' 2>/dev/null || echo '?')"
dirty=$(git -C "$src" status --porcelain --untracked-files=no 2>/dev/null | wc -l)
echo "worktree: $dirty changed tracked files"
echo "date:     $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
echo "machine:  $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'); load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "tools:    $(g++ --version | head -1); $(valgrind --version); google benchmark $(dpkg-query -W -f='${Version}' libbenchmark-dev 2>/dev/null || echo '?')"

echo
echo "======== build (release preset, $build)"
t=$(now)
if ! (cd "$src" && cmake --preset release && cmake --build --preset release -j "$JOBS") >"$tmp/build.log" 2>&1; then
  tail -40 "$tmp/build.log"
  echo "build FAILED" >&2
  exit 1
fi
echo "built in $(elapsed "$t") (incremental if the build folder already existed)"
millstone=$build/src/app/millstone

# ---------------------------------------------------------------------------------------------------
echo
echo "======== 1. instruction counts (callgrind, run in parallel: the counts do not depend on timing)"
t=$(now)
headless_cg() { # seconds
  local dir=$tmp/headless-$1
  mkdir -p "$dir"
  valgrind --tool=callgrind --log-file="$dir/valgrind.log" --callgrind-out-file="$dir/cg.out" \
    "$millstone" --headless --seconds "$1" --save "$dir/save.db" >"$dir/out.log" 2>&1 || rc=$?
  echo "${rc:-0}" >"$dir/rc"
}
# Dumps at the start of each timed loop and at its end: the dumps made "before FinishKeepRunning" hold
# exactly the loop's iterations; "Running NAME for N" (--v=2) gives each loop's iteration count.
gb_cg() { # program
  local name dir
  name=$(basename "$1")
  dir=$tmp/cg-$name
  mkdir -p "$dir"
  (cd "$dir" && valgrind --tool=callgrind --log-file="$dir/valgrind.log" --callgrind-out-file="$dir/cg.out" \
    --dump-after='benchmark::State::StartKeepRunning()' --dump-before='benchmark::State::FinishKeepRunning()' \
    "$build/bench/$1" --v=2 --benchmark_min_time="$GB_CALLGRIND_MIN_TIME" >"$dir/out.log" 2>&1) || rc=$?
  echo "${rc:-0}" >"$dir/rc"
}
headless_cg 0 &
headless_cg 60 &
headless_cg 600 &
for p in "${GB_PROGRAMS[@]}"; do
  if [ -x "$build/bench/$p" ]; then gb_cg "$p" & fi
done
wait

collected() { sed -nE 's/.*Collected : ([0-9]+).*/\1/p' "$1/valgrind.log"; }
frames() { sed -nE 's/.*Quit after ([0-9]+) frames.*/\1/p' "$1/out.log"; }
for s in 0 60 600; do
  d=$tmp/headless-$s
  printf 'headless --seconds %-3s  instructions %14s  frames %6s  exit %s\n' "$s" "$(collected "$d")" "$(frames "$d")" "$(cat "$d/rc")"
done
awk -v a="$(collected "$tmp/headless-0")" -v b="$(collected "$tmp/headless-60")" \
  -v fa="$(frames "$tmp/headless-0")" -v fb="$(frames "$tmp/headless-60")" \
  'BEGIN {printf "headless per frame, first minute (60 s run minus 0 s run, / %d frames): %.0f instructions\n", fb - fa, (b - a) / (fb - fa)}'
awk -v a="$(collected "$tmp/headless-60")" -v b="$(collected "$tmp/headless-600")" \
  -v fa="$(frames "$tmp/headless-60")" -v fb="$(frames "$tmp/headless-600")" \
  'BEGIN {printf "headless per frame, minutes 2 to 10 (600 s run minus 60 s run, / %d frames): %.0f instructions\n", fb - fa, (b - a) / (fb - fa)}'

python3 - "$tmp" "${GB_PROGRAMS[@]}" >"$tmp/gb-ir.txt" <<'EOF'
import glob, os, re, sys
tmp, programs = sys.argv[1], sys.argv[2:]
for p in programs:
    d = os.path.join(tmp, "cg-" + os.path.basename(p))
    if not os.path.isdir(d):
        print(f"{os.path.basename(p)}\t-\tnot built in this checkout")
        continue
    runs = re.findall(r"Running (\S+) for (\d+)", open(os.path.join(d, "out.log")).read())
    dumps = sorted(glob.glob(os.path.join(d, "cg.out.*")), key=lambda f: int(f.rsplit(".", 1)[1]))
    loops = []
    for f in dumps:
        text = open(f).read()
        if "--dump-before=benchmark::State::FinishKeepRunning" in text:
            loops.append(int(re.search(r"^totals: (\d+)", text, re.M).group(1)))
    if len(loops) != len(runs):
        print(f"{os.path.basename(p)}\t-\tcannot match {len(loops)} loops to {len(runs)} runs")
        continue
    last = {}
    for (name, iters), ir in zip(runs, loops):
        last[name] = (int(iters), ir)  # the last (longest) run of each benchmark
    for name, (iters, ir) in last.items():
        print(f"{name}\t{ir / iters:.0f}\t{iters}")
EOF
echo "Google Benchmark, instructions per iteration of the timed loop (the last, longest run under callgrind):"
awk -F'\t' '{ if ($2 == "-") printf "  %-42s %s\n", $1, $3; else printf "  %-42s %12s Ir/iter  (%s iterations)\n", $1, $2, $3 }' "$tmp/gb-ir.txt"
echo "(callgrind phase took $(elapsed "$t"))"

# ---------------------------------------------------------------------------------------------------
echo
echo "======== 2. Google Benchmark CPU time (--benchmark_repetitions=$GB_REPS, aggregates shown; all repetitions kept for the ranges)"
t=$(now)
for p in "${GB_PROGRAMS[@]}"; do
  if [ ! -x "$build/bench/$p" ]; then
    echo "---- $p: not built in this checkout"
    continue
  fi
  echo "---- $p"
  "$build/bench/$p" --benchmark_repetitions="$GB_REPS" --benchmark_display_aggregates_only=true \
    --benchmark_out="$tmp/gb-$(basename "$p").json" --benchmark_out_format=json 2>&1 |
    grep -vE '^(Running |Run on |CPU Caches:|  L[123] |[0-9]{4}-[0-9]{2}-[0-9]{2}T|\*\*\*WARNING\*\*\* Library was built as DEBUG)' || true
done
echo
echo "summary: CPU time per iteration, median and min..max of the $GB_REPS repetitions; Ir/iter from section 1"
python3 - "$tmp" "${GB_PROGRAMS[@]}" <<'EOF'
import json, os, statistics, sys
tmp, programs = sys.argv[1], sys.argv[2:]
ir = {}
for line in open(os.path.join(tmp, "gb-ir.txt")):
    name, value, _ = line.rstrip("\n").split("\t")
    ir[name] = value
print(f"  {'benchmark':<42} {'CPU median':>12} {'CPU min..max':>22} {'Ir/iter':>12}")
for p in programs:
    f = os.path.join(tmp, "gb-" + os.path.basename(p) + ".json")
    if not os.path.exists(f):
        continue
    runs = {}
    for b in json.load(open(f))["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append((b["cpu_time"], b["time_unit"]))
    for name, values in runs.items():
        unit = values[0][1]
        cpu = [v for v, _ in values]
        fmt = lambda x: (f"{x:.0f}" if x >= 100 else f"{x:.3g}") + " " + unit
        print(f"  {name:<42} {fmt(statistics.median(cpu)):>12} {fmt(min(cpu)) + ' .. ' + fmt(max(cpu)):>22} {ir.get(name, '-'):>12}")
EOF
echo "(Google Benchmark phase took $(elapsed "$t"))"

# ---------------------------------------------------------------------------------------------------
echo
echo "======== 3. headless game, whole process: millstone --headless --seconds 600 (fresh save each run), $HEADLESS_RUNS runs"
t=$(now)
if command -v hyperfine >/dev/null; then
  hyperfine --runs "$HEADLESS_RUNS" --prepare "rm -f $tmp/h600.db" --export-json "$tmp/hyperfine.json" \
    "$millstone --headless --seconds 600 --save $tmp/h600.db" 2>&1 | sed 's/^/  hyperfine: /'
else
  echo "  (hyperfine is not installed: /usr/bin/time only)"
fi
: >"$tmp/time.txt"
for i in $(seq "$HEADLESS_RUNS"); do
  rm -f "$tmp/h600.db"
  /usr/bin/time -v -o "$tmp/time-$i.txt" "$millstone" --headless --seconds 600 --save "$tmp/h600.db" >"$tmp/h600-$i.log" 2>&1 || true
  wall=$(sed -nE 's/.*Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (.*)/\1/p' "$tmp/time-$i.txt" |
    awk -F: '{s = 0; for (k = 1; k <= NF; k++) s = s * 60 + $k; print s}')
  user=$(sed -nE 's/.*User time \(seconds\): (.*)/\1/p' "$tmp/time-$i.txt")
  sys=$(sed -nE 's/.*System time \(seconds\): (.*)/\1/p' "$tmp/time-$i.txt")
  rss=$(sed -nE 's/.*Maximum resident set size \(kbytes\): (.*)/\1/p' "$tmp/time-$i.txt")
  code=$(sed -nE 's/.*Exit status: (.*)/\1/p' "$tmp/time-$i.txt")
  echo "$wall $user $sys $rss $code" >>"$tmp/time.txt"
  printf '  run %d: wall %.2f s, user %.2f s, sys %.2f s, max RSS %d KiB, exit %s, %s frames\n' \
    "$i" "$wall" "$user" "$sys" "$rss" "$code" "$(sed -nE 's/.*Quit after ([0-9]+) frames.*/\1/p' "$tmp/h600-$i.log")"
done
python3 - "$tmp/time.txt" <<'EOF'
import statistics, sys
rows = [list(map(float, l.split()[:4])) for l in open(sys.argv[1]) if l.strip()]
wall = [r[0] for r in rows]; cpu = [r[1] + r[2] for r in rows]; rss = [r[3] for r in rows]
print(f"  wall:       min {min(wall):.2f} s, median {statistics.median(wall):.2f} s, max {max(wall):.2f} s")
print(f"  CPU (u+s):  min {min(cpu):.2f} s, median {statistics.median(cpu):.2f} s, max {max(cpu):.2f} s")
print(f"  max RSS:    min {min(rss):.0f} KiB, median {statistics.median(rss):.0f} KiB")
EOF
echo "(headless phase took $(elapsed "$t"))"

# ---------------------------------------------------------------------------------------------------
echo
echo "======== 4. bench/render/run.sh, $RENDER_RUNS runs"
t=$(now)
for i in $(seq "$RENDER_RUNS"); do
  # run.sh wants the build folder relative to the checkout: it prefixes it with $PWD for the fonts.
  echo "---- run $i (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  (cd "$src" && bash bench/render/run.sh build/release) 2>&1 | tee -a "$tmp/render.txt" || echo "run.sh FAILED"
done
echo
echo "summary over the $RENDER_RUNS runs (min .. max):"
python3 - "$tmp/render.txt" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
def span(pattern, unit=""):
    values = [float(v) for v in re.findall(pattern, text)]
    return f"{min(values):g} .. {max(values):g}{unit}" if values else "-"
rows = []
for size in ("540x960", "1080x1920"):
    scene = size + r" scene [^:]*"
    rows.append((size + " scene, what changed", span(scene + r"what changed: (\d+) fps", " fps"),
                 "CPU " + span(scene + r"what changed: \d+ fps \([0-9.]+ ms; CPU ([0-9.]+) ms", " ms") + " per frame"))
    rows.append((size + " scene, all of it", span(scene + r"all of it: (\d+) fps", " fps"),
                 "CPU " + span(scene + r"all of it: \d+ fps \([0-9.]+ ms; CPU ([0-9.]+) ms", " ms") + " per frame"))
    rows.append((size + " scene / clear-and-swap", span(size + r" ratio: .*? = ([0-9.]+) \(target"), ""))
rows.append(("start-up, host", span(r"start-up: host ([0-9.]+) ms", " ms"),
             "bare SDL+GL " + span(r"bare SDL\+GL ([0-9.]+) ms:", " ms") + "; ratio " + span(r"start-up: .*?: ([0-9.]+)x")))
rows.append(("peak memory, host", span(r"peak memory: host (\d+) KiB", " KiB"),
             "bare SDL+GL " + span(r"peak memory: .*?bare SDL\+GL (\d+) KiB", " KiB") + "; ratio " + span(r"peak memory: .*?: ([0-9.]+)x")))
for label, value, rest in rows:
    print(f"  {label:<34} {value:<22} {rest}")
EOF
echo "(render phase took $(elapsed "$t"))"

echo
echo "######## done in $(($(date +%s) - script_start)) s; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
