#!/usr/bin/python3
"""Checks the generated fonts and renders a sample sheet.

For each font: prints the family and full names, units per em, ascender,
descender and the characters of printable ASCII it lacks; for the game's
two fonts also the characters of the game's own texts they lack (string
literals in source/, texts of the layouts in assets/xml/, the names of the
items, regions and songs); then renders
sample lines with FreeType (through Pillow) at the sizes the program uses,
without antialiasing and with it, one PNG per font, size and mode, scaled up for viewing.

Usage: python3 tools/check_fonts.py [--out DIR]
"""

import argparse
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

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


GAME_FONTS = {"assets/fonts/LittleLeague.ttf", "assets/fonts/Picory.ttf"}
# Names the game shows that come from the level and the songs: items, notes,
# regions and zones (the songs' names are read from their scores).
WORLD_NAMES = [
    "JumpyBoots", "SmashyBoots", "PushyBoots", "StompyBoots", "GravityBoots", "SpeedyBoots",
    "SuperJumpyBoots", "SturdyBoots", "Front Door Key", "How To Stop", "How To Change Direction (Part 1)",
    "How To Cancel", "How To Change Direction (Part 2)", "Helpful Info", "How To Change Direction (Part 3)",
    "Pushable Types", "New Song Unlocked!", "Ready.", "Saved.",
] + [a + k for a in ("dungeon", "archive", "courtyard", "entryway", "gallery", "tribunal") for k in ("Map", "Compass")] + [
    "Drain Cells", "Cell Block", "Oubliette", "Guardroom", "Sewer Outfall", "Crypt", "Well Bottom", "Armoury",
    "Cistern", "Catacombs", "Pit", "Undercroft", "Reading Room", "Stacks", "Record Vaults", "West Cloister",
    "East Cloister", "Garden", "Fountain Court", "Grand Hall", "Porter's Lodge", "Servants' Stair", "Wine Cellar",
    "Lumber Attic", "Great Hall", "Bell Stair", "Sculpture Court", "Long Gallery", "Shooting Gallery", "Belfry",
    "Courtroom", "Jury Gallery", "Antechamber", "Dungeon", "Archive", "Courtyard", "Entryway", "Gallery", "Tribunal",
]
_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def game_texts(root):
    """Every text the game may show: (where, text)."""
    out = [("world names", n) for n in WORLD_NAMES]
    for path in sorted(glob.glob(os.path.join(root, "tools", "music", "*.score"))):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("song "):
                    out.append((os.path.relpath(path, root), line[5:].strip()))
    for path in sorted(glob.glob(os.path.join(root, "source", "**", "*.*"), recursive=True)):
        if path.endswith((".cpp", ".h")):
            with open(path, encoding="utf-8") as f:
                for literal in _LITERAL.findall(f.read()):
                    out.append((os.path.relpath(path, root), bytes(literal, "utf-8").decode("unicode_escape")
                                if "\\u" in literal else literal))
    for path in sorted(glob.glob(os.path.join(root, "assets", "xml", "*.xml"))):
        for node in ET.parse(path).iter():
            for value in list(node.attrib.values()) + [node.text or ""]:
                out.append((os.path.relpath(path, root), value.strip()))
    return out


def missing_in_game_texts(cmap, texts):
    """{character: first place it is used} of the characters the font lacks."""
    missing = {}
    for where, text in texts:
        for ch in text:
            if ch not in "\n\t" and ord(ch) not in cmap and ch not in missing:
                missing[ch] = where
    return missing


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
        if rel in GAME_FONTS:
            texts = game_texts(ROOT)
            lacking = missing_in_game_texts(cmap, texts)
            print("%s: %d game texts checked, missing %s" % (rel, len(texts), ", ".join(
                "%r (in %s)" % (c, w) for c, w in sorted(lacking.items())) or "nothing"))
            failed = failed or bool(lacking)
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
