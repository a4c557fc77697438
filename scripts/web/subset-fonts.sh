#!/usr/bin/env bash
# Cuts the game's fonts down to the characters its resources use (every table, template and text file), for
# the browser build's download: subset-fonts.sh FONT_DIR RESOURCES_DIR OUT_DIR LATER_DIR LANGUAGE_NAMES_CPP.
# The files keep their names (FreeType reads a face by its content, so a cut collection stays usable under
# its .ttc name). The Chinese, Japanese and Korean face goes to LATER_DIR: the page fetches it only when one
# of those languages is chosen. The letters the settings' language list shows in every language (the
# languages' own names, read from LANGUAGE_NAMES_CPP) that the first face lacks are copied into it from the
# later face and from Loma: a letter the first face lacks makes the game open the faces after it in turn, and
# an English game must never ask for the later one.
set -euo pipefail
fonts="$1" resources="$2" out="$3" later="$4" names="$5"
cjk=wqy-microhei.ttc
mkdir -p "$out" "$later"
chars="$out/.characters.txt"
/usr/bin/python3 - "$resources" "$chars" <<'PY'
import pathlib, sys
seen = set(chr(c) for c in range(0x20, 0x7f))  # what a player can type or a number shows, always
for path in pathlib.Path(sys.argv[1]).rglob("*"):
    if path.suffix in (".json", ".txt") and path.is_file():
        seen.update(path.read_text(encoding="utf-8", errors="ignore"))
pathlib.Path(sys.argv[2]).write_text("".join(sorted(c for c in seen if c.isprintable())), encoding="utf-8")
PY
for font in "$fonts"/*.ttf "$fonts"/*.ttc; do
  [ -e "$font" ] || continue
  target="$out"
  [ "$(basename "$font")" = "$cjk" ] && target="$later"
  /usr/bin/python3 -m fontTools.subset "$font" --font-number=0 --text-file="$chars" --layout-features='*' \
    --output-file="$target/$(basename "$font")" 2> >(grep -v 'FFTM NOT subset' >&2)
done
rm -f "$chars"
[ -e "$later/$cjk" ] || exit 0

# The language list's letters that DejaVu Sans lacks, from the faces after it (the game's order) into it:
# outlines only, as the text is drawn with light hinting, which runs no face's own hinting programs.
/usr/bin/python3 - "$names" "$out/DejaVuSans.ttf" "$later/$cjk" "$out/Loma.ttf" <<'PY'
import pathlib, re, sys
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

names_path, first_path, *other_paths = sys.argv[1:]
names = re.findall(r'\{\s*\d+\s*,\s*"([^"]+)"\s*\}', open(names_path, encoding="utf-8").read())
if not names:
    sys.exit(f"subset-fonts: no language names found in {names_path}")
first = TTFont(first_path)
others = [TTFont(path) for path in other_paths if pathlib.Path(path).exists()]
for other in others:
    if other["head"].unitsPerEm != first["head"].unitsPerEm:
        sys.exit("subset-fonts: the faces' units per em differ; the letters would need scaling")
first_map = first.getBestCmap()
copied, missing = 0, []
for letter in sorted(set("".join(names)) - {" "}):
    code = ord(letter)
    if code in first_map:
        continue
    other = next((font for font in others if code in font.getBestCmap()), None)
    if other is None:
        missing.append(letter)
        continue
    source = other.getBestCmap()[code]
    recording = DecomposingRecordingPen(other.getGlyphSet())
    other.getGlyphSet()[source].draw(recording)
    pen = TTGlyphPen(None)
    recording.replay(pen)
    name = f"uni{code:04X}"
    first["glyf"][name] = pen.glyph()
    first["hmtx"][name] = other["hmtx"][source]
    for table in first["cmap"].tables:
        if table.isUnicode():
            table.cmap[code] = name
    copied += 1
if missing:
    sys.exit("subset-fonts: no face has the language list's letters " + "".join(missing))
first["maxp"].numGlyphs = len(first.getGlyphOrder())
first.save(first_path)
print(f"subset-fonts: {copied} letters of the language list copied into {first_path}")
PY
