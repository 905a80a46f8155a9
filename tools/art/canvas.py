"""Drawing helpers shared by the picture generators: pictures are RGBA
Pillow images drawn pixel by pixel (never anti-aliased), from character
grids with named palettes or from a few plain shapes."""

import os
import random

from PIL import Image

CLEAR = (0, 0, 0, 0)


def rgb(hex_text, alpha=255):
    """(r, g, b, a) of "#RRGGBB"."""
    h = hex_text.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


def scale(colour, factor):
    """The colour with its channels multiplied by `factor` (clamped)."""
    r, g, b, a = colour
    return (min(255, int(r * factor)), min(255, int(g * factor)), min(255, int(b * factor)), a)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (255,)


def new(w, h, fill=CLEAR):
    return Image.new("RGBA", (w, h), fill)


def rng(name):
    """A random generator seeded by a picture's name, so runs repeat."""
    return random.Random(sum((i + 1) * ord(c) for i, c in enumerate(name)))


def put(img, x, y, colour):
    if 0 <= x < img.width and 0 <= y < img.height:
        img.putpixel((x, y), colour)


def rect(img, x, y, w, h, colour):
    for j in range(y, y + h):
        for i in range(x, x + w):
            put(img, i, j, colour)


def frame_rect(img, x, y, w, h, colour):
    for i in range(x, x + w):
        put(img, i, y, colour)
        put(img, i, y + h - 1, colour)
    for j in range(y, y + h):
        put(img, x, j, colour)
        put(img, x + w - 1, j, colour)


def line(img, x0, y0, x1, y1, colour):
    """A one-pixel line (Bresenham)."""
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        put(img, x0, y0, colour)
        if x0 == x1 and y0 == y1:
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def disc(img, cx, cy, r, colour):
    """A filled circle of pixel centres within r of (cx, cy)."""
    for j in range(int(cy - r) - 1, int(cy + r) + 2):
        for i in range(int(cx - r) - 1, int(cx + r) + 2):
            if (i - cx) ** 2 + (j - cy) ** 2 <= r * r:
                put(img, i, j, colour)


def ring(img, cx, cy, r, colour, width=1.0):
    for j in range(int(cy - r) - 2, int(cy + r) + 3):
        for i in range(int(cx - r) - 2, int(cx + r) + 3):
            d = ((i - cx) ** 2 + (j - cy) ** 2) ** 0.5
            if r - width < d <= r:
                put(img, i, j, colour)


def grid(img, x, y, rows, palette):
    """Draws a character grid: each character names a palette colour;
    '.' and ' ' leave the pixel as it is."""
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch not in ". ":
                put(img, x + i, y + j, palette[ch])


def from_grid(rows, palette):
    img = new(max(len(r) for r in rows), len(rows))
    grid(img, 0, 0, rows, palette)
    return img


def outline(img, colour):
    """Gives every clear pixel next to an opaque one (4 sides) `colour`."""
    src = img.copy()
    for y in range(img.height):
        for x in range(img.width):
            if src.getpixel((x, y))[3] == 0:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < img.width and 0 <= ny < img.height and src.getpixel((nx, ny))[3]:
                        img.putpixel((x, y), colour)
                        break
    return img


def paste(dst, src, x, y):
    """Lays the opaque pixels of `src` over `dst` at (x, y)."""
    dst.alpha_composite(src, (x, y))


def flip_h(img):
    return img.transpose(Image.FLIP_LEFT_RIGHT)


def flip_v(img):
    return img.transpose(Image.FLIP_TOP_BOTTOM)


def turn(img, quarter_turns):
    """Turned anticlockwise by 90 degrees `quarter_turns` times."""
    out = img
    for _ in range(quarter_turns % 4):
        out = out.transpose(Image.ROTATE_90)
    return out


def strip(frames, columns=None):
    """Frames of one size laid out row by row, `columns` to a row."""
    columns = columns or len(frames)
    w, h = frames[0].size
    rows = (len(frames) + columns - 1) // columns
    sheet = new(w * columns, h * rows)
    for i, f in enumerate(frames):
        sheet.paste(f, ((i % columns) * w, (i // columns) * h))
    return sheet


def hard_alpha(img):
    """Every pixel fully opaque or fully clear (alpha at 128 and above stays)."""
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            r, g, b, a = px[x, y]
            px[x, y] = (r, g, b, 255) if a >= 128 else CLEAR
    return img


def save(img, root, rel):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)
    return rel
