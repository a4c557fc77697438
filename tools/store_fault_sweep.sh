#!/usr/bin/env bash
# The store's fault sweep: a short session of a store holding real progress (and a backup), played again and
# again with one system call on the store's files made to fail each time (strace's fault injection): every
# open, read, write and sync the session makes on the store, its log, its shared memory, its backups and its
# crash copy, one after the other, with EIO (and each open also with EACCES); once, and from then on. After each run the store must
# still hold the progress, and no healthy store may have been moved aside.
#
#   tools/store_fault_sweep.sh MILLSTONE [JOBS]     (needs strace; JOBS parallel runs, default: the cores)
#
# Prints a line for each run that lost progress or moved the store aside, then the counts; the exit status is
# 1 when any run did either. The game's own exit status may be anything (2 when it could not read the store,
# 3 when it could not save at quit): only what the store holds afterwards counts.
set -euo pipefail

binary="$(realpath "${1:?usage: store_fault_sweep.sh MILLSTONE [JOBS]}")"
jobs="${2:-$(nproc)}"
command -v strace >/dev/null || { echo "store_fault_sweep: strace is needed (apt-get install strace)" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/millstone-fault-sweep-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The progress: a stored probe the game never writes, a large gold and the tutorial done; one session made
# the backup beside it.
mkdir "$work/pristine"
printf 'Gold\ttext\t1000000000000\nTutorialID\tint\t4\nSweepProbe\ttext\tkept\n' >"$work/progress"
"$binary" --load-save "$work/pristine/s.db" "$work/progress" >/dev/null 2>&1
"$binary" --headless --seconds 1 --save "$work/pristine/s.db" --log /dev/null >/dev/null 2>&1
rm -f "$work/pristine/s.db.lock"
printf '0.5 tap MainWindow Root/BottomPanel/Add\n1.0 tap MainWindow Root/BottomPanel/Add\n3.0 tap MainWindow Root/BottomPanel/Add\n' >"$work/script"
calls=openat,read,pread64,write,pwrite64,fsync,fdatasync

# strace's options that trace only the calls on the store's files of the run in folder $1.
store_paths() {
  local store="$1/s.db" suffix
  for suffix in "" -wal -shm -journal .bak1 .bak2 .bak3 .bak-new .restoring .crash .crash.tmp; do
    printf -- '-P %s ' "$store$suffix"
  done
}

# One session in a fresh copy of the store; $1 names the run, the rest are strace's options.
run() {
  local name="$1" dir="$work/runs/$1"
  shift
  mkdir -p "$dir"
  cp -a "$work/pristine/." "$dir/"
  # shellcheck disable=SC2046
  strace -f -qq -o "$dir/trace" $(store_paths "$dir") -e trace="$calls" "$@" \
    "$binary" --headless --seconds 5 --save "$dir/s.db" --script "$work/script" --log "$dir/log" \
    >/dev/null 2>&1 || true
}

# Run $1 kept the progress and moved nothing aside; else one line says what went wrong.
check() {
  local dir="$work/runs/$1" dump
  if compgen -G "$dir/s.db.corrupt-*" >/dev/null; then
    echo "$1: the store was moved aside"
    return 1
  fi
  if ! dump="$("$binary" --dump-save "$dir/s.db" 2>/dev/null)" || ! grep -q $'^SweepProbe\ttext\tkept$' <<<"$dump" ||
    ! grep -q $'^TutorialID\tint\t4$' <<<"$dump" || grep -q $'^Gold\ttext\t180$' <<<"$dump"; then
    echo "$1: the progress was lost"
    return 1
  fi
}
export -f run check store_paths
export work binary calls

run baseline
check baseline || { echo "store_fault_sweep: the session without faults already failed" >&2; exit 1; }
# How often the session makes each call on the store's files: the sweep fails each of them once.
plan="$work/plan"
: >"$plan"
for call in ${calls//,/ }; do
  count="$(grep -cE "^[0-9]+ +$call\(" "$work/runs/baseline/trace" || true)"
  for ((n = 1; n <= count; ++n)); do
    echo "$call-EIO-$n -e inject=$call:error=EIO:when=$n" >>"$plan"
    echo "$call-EIO-from-$n -e inject=$call:error=EIO:when=$n+" >>"$plan"
    if [ "$call" = openat ]; then
      echo "$call-EACCES-$n -e inject=$call:error=EACCES:when=$n" >>"$plan"
      echo "$call-EACCES-from-$n -e inject=$call:error=EACCES:when=$n+" >>"$plan"
    fi
  done
  echo "$call: $count calls" >&2
done

failed=0
runs="$(wc -l <"$plan")"
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 bash -c 'run "$0" "$@"; check "$0" || true; rm -rf "$work/runs/$0"' <"$plan" >"$work/verdicts" || true
failed="$(grep -c . "$work/verdicts" || true)"
cat "$work/verdicts"
echo "$runs runs, each with one call failing once or from then on: $failed lost progress or moved a healthy store aside"
[ "$failed" -eq 0 ]
