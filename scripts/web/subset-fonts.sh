#!/usr/bin/env bash
# Cuts the game's fonts down to the characters its resources use (every table, template and text file), for
# the browser build's download: subset-fonts.sh FONT_DIR RESOURCES_DIR OUT_DIR. The files keep their names
# (FreeType reads a face by its content, so a cut collection stays usable under its .ttc name).
set -euo pipefail
fonts="$1" resources="$2" out="$3"
mkdir -p "$out"
chars="$out/.characters.txt"
python3 - "$resources" "$chars" <<'PY'
import pathlib, sys
seen = set(chr(c) for c in range(0x20, 0x7f))  # what a player can type or a number shows, always
for path in pathlib.Path(sys.argv[1]).rglob("*"):
    if path.suffix in (".json", ".txt") and path.is_file():
        seen.update(path.read_text(encoding="utf-8", errors="ignore"))
pathlib.Path(sys.argv[2]).write_text("".join(sorted(c for c in seen if c.isprintable())), encoding="utf-8")
PY
for font in "$fonts"/*.ttf "$fonts"/*.ttc; do
  [ -e "$font" ] || continue
  python3 -m fontTools.subset "$font" --font-number=0 --text-file="$chars" --layout-features='*' --output-file="$out/$(basename "$font")"
done
rm -f "$chars"
