#!/usr/bin/python3
"""Draws the debugger's built-in pictures into pxl/embedded/images/debug/.

Every picture is white on a transparent ground, except the window's resize
grip (black and white lines at alpha 0xA6). Shapes with slanted edges are
drawn at 8 x 8 samples per pixel and kept as coverage, so their edges are
soft; the rest are pixel maps.

  interactive.png                 11x11  the tools window's icon: a diagonal
                                         arrow pointing to the top left
  window_handle.png               10x10  a window's resize grip: one-pixel
                                         diagonals (bottom left to top right)
                                         over the lower-right triangle, black,
                                         white, empty, repeating
  window_close.png                 8x8   a window's close button: a cross
  cursor_cross.png                11x11  the pointer tool: one-pixel lines
                                         through the centre row and column
  mover_tool.png                  11x11  the mover tool: a four-way arrow
  eraser_tool.png                 11x11  a tilted eraser, its rubber end filled
  transform_tool.png              11x11  the transform tool's button: a square
                                         outline with filled 3x3 handles on the
                                         top-right, bottom-left and bottom-right
                                         corners
  transform_cursor_default.png    11x11  the transform tool's cursor: a
                                         crosshair through the centre with a
                                         dot in a small ring of air
  transform_cursor_rotate.png     10x10  a circular arrow
  transform_cursor_scale_x.png    10x10  a horizontal double arrow
  transform_cursor_scale_y.png    10x10  a vertical double arrow
  transform_cursor_scale_xy.png   10x10  a double arrow from top left to
                                         bottom right

Usage: /usr/bin/python3 tools/make_debug_images.py [--out ROOT]
"""

import math
import os

from PIL import Image

from pngout import parser, save

OUT_DIR = "pxl/embedded/images/debug"

WHITE = (255, 255, 255)
SAMPLES = 8


def art(rows):
    """An opaque white picture from rows of characters; '#' is a pixel."""
    img = Image.new("RGBA", (len(rows[0]), len(rows)), (0, 0, 0, 0))
    for y, row in enumerate(rows):
        assert len(row) == len(rows[0]), row
        for x, c in enumerate(row):
            if c == "#":
                img.putpixel((x, y), WHITE + (255,))
    return img


