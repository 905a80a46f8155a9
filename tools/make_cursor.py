#!/usr/bin/python3
"""Draws the engine's built-in mouse cursor.

  pxl/embedded/images/ui/cursor.png  24x32 arrow pointer, 8-bit RGBA: tip at
                                     the top-left pixel (0, 0), near-black
                                     outline, light grey body lit white just
                                     inside its left edges, a partly
                                     transparent shadow down and to the right

Usage: python3 tools/make_cursor.py [--out ROOT]
"""

import os

from PIL import Image

from pngout import parser, save

WIDTH, HEIGHT = 24, 32

# The arrow, drawn by hand: 'X' outline, '.' body, anything else empty. The
# wing edge runs at 45 degrees, the tail at a slope of 2.
ARROW = [
    "X",
    "XX",
    "X.X",
    "X..X",
    "X...X",
    "X....X",
    "X.....X",
    "X......X",
    "X.......X",
    "X........X",
    "X.........X",
    "X..........X",
    "X...........X",
    "X............X",
    "X.............X",
    "X..............X",
    "X.......XXXXXXXX",
    "X...XX...X",
    "X..X X...X",
    "X.X   X...X",
    "XX    X...X",
    "X      X...X",
    "       X...X",
    "        X...X",
    "        X...X",
    "         XXX",
]
SHADOW_OFFSET = (2, 2)

OUTLINE = (24, 24, 28, 255)
BODY = (210, 210, 214, 255)
LIGHT = (255, 255, 255, 255)
SHADOW = (0, 0, 0, 88)


def cell(x, y):
    if 0 <= y < len(ARROW) and 0 <= x < len(ARROW[y]):
        return ARROW[y][x]
    return " "


def make_cursor():
    img = Image.new("RGBA", (WIDTH, HEIGHT), (0, 0, 0, 0))
    dx, dy = SHADOW_OFFSET
    for y in range(HEIGHT):
        for x in range(WIDTH):
            c = cell(x, y)
            if c == "X":
                img.putpixel((x, y), OUTLINE)
            elif c == ".":
                # Lit where the outline is the left neighbour.
                img.putpixel((x, y), LIGHT if cell(x - 1, y) == "X" else BODY)
            elif cell(x - dx, y - dy) in "X.":
                img.putpixel((x, y), SHADOW)
    return img


def main():
    ap = parser(__doc__)
    args = ap.parse_args()
    root = os.path.abspath(args.out)
    save(make_cursor(), os.path.join(root, "pxl/embedded/images/ui/cursor.png"))


if __name__ == "__main__":
    main()
