#!/usr/bin/python3
"""Checks the generated fonts and renders a sample sheet.

For each font: prints the family and full names, units per em, ascender,
descender and the characters of printable ASCII it lacks, then renders
sample lines with FreeType (through Pillow) at the sizes the program uses,
without antialiasing and with it, one PNG per font, size and mode, scaled up for viewing.

Usage: python3 tools/check_fonts.py [--out DIR]
"""

import argparse
import os
import sys

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FONTS = [
    ("pxl/embedded/fonts/pxl_small.ttf", "Pxl Small", [8, 10, 16]),
    ("pxl/embedded/fonts/pxl_debug.ttf", "Pxl Debug", [8]),
    ("assets/fonts/LittleLeague.ttf", "Little League", [5, 10]),
    ("assets/fonts/Picory.ttf", "Picory", [16, 32]),
]
SAMPLES = [
    "The quick brown fox jumps over the lazy dog.",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
    "abcdefghijklmnopqrstuvwxyz !\"#$%&'()*+,-./",
    ":;<=>?@[\\]^_`{|}~ \u00e0\u00e9\u00ea\u00ef\u00f1\u00f6\u00fc\u00e7\u00c7",
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "build-assets", "font_samples"))
    args = ap.parse_args()
    failed = False
    rows = []
    for rel, family, sizes in FONTS:
        path = os.path.join(ROOT, rel)
        f = TTFont(path)
        name = f["name"]
        fam = name.getDebugName(1)
        full = name.getDebugName(4)
        upm = f["head"].unitsPerEm
        cmap = f.getBestCmap()
        missing = [chr(c) for c in range(32, 127) if c not in cmap]
        print("%s: family %r, full %r, upm %d, ascender %d, descender %d, %d glyphs, missing %r"
              % (rel, fam, full, upm, f["hhea"].ascent, f["hhea"].descent,
                 len(f.getGlyphOrder()), "".join(missing)))
        if fam != family or missing:
            failed = True
        for size in sizes:
            font = ImageFont.truetype(path, size)
            for mode in ("1", "L"):
                lines = [font.getbbox(s) for s in SAMPLES]
                w = max(b[2] for b in lines) + 8
                line_h = sum(font.getmetrics())
                img = Image.new("L", (w, line_h * len(SAMPLES) + 8), 40)
                d = ImageDraw.Draw(img)
                d.fontmode = mode
                for i, s in enumerate(SAMPLES):
                    d.text((4, 4 + i * line_h), s, font=font, fill=255)
                rows.append(("%s_%d_%s" % (family.replace(" ", "_"), size, "mono" if mode == "1" else "aa"), img))
    os.makedirs(args.out, exist_ok=True)
    for (label, img) in rows:
        scale = 4 if img.width < 300 else 2
        img = img.resize((img.width * scale, img.height * scale), Image.NEAREST)
        out = os.path.join(args.out, label + ".png")
        img.save(out)
        print("sample:", out)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