def coverage(w, h, inside):
    """A white picture whose alpha is the share of each pixel's samples for
    which `inside(x, y)` holds (x, y in pixel units from the top left)."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for py in range(h):
        for px in range(w):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if inside(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                        hits += 1
            alpha = round(255 * hits / (SAMPLES * SAMPLES))
            if alpha:
                img.putpixel((px, py), WHITE + (alpha,))
    return img


def in_polygon(points, x, y):
    """Even-odd test of a point against a polygon."""
    inside = False
    n = len(points)
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def near_segment(ax, ay, bx, by, x, y, half_width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= half_width


def interactive():
    # Tip at the top left, a wide head, then a shaft down to the bottom right.
    arrow = [(1, 1), (7.5, 1), (5.2, 3.3), (10, 8.1), (8.1, 10), (3.3, 5.2), (1, 7.5)]
    return coverage(11, 11, lambda x, y: in_polygon(arrow, x, y))


def window_handle():
    img = Image.new("RGBA", (10, 10), (0, 0, 0, 0))
    colours = [(0, 0, 0, 0xA6), (255, 255, 255, 0xA6), None]
    for y in range(10):
        for x in range(10):
            k = x + y - 9
            if k >= 0 and colours[k % 3]:
                img.putpixel((x, y), colours[k % 3])
    return img


def window_close():
    return coverage(8, 8, lambda x, y: near_segment(1.2, 1.2, 6.8, 6.8, x, y, 0.8)
                    or near_segment(6.8, 1.2, 1.2, 6.8, x, y, 0.8))


def cursor_cross():
    return art(["#" * 11 if y == 5 else "....." + "#" + "....." for y in range(11)])


def mover_tool():
    return art([
        ".....#.....",
        "....###....",
        ".....#.....",
        ".....#.....",
        ".#...#...#.",
        "###########",
        ".#...#...#.",
        ".....#.....",
        ".....#.....",
        "....###....",
        ".....#.....",
    ])


def eraser_tool():
    # A block 10 long and 4.4 wide along the rising diagonal; its lower-left
    # half (the rubber) filled, the rest an outline.
    cx = cy = 5.5
    ux, uy = 1 / math.sqrt(2), -1 / math.sqrt(2)   # along the block, to the top right
    vx, vy = 1 / math.sqrt(2), 1 / math.sqrt(2)    # across it

    def inside(x, y):
        a = (x - cx) * ux + (y - cy) * uy
        b = (x - cx) * vx + (y - cy) * vy
        if abs(a) > 5 or abs(b) > 2.2:
            return False
        if a < -0.6:
            return True
        return abs(a) > 4 or abs(b) > 1.2 or abs(a + 0.6) < 0.5

    return coverage(11, 11, inside)


def transform_tool():
    # The outline runs from (1, 1) to (9, 9); the handles are centred on
    # three of its corners.
    return art([
        "........###",
        ".##########",
        ".#......###",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        "###.....###",
        "###########",
        "###.....###",
    ])


def transform_cursor_default():
    rows = []
    for y in range(11):
        row = ""
        for x in range(11):
            on_line = x == 5 or y == 5
            ring = max(abs(x - 5), abs(y - 5)) == 1
            row += "#" if on_line and not ring else "."
        rows.append(row)
    return art(rows)


def transform_cursor_rotate():
    # Three quarters of a ring, open at the top right, with an arrowhead
    # at its upper end pointing clockwise.
    cx = cy = 5.0

    def inside(x, y):
        r = math.hypot(x - cx, y - cy)
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360  # 0 right, 90 up
        if 3.0 <= r <= 4.3 and not 10 < angle < 80:
            return True
        head = [(3.6, 0.0), (8.2, 1.6), (3.8, 4.6)]
        return in_polygon(head, x, y)

    return coverage(10, 10, inside)


def transform_cursor_scale_x():
    return art([
        "..........",
        "..........",
        "..#....#..",
        ".##....##.",
        "##########",
        "##########",
        ".##....##.",
        "..#....#..",
        "..........",
        "..........",
    ])


def transform_cursor_scale_y():
    horizontal = transform_cursor_scale_x()
    return horizontal.transpose(Image.Transpose.TRANSPOSE)


def transform_cursor_scale_xy():
    rows = []
    for y in range(10):
        row = ""
        for x in range(10):
            head = x + y <= 3 or x + y >= 15
            shaft = abs(x - y) <= 0 or (abs(x - y) == 1 and 2 <= min(x, y) and max(x, y) <= 7)
            row += "#" if head or shaft else "."
        rows.append(row)
    return art(rows)


PICTURES = [
    ("interactive.png", interactive, (11, 11)),
    ("window_handle.png", window_handle, (10, 10)),
    ("window_close.png", window_close, (8, 8)),
    ("cursor_cross.png", cursor_cross, (11, 11)),
    ("mover_tool.png", mover_tool, (11, 11)),
    ("eraser_tool.png", eraser_tool, (11, 11)),
    ("transform_tool.png", transform_tool, (11, 11)),
    ("transform_cursor_default.png", transform_cursor_default, (11, 11)),
    ("transform_cursor_rotate.png", transform_cursor_rotate, (10, 10)),
    ("transform_cursor_scale_x.png", transform_cursor_scale_x, (10, 10)),
    ("transform_cursor_scale_y.png", transform_cursor_scale_y, (10, 10)),
    ("transform_cursor_scale_xy.png", transform_cursor_scale_xy, (10, 10)),
]


def main():
    args = parser(__doc__).parse_args()
    for name, draw, size in PICTURES:
        img = draw()
        assert img.size == size, (name, img.size)
        save(img, os.path.join(os.path.abspath(args.out), OUT_DIR, name))


if __name__ == "__main__":
    main()
