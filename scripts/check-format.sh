#!/usr/bin/env bash
# Checks that every C++ file under src/, tests/, bench/, tools/ and support/ is formatted as the root .clang-format
# says (clang-format-14, the version that file is written for). Prints the files that differ and fails if
# there are any; `clang-format-14 -i FILE` formats one.
#
#   scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."

format=clang-format-14
if ! command -v "$format" >/dev/null; then
  echo "check-format: $format is missing; run scripts/install-deps.sh" >&2
  exit 2
fi

differ=$(find src tests bench tools support -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 -P "$(nproc)" -n 8 sh -c '
    for file in "$@"; do
      "$0" --dry-run --Werror "$file" >/dev/null 2>&1 || echo "$file"
    done' "$format" | sort)

if [ -n "$differ" ]; then
  echo "check-format: these files differ from .clang-format (clang-format-14 -i FILE formats one):"
  echo "$differ" | sed 's/^/  /'
  exit 1
fi
echo "check-format: every file is formatted"
