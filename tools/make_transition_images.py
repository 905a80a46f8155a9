#!/usr/bin/python3
"""Draws the built-in images of the state transitions.

  pxl/embedded/images/transitions/diagonal_gradient.png
      128x128 opaque greyscale: the level depends only on x + y, 255 up to
      x + y = 84, 0 from 170 on, falling smoothly in between (steepest in the
      middle, easing into both ends) through the levels of LEVELS.
  pxl/embedded/images/transitions/tile_diamond.png
  pxl/embedded/images/transitions/tile_square.png
  pxl/embedded/images/transitions/tile_circle.png
      544x32 strips of 17 frames of 32x32, opaque white on transparent.
      Frame 0 is empty, frame 16 full; in between the shape grows about the
      tile centre. With dx, dy the distances of a pixel's centre from the
      tile's centre (both |i - 15.5| for column or row i), frame k covers:
      diamond dx + dy <= 2k - 1; square max(dx, dy) < k; circle
      dx^2 + dy^2 <= r^2 with r from CIRCLE_RADII (frame 16 is all covered).

Usage: python3 tools/make_transition_images.py [--out ROOT]
"""

import argparse
import os

from PIL import Image

# (x + y, grey level) points the gradient passes through.
LEVELS = [(84, 255), (96, 232), (108, 196), (118, 162), (127, 128), (138, 88),
          (148, 53), (160, 19), (166, 6), (170, 0)]

# Radius of the circle tile's disc in frames 1 to 15.
CIRCLE_RADII = [1, 2.7, 4.6, 6.8, 9, 10.9, 13, 15.1, 16, 17, 18, 18.9, 20.2, 20.9, 21.6]

FRAME = 32
FRAMES = 17


def monotone_slopes(points):
    """Fritsch-Carlson slopes of a monotone cubic through the points, flat
    at both ends so that the fall eases in and out."""
    n = len(points)
    d = [(points[i + 1][1] - points[i][1]) / (points[i + 1][0] - points[i][0]) for i in range(n - 1)]
    m = [0.0] * n
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            h0 = points[i][0] - points[i - 1][0]
            h1 = points[i + 1][0] - points[i][0]
            w0, w1 = 2 * h1 + h0, h1 + 2 * h0
            m[i] = (w0 + w1) / (w0 / d[i - 1] + w1 / d[i])
    return m


def level(s, points, slopes):
    if s <= points[0][0]:
        return points[0][1]
    if s >= points[-1][0]:
        return points[-1][1]
    for i in range(len(points) - 1):
        (x0, y0), (x1, y1) = points[i], points[i + 1]
        if x0 <= s <= x1:
            h = x1 - x0
            t = (s - x0) / h
            h00 = 2 * t ** 3 - 3 * t ** 2 + 1
            h10 = t ** 3 - 2 * t ** 2 + t
            h01 = -2 * t ** 3 + 3 * t ** 2
            h11 = t ** 3 - t ** 2
            return h00 * y0 + h10 * h * slopes[i] + h01 * y1 + h11 * h * slopes[i + 1]
    raise ValueError(s)


def make_gradient():
    slopes = monotone_slopes(LEVELS)
    img = Image.new("RGB", (128, 128))
    for y in range(128):
        for x in range(128):
            g = int(min(255, max(0, round(level(x + y, LEVELS, slopes)))))
            img.putpixel((x, y), (g, g, g))
    return img


def covered(shape, k, dx, dy):
    if k == 0:
        return False
    if k == FRAMES - 1:
        return True
    if shape == "diamond":
        return dx + dy <= 2 * k - 1
    if shape == "square":
        return max(dx, dy) < k
    r = CIRCLE_RADII[k - 1]
    return dx * dx + dy * dy <= r * r


def make_tiles(shape):
    img = Image.new("RGBA", (FRAME * FRAMES, FRAME), (0, 0, 0, 0))
    for k in range(FRAMES):
        for row in range(FRAME):
            for col in range(FRAME):
                if covered(shape, k, abs(col - 15.5), abs(row - 15.5)):
                    img.putpixel((k * FRAME + col, row), (255, 255, 255, 255))
    return img


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    folder = os.path.join(args.out, "pxl", "embedded", "images", "transitions")
    os.makedirs(folder, exist_ok=True)
    make_gradient().save(os.path.join(folder, "diagonal_gradient.png"), optimize=True)
    for shape in ("diamond", "square", "circle"):
        make_tiles(shape).save(os.path.join(folder, "tile_%s.png" % shape), optimize=True)


if __name__ == "__main__":
    main()
