#!/usr/bin/python3
"""Draws the two images of the engine's loading screen.

  pxl/embedded/images/preloader/logo_light.png    64x64: colour 0x006EA1, opaque
      at the centre, fading smoothly to transparent at the edges (the soft
      light behind the logo)
  pxl/embedded/images/preloader/logo_corners.png  64x64: black, about 200 of
      255 opaque in the four corners, about 40 along the middle of each edge,
      transparent inside (a vignette)

Usage: /usr/bin/python3 tools/make_preloader_images.py [--out ROOT]
"""

import argparse
import math
import os

from PIL import Image

SIZE = 64
CENTRE = (SIZE - 1) / 2


def smoothstep(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def light():
    im = Image.new("RGBA", (SIZE, SIZE))
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - CENTRE, y - CENTRE) / (SIZE / 2)
            a = round(255 * (1 - smoothstep(d)))
            im.putpixel((x, y), (0x00, 0x6E, 0xA1, a))
    return im


def corners():
    im = Image.new("RGBA", (SIZE, SIZE))
    reach = 12.0
    for y in range(SIZE):
        for x in range(SIZE):
            # 1 at an edge, 0 from `reach` pixels inside it.
            gx = 1 - smoothstep((CENTRE - abs(x - CENTRE)) / reach)
            gy = 1 - smoothstep((CENTRE - abs(y - CENTRE)) / reach)
            a = round(40 * max(gx, gy) ** 2 + 160 * gx * gy)
            im.putpixel((x, y), (0, 0, 0, a))
    return im


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                    help="repository root to write into (default: this checkout)")
    args = ap.parse_args()
    out = os.path.join(os.path.abspath(args.out), "pxl/embedded/images/preloader")
    os.makedirs(out, exist_ok=True)
    for name, image in (("logo_light.png", light()), ("logo_corners.png", corners())):
        path = os.path.join(out, name)
        image.save(path, optimize=False)
        print("wrote", path)


if __name__ == "__main__":
    main()
