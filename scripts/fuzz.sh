#!/usr/bin/env bash
# Fuzzes the readers of outside data: the table parser, the stored-amount parse, the JSON list and
# dictionary readers, the store's opener (mutated store files), the save dump and the input script. Builds them with clang-14 and libFuzzer (+ ASan and UBSan) into build/fuzz, then runs
# each target for the given number of seconds (default 60), first replaying its corpus.
#
#   scripts/fuzz.sh [seconds-per-target]
#
# Seeds live in tests/fuzz/corpus/<target>/ (the table parser also starts from resources/refdata/); inputs
# libFuzzer finds interesting go to build/fuzz/corpus/<target>/, not into the repository. A crash (or a hang
# past 10 s) fails the script, and the input that caused it is copied into tests/fuzz/corpus/<target>/ so it
# stays a test case: commit it together with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build/fuzz
targets=(table_parser stored_amount json_list json_dictionary store_opener save_dump input_script)

cmake -S tests/fuzz/project -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build"

failed=()
for target in "${targets[@]}"; do
  corpus="tests/fuzz/corpus/$target"
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  rm -rf "$artifacts"
  mkdir -p "$work" "$artifacts" "$corpus"
  seeds=("$corpus")
  [ "$target" = table_parser ] && seeds+=(resources/refdata)

  echo "fuzz: $target for ${seconds}s"
  if ! "$build/fuzz_$target" "$work" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 \
       -artifact_prefix="$artifacts/" -print_final_stats=1 >"$build/$target.log" 2>&1; then
    for found in "$artifacts"/*; do
      [ -e "$found" ] || continue
      cp "$found" "$corpus/"
      echo "fuzz: $target failed on $found (kept as $corpus/$(basename "$found"))"
    done
    tail -n 40 "$build/$target.log"
    failed+=("$target")
  else
    grep -E "stat::number_of_executed_units|cov:" "$build/$target.log" | tail -n 2 | sed "s/^/fuzz: $target: /"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (logs in $build/)"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds}s without a crash"
