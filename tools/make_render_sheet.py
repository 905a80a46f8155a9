#!/usr/bin/python3
"""Draws the sprite sheet of the rendering comparison test.

  tests/data/render/sheet.png  64x32, eight 16x16 frames in two rows:
    0-3  an animation: a corner bracket with a marker square whose corner
         and colour name the frame (0 red bottom-right, 1 green bottom-left,
         2 blue top-right, 3 yellow middle)
    4    an arrow pointing right with a white dot in its top-left corner,
         so horizontal and vertical flips and rotations show
    5    a white square with a grey centre and transparent corners, for
         tinting (white takes the tint, grey shows it darker)
    6    a checker of 4x4 cells (magenta, cyan), the strip's texture
    7    a half-transparent frame: opaque green left half, red at alpha 128
         right half

Every colour edge lies on an even texel, so a sprite scaled by 1.5 about
its centre still has its edges on whole pixels. Pixels are either fully
transparent or one flat colour: no anti-aliasing, as fits pixel art.

Usage: python3 tools/make_render_sheet.py [--out ROOT]
"""

import argparse
import os

from PIL import Image

CELL = 16
CLEAR = (0, 0, 0, 0)


def rgba(colour, alpha=255):
    return ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255, alpha)


def fill(img, ox, oy, x0, y0, x1, y1, colour):
    """Fills cells [x0, x1) x [y0, y1) of the frame at (ox, oy)."""
    for y in range(y0, y1):
        for x in range(x0, x1):
            img.putpixel((ox + x, oy + y), colour)


MARKERS = [
    (0xE02020, (10, 10)),  # frame 0: red, bottom-right
    (0x20C040, (2, 10)),   # frame 1: green, bottom-left (over the bar)
    (0x2060F0, (10, 2)),   # frame 2: blue, top-right (over the bar)
    (0xF0E020, (6, 6)),    # frame 3: yellow, middle
]


def animation_frame(img, index):
    ox, oy = index * CELL, 0
    fill(img, ox, oy, 2, 2, 6, 14, rgba(0xF0F0F0))   # vertical bar
    fill(img, ox, oy, 2, 2, 14, 6, rgba(0xA0A0A0))   # top bar
    colour, (mx, my) = MARKERS[index]
    fill(img, ox, oy, mx, my, mx + 4, my + 4, rgba(colour))


def arrow_frame(img):
    ox, oy = 0, CELL
    orange = rgba(0xFF9020)
    fill(img, ox, oy, 0, 6, 10, 10, orange)     # shaft
    fill(img, ox, oy, 10, 0, 12, 16, orange)    # head, widest part
    fill(img, ox, oy, 12, 2, 14, 14, orange)
    fill(img, ox, oy, 14, 6, 16, 10, orange)    # tip
    fill(img, ox, oy, 0, 0, 4, 4, rgba(0xFFFFFF))  # the dot


def tint_frame(img):
    ox, oy = CELL, CELL
    fill(img, ox, oy, 2, 0, 14, 16, rgba(0xFFFFFF))
    fill(img, ox, oy, 0, 2, 16, 14, rgba(0xFFFFFF))
    fill(img, ox, oy, 6, 6, 10, 10, rgba(0x808080))


def checker_frame(img):
    ox, oy = 2 * CELL, CELL
    for cy in range(4):
        for cx in range(4):
            colour = 0xE040C0 if (cx + cy) % 2 == 0 else 0x40D0E0
            fill(img, ox, oy, cx * 4, cy * 4, cx * 4 + 4, cy * 4 + 4, rgba(colour))


def translucent_frame(img):
    ox, oy = 3 * CELL, CELL
    fill(img, ox, oy, 0, 0, 8, 16, rgba(0x30B030))
    fill(img, ox, oy, 8, 0, 16, 16, rgba(0xF03030, 128))


def make_sheet():
    img = Image.new("RGBA", (4 * CELL, 2 * CELL), CLEAR)
    for i in range(4):
        animation_frame(img, i)
    arrow_frame(img)
    tint_frame(img)
    checker_frame(img)
    translucent_frame(img)
    return img


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--out", default=root, help="checkout root to write into")
    args = parser.parse_args()
    path = os.path.join(args.out, "tests", "data", "render", "sheet.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    make_sheet().save(path, optimize=False)
    print("wrote", path)


if __name__ == "__main__":
    main()
