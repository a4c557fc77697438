#!/usr/bin/env bash
# check-install.sh BUILD_DIR: installs the build into a scratch folder and checks what a desktop and a
# player find there. Prints each fault and exits 1 when there is one.
set -uo pipefail
build=$1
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

# The package carries no font files of its own: Fonts/ holds only links into /usr/share/fonts.
while IFS= read -r font; do
  fault "font file copied into the data folder: ${font#"$root"}"
done < <(find "$usr/share/millstone" -type f \( -name '*.ttf' -o -name '*.ttc' -o -name '*.otf' \))
for link in "$usr"/share/millstone/Fonts/*; do
  case "$(readlink "$link")" in
    /usr/share/fonts/*) ;;
    *) fault "$link does not link into /usr/share/fonts" ;;
  esac
done

# The installed game finds its data folder from its own place, wherever it is started from.
mkdir -p "$root/elsewhere"
(cd "$root/elsewhere" && "$usr/bin/millstone" --version) >"$root/version.txt" 2>&1 || fault "--version failed"
grep -qx "data folder: $usr/share/millstone" "$root/version.txt" || { cat "$root/version.txt"; fault "--version names another data folder"; }
if ! (cd "$root/elsewhere" && SDL_AUDIODRIVER=dummy "$usr/bin/millstone" --headless --seconds 1 --save "$root/s.db" \
  --log "$root/game.log") >"$root/run.txt" 2>&1; then
  cat "$root/run.txt"
  fault "the installed game did not run headless"
fi
grep -q "Quit after 60 frames" "$root/game.log" 2>/dev/null || fault "the installed game did not quit after 60 frames"

[ "$faults" -eq 0 ] || exit 1
echo "check-install: the installed layout is complete"
