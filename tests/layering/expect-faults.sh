#!/usr/bin/env bash
# Runs the layering check on tests/layering/upward, a small tree that breaks each rule once beside includes
# that are allowed, and passes when the check fails with exactly the lines of expected.txt: each forbidden
# include named by file, line and direction, and no allowed one.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
output=$(bash "$here/../../scripts/check-layering.sh" "$here/upward" 2>&1)
status=$?
if [[ $status -ne 1 ]]; then
  echo "expected the check to fail with status 1, got $status"
  exit 1
fi
if ! diff -u "$here/upward/expected.txt" <(printf '%s\n' "$output"); then
  echo "the check's report differs from upward/expected.txt (above)"
  exit 1
fi
echo "the check names every forbidden include and only those"
