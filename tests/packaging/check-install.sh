#!/usr/bin/env bash
# check-install.sh BUILD_DIR: installs the build into a scratch folder and checks what a desktop, a
# player and Debian's tools find there. Prints each fault and exits 1 when there is one.
set -uo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
faults=0
fault() { echo "check-install: $*"; faults=$((faults + 1)); }

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$root/install.log" 2>&1 || {
  cat "$root/install.log"
  exit 1
}
usr="$root/usr"

desktop=("$usr"/share/applications/*.desktop)
[ -f "${desktop[0]}" ] || fault "no desktop entry in share/applications"
desktop-file-validate "${desktop[@]}" || fault "the desktop entry does not validate"
grep -qx 'Exec=/usr/games/millstone' "${desktop[0]}" || fault "the desktop entry does not start /usr/games/millstone"
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}" >"$root/appstream.log" 2>&1 ||
  { cat "$root/appstream.log"; fault "the metainfo does not validate"; }

# Each icon is a PNG of the size its folder names (width and height are bytes 16..23 of the file).
for size in 16 24 32 48 64 128 256 512; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/millstone.png"
  if [ ! -f "$icon" ]; then
    fault "missing icon $icon"
    continue
  fi
  read -r width height < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fault "$icon is ${width}x${height}"
done

[ -f "$usr/share/man/man6/millstone.6.gz" ] || fault "no manual page share/man/man6/millstone.6.gz"
gzip -dc "$usr/share/man/man6/millstone.6.gz" | grep -q '^\.TH MILLSTONE 6' || fault "the manual page has no .TH line"

# The package carries no font files of its own: Fonts/ holds relative links into /usr/share/fonts, each
# named in the copyright file. The scratch root borrows this machine's fonts so that the links resolve.
ln -s /usr/share/fonts "$usr/share/fonts"
copyright="$usr/share/doc/millstone/copyright"
while IFS= read -r font; do
  fault "font file copied into the data folder: ${font#"$root"}"
done < <(find "$usr/share/millstone" -type f \( -name '*.ttf' -o -name '*.ttc' -o -name '*.otf' \))
fonts=("$usr"/share/millstone/Fonts/*)
[ -e "${fonts[0]}" ] || fault "no font links in share/millstone/Fonts"
for link in "${fonts[@]}"; do
  target=$(readlink "$link")
  case "$target" in
    ../../fonts/*) [ -f "$link" ] || fault "$link leads nowhere ($target)" ;;
    *) fault "$link is not a relative link into /usr/share/fonts ($target)" ;;
  esac
  grep -q "usr/share/millstone/Fonts/$(basename "$link")\b" "$copyright" 2>/dev/null ||
    fault "the copyright file does not name Fonts/$(basename "$link")"
done

# Debian's documentation: a machine-readable copyright file whose own licence is LICENSE, and a changelog
# that Debian's tools read, made from docs/CHANGES.md with one line per change.
head -n1 "$copyright" 2>/dev/null | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fault "no machine-readable copyright file share/doc/millstone/copyright"
licence=$(awk -v RS= -F '\n' '$1 == "License: LicenseRef-proprietary" {
  for (i = 2; i <= NF; i++) { line = substr($i, 2); print (line == "." ? "" : line) } }' "$copyright" 2>/dev/null)
[ "$licence" = "$(cat "$source/LICENSE")" ] || fault "the copyright file's licence is not LICENSE"
# Each licence a Files paragraph names ("A or B" names two) has a paragraph of its own.
paragraphs=$(awk -v RS= -F '\n' '$1 ~ /^License: / { print substr($1, 10) }' "$copyright" 2>/dev/null)
while IFS= read -r name; do
  grep -qxF "$name" <<<"$paragraphs" || fault "the copyright file has no paragraph for the licence $name"
done < <(awk -v RS= -F '\n' '$1 ~ /^Files: / { for (i = 2; i <= NF; i++) if ($i ~ /^License: /) print substr($i, 10) }' \
  "$copyright" 2>/dev/null | sed 's/ or /\n/g; s/ and /\n/g' | sort -u)
changelog="$usr/share/doc/millstone/changelog.gz"
gzip -dc "$changelog" >"$root/changelog" 2>/dev/null || fault "no share/doc/millstone/changelog.gz"
version=$(dpkg-parsechangelog -l "$root/changelog" -S Version 2>&1) || fault "dpkg-parsechangelog refuses the changelog: $version"
changes=$(grep -c '^- ' "$source/docs/CHANGES.md")
items=$(grep -c '^    - ' "$root/changelog")
[ "$items" = "$changes" ] || fault "the changelog has $items changes, docs/CHANGES.md $changes"

# The installed game finds its data folder from its own place, wherever it is started from.
mkdir -p "$root/elsewhere"
(cd "$root/elsewhere" && "$usr/games/millstone" --version) >"$root/version.txt" 2>&1 || fault "--version failed"
grep -qx "data folder: $usr/share/millstone" "$root/version.txt" || { cat "$root/version.txt"; fault "--version names another data folder"; }
grep -qx "millstone $version" "$root/version.txt" || fault "the changelog's version $version is not the game's"
if ! (cd "$root/elsewhere" && SDL_AUDIODRIVER=dummy "$usr/games/millstone" --headless --seconds 1 --save "$root/s.db" \
  --log "$root/game.log") >"$root/run.txt" 2>&1; then
  cat "$root/run.txt"
  fault "the installed game did not run headless"
fi
grep -q "Quit after 60 frames" "$root/game.log" 2>/dev/null || fault "the installed game did not quit after 60 frames"

[ "$faults" -eq 0 ] || exit 1
echo "check-install: the installed layout is complete"
