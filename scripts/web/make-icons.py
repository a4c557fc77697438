#!/usr/bin/python3
"""The page's home-screen icons from the game's millstone sprite: make-icons.py SPRITE OUT_DIR.

Each icon is the sprite, scaled up smoothly, centred on the page's dark background with a margin, so a phone
that cuts the icon to a circle or a rounded square (a "maskable" icon) keeps the whole millstone.
"""
import os
import sys

from PIL import Image

BACKGROUND = (0x20, 0x24, 0x2C, 255)  # the page's background colour
SIZES = (192, 512)
SPRITE_SHARE = 0.7  # of the icon's side: inside the circle a phone may cut it to


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make-icons.py SPRITE OUT_DIR")
    sprite_path, out_dir = sys.argv[1], sys.argv[2]
    sprite = Image.open(sprite_path).convert("RGBA")
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        icon = Image.new("RGBA", (size, size), BACKGROUND)
        side = round(size * SPRITE_SHARE)
        scaled = sprite.resize((side, side), Image.LANCZOS)
        offset = (size - side) // 2
        icon.alpha_composite(scaled, (offset, offset))
        icon.convert("RGB").save(os.path.join(out_dir, f"icon-{size}.png"), optimize=True)


if __name__ == "__main__":
    main()
