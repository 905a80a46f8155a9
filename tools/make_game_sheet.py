#!/usr/bin/python3
"""Draws the game's own pictures onto one contact sheet, `docs/game-assets.png`
(beside `docs/builtin-assets.png` of the built-ins, shown in the README):
every PNG under assets/, sprites four times enlarged on a checkerboard with
each frame outlined and numbered, pictures wider or taller than 256 pixels
at their own size or reduced to fit.

Usage: python3 tools/make_game_sheet.py [--out FILE]"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw  # noqa: E402

import make_contact_sheet as sheet  # noqa: E402
from art.frames import FRAMES  # noqa: E402

ROOT = sheet.ROOT
LARGE = 256
GRID = (255, 214, 64, 255)


def pictures():
    out = []
    for folder, dirs, files in os.walk(os.path.join(ROOT, "assets")):
        dirs.sort()
        for f in sorted(files):
            if f.endswith(".png"):
                out.append(os.path.relpath(os.path.join(folder, f), ROOT).replace(os.sep, "/"))
    return sorted(out)


def draw(rel):
    src = Image.open(os.path.join(ROOT, rel)).convert("RGBA")
    w, h = src.size
    if max(w, h) > LARGE:
        factor = 1
        while max(w, h) // factor > 800:
            factor *= 2
        small = src.resize((w // factor, h // factor), Image.NEAREST)
        img = sheet.checker(*small.size)
        img.alpha_composite(small)
        return img, "%dx%d, shown at 1/%d" % (w, h, factor)
    big = sheet.enlarge(src)
    img = sheet.checker(*big.size)
    img.alpha_composite(big)
    frame = FRAMES.get(rel)
    if frame and frame != (w, h) and rel != "assets/images/tileset3.png":
        fw, fh = frame[0] * sheet.SCALE, frame[1] * sheet.SCALE
        d = ImageDraw.Draw(img)
        font = sheet.label_font()
        for n in range((w // frame[0]) * (h // frame[1])):
            x, y = (n % (w // frame[0])) * fw, (n // (w // frame[0])) * fh
            d.rectangle((x, y, x + fw - 1, y + fh - 1), outline=GRID)
            d.fontmode = "1"
            d.text((x + 2, y + 1), str(n), font=font, fill=GRID)
        return img, "%dx%d, frames of %dx%d" % (w, h, frame[0], frame[1])
    return img, "%dx%d" % (w, h)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "game-assets.png"))
    args = ap.parse_args()
    tiles = [sheet.tile(rel, *draw(rel)) for rel in pictures()]
    title = sheet.enlarge(sheet.text_image(
        ["The game's pictures: %d files under assets/, sprites drawn %d times enlarged with numbered frames"
         % (len(tiles), sheet.SCALE)], sheet.label_font(), sheet.CAPTION), 3)
    x, y, shelf, places = sheet.PAD, 2 * sheet.PAD + title.size[1], 0, []
    width = 2400
    for t in tiles:
        if x > sheet.PAD and x + t.size[0] > width - sheet.PAD:
            x, y, shelf = sheet.PAD, y + shelf + sheet.PAD, 0
        places.append((t, x, y))
        x += t.size[0] + sheet.PAD
        shelf = max(shelf, t.size[1])
    out = Image.new("RGBA", (max([width] + [px + t.size[0] + sheet.PAD for t, px, _ in places]),
                             y + shelf + sheet.PAD), sheet.BACKGROUND + (255,))
    out.alpha_composite(title, (sheet.PAD, sheet.PAD))
    for t, px, py in places:
        out.alpha_composite(t, (px, py))
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    out.convert("RGB").save(args.out, "PNG", optimize=True)
    print("wrote", args.out, out.size, "with", len(tiles), "pictures")


if __name__ == "__main__":
    main()
