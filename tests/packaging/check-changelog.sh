#!/usr/bin/env bash
# check-changelog.sh: the package's changelog maker on small change logs. An unusual but sound one gives a
# changelog Debian's tools read, dated by its newest section, within 78 columns but for a single long
# word; a broken heading, an impossible date and a log without sections are refused, naming the line.
set -uo pipefail
maker=$(cd "$(dirname "$0")/../../packaging" && pwd)/debian-changelog.py
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
faults=0
fault() { echo "check-changelog: $*"; faults=$((faults + 1)); }

long=src/engine/a/very/long/path/that/cannot/be/broken/anywhere/AtAllBecauseItIsOneWord.h
cat >"$dir/sound.md" <<MD
# Changes

Text above the first section stays out.

## 2026-12-20
- An older section without a title; its change is listed.
## 2026-12-28 (newest, not first)
- A change whose text goes on over several lines that are indented as the
  log indents them, and that is long enough to need wrapping again when it goes into the changelog.
A paragraph without a bullet, then a path: $long
MD
if python3 "$maker" "$dir/sound.md" 1.2.3 "A Maintainer <a@example.org>" "$dir/changelog"; then
  fields="$(dpkg-parsechangelog -l "$dir/changelog" -S Version 2>&1) / $(dpkg-parsechangelog -l "$dir/changelog" -S Date 2>&1)"
  [ "$fields" = "1.2.3 / Mon, 28 Dec 2026 00:00:00 +0000" ] || fault "version and date read back as: $fields"
  [ "$(grep -c '^    - ' "$dir/changelog")" = 3 ] || fault "not three changes in: $(cat "$dir/changelog")"
  grep -qx '  \* 2026-12-20' "$dir/changelog" || fault "the untitled section is missing"
  grep -q 'stays out' "$dir/changelog" && fault "the text above the first section is in the changelog"
  grep -qx "      $long" "$dir/changelog" || fault "the long path was broken"
  wide=$(grep -v "^      $long\$" "$dir/changelog" | awk 'length($0) > 78')
  [ -z "$wide" ] || fault "lines over 78 columns: $wide"
else
  fault "a sound change log was refused"
fi

# file contents | the line the refusal names
cases=(
  $'# Changes\n\n## Christmas (a heading without a date)\n- x|bad.md:3: a section heading starts with its date'
  $'# Changes\n## 2026-13-40 (no such day)\n- x|bad.md:2: a section heading starts with its date'
  $'# Changes\n\nNo sections yet.|bad.md: no dated section'
)
for case in "${cases[@]}"; do
  printf '%s\n' "${case%|*}" >"$dir/bad.md"
  if output=$(cd "$dir" && python3 "$maker" bad.md 1.0 "A <a@example.org>" out 2>&1); then
    fault "accepted: ${case%|*}"
  elif [[ "$output" != *"${case##*|}"* ]]; then
    fault "the refusal does not say '${case##*|}': $output"
  fi
done

[ "$faults" -eq 0 ] || exit 1
echo "check-changelog: the changelog maker reads sound logs and refuses broken ones"
