#!/usr/bin/python3
"""Draws the engine's built-in images.

  pxl/embedded/images/logo/default.png  16x16 engine logo, the image a sprite
                                         shows before it loads its own
  pxl/embedded/images/ui/button.png     80x60 default button skin: three
                                         80x20 frames stacked vertically
                                         (normal, highlight, pressed)

Usage: python3 tools/make_images.py [--out ROOT] [--logo-size N]
"""

import os

from PIL import Image

from pngout import parser, save

# The logo: five filled polygons in a 100x100 box, drawn in this order (a
# later one covers an earlier one). The central diamond, then the four
# corner pieces that reach up to it; the middle of each side stays empty.
LOGO = [
    (0x00B922, [(50, 13), (51, 13), (87, 50), (87, 51), (51, 87), (50, 87), (13, 51), (13, 50)]),
    (0xFFC132, [(0, 0), (25, 0), (50, 13), (13, 50), (0, 25)]),
    (0xF5274E, [(100, 0), (75, 0), (51, 13), (87, 50), (100, 25)]),
    (0x3641FF, [(0, 100), (25, 100), (50, 87), (13, 51), (0, 75)]),
    (0x04CDFB, [(100, 100), (75, 100), (51, 87), (87, 51), (100, 75)]),
]


def inside(poly, x, y):
    """Even-odd point-in-polygon test."""
    hit = False
    n = len(poly)
    for i in range(n):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
        if (y0 > y) != (y1 > y):
            cx = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            if x < cx:
                hit = not hit
    return hit


def make_logo(size):
    """Samples the logo at each pixel's centre: hard edges, no blending, as
    fits a pixel-art engine."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    scale = 100.0 / size
    for py in range(size):
        for px in range(size):
            x, y = (px + 0.5) * scale, (py + 0.5) * scale
            for colour, poly in LOGO:
                if inside(poly, x, y):
                    img.putpixel((px, py), ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255, 255))
    return img


def bevel_frame(w, h, face, top, bottom):
    """One button frame: a black outline with transparent corner pixels,
    a one-pixel top/left edge in `top`, bottom/right edge in `bottom`, and
    the face colour inside."""
    img = Image.new("RGBA", (w, h), face + (255,))
    black = (0, 0, 0, 255)
    for x in range(w):
        img.putpixel((x, 0), black)
        img.putpixel((x, h - 1), black)
    for y in range(h):
        img.putpixel((0, y), black)
        img.putpixel((w - 1, y), black)
    for x in range(1, w - 1):
        img.putpixel((x, 1), top + (255,))
        img.putpixel((x, h - 2), bottom + (255,))
    for y in range(1, h - 1):
        img.putpixel((1, y), top + (255,))
        img.putpixel((w - 2, y), bottom + (255,))
    # the two mixed corners of the bevel take the face colour
    img.putpixel((w - 2, 1), face + (255,))
    img.putpixel((1, h - 2), face + (255,))
    for (x, y) in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        img.putpixel((x, y), (0, 0, 0, 0))
    return img


def make_button():
    w, h = 80, 20
    frames = [
        # normal: raised
        bevel_frame(w, h, (192, 192, 192), (240, 240, 240), (128, 128, 128)),
        # highlight: raised, lighter face
        bevel_frame(w, h, (211, 211, 211), (255, 255, 255), (140, 140, 140)),
        # pressed: sunken
        bevel_frame(w, h, (161, 161, 161), (96, 96, 96), (192, 192, 192)),
    ]
    img = Image.new("RGBA", (w, h * 3), (0, 0, 0, 0))
    for i, f in enumerate(frames):
        img.paste(f, (0, h * i))
    return img


def main():
    ap = parser(__doc__)
    ap.add_argument("--logo-size", type=int, default=16)
    args = ap.parse_args()
    root = os.path.abspath(args.out)
    save(make_logo(args.logo_size), os.path.join(root, "pxl/embedded/images/logo/default.png"))
    save(make_button(), os.path.join(root, "pxl/embedded/images/ui/button.png"))


if __name__ == "__main__":
    main()
