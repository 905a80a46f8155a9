#!/usr/bin/python3
"""Writes the crafted fonts of the glyph-size tests into
tests/data/platform/text/. Each is a small TrueType font whose capitals
are filled squares; they differ in how far those squares reach out of the
em square and in what the font's box (the head table) says about it.

  wide_box.ttf     units per em 16; "A" spans -16000 to 16000 units on both
                   axes (1000 em each way), and the font's box says so:
                   a font the program refuses when it is registered.
  hidden_box.ttf   the same glyph, but the font's box claims one em square,
                   so the font is registered and the glyph itself must be
                   bounded when it is drawn. Its advance and its ascent are
                   32000 units, and the pair "AA" kerns by -32000.
  three_em.ttf     units per em 1000; "A" to "Z" are squares 3 em wide and
                   high, inside the bound: drawn at large sizes they fill
                   the glyph cache quickly.

Byte-identical from run to run (fixed dates).

Usage: /usr/bin/python3 tools/make_font_fixtures.py [--out ROOT]
"""

import argparse
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0


def square(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def build(path, family, upm, squares, advance, box=None, ascent=None, kern=None):
    """squares: character -> (x0, y0, x1, y1) in font units. box: the
    head table's (xMin, yMin, xMax, yMax), or None for the true one.
    ascent: the line's ascent in font units (default one em). kern: a
    kerning value for every pair of the characters, or None."""
    ascent = upm if ascent is None else ascent
    order = [".notdef", "space"] + ["uni%04X" % ord(ch) for ch in sorted(squares)]
    cmap = {32: "space"}
    glyf = {".notdef": square(0, 0, upm // 2, upm // 2), "space": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (upm, 0), "space": (upm // 2, 0)}
    for ch, (x0, y0, x1, y1) in sorted(squares.items()):
        name = "uni%04X" % ord(ch)
        cmap[ord(ch)] = name
        glyf[name] = square(x0, y0, x1, y1)
        metrics[name] = (advance, x0)
    fb = FontBuilder(upm, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyf)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ascent, descent=-(upm // 4), lineGap=0)
    fb.setupNameTable({
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": "quillbramble test: " + family,
        "fullName": family,
        "psName": family.replace(" ", "") + "-Regular",
        "version": "Version 1.000",
    })
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-(upm // 4), sTypoLineGap=0, usWinAscent=ascent,
                usWinDescent=upm // 4, version=4, achVendID="QBRM", fsType=0)
    fb.setupPost(underlinePosition=-(upm // 8), underlineThickness=upm // 16)
    stamp = timestampFromString("Mon Dec 14 00:00:00 2026")
    fb.setupHead(unitsPerEm=upm, created=stamp, modified=stamp)
    fb.font.recalcTimestamp = False
    if kern is not None:
        table = KernTable_format_0()
        table.version, table.coverage, table.format = 0, 1, 0
        names = ["uni%04X" % ord(ch) for ch in sorted(squares)]
        table.kernTable = {(a, b): kern for a in names for b in names}
        fb.font["kern"] = newTable("kern")
        fb.font["kern"].version = 0
        fb.font["kern"].kernTables = [table]
    if box is not None:
        fb.font.recalcBBoxes = False
        head = fb.font["head"]
        head.xMin, head.yMin, head.xMax, head.yMax = box
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fb.save(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    folder = os.path.join(args.out, "tests", "data", "platform", "text")
    huge = {"A": (-16000, -16000, 16000, 16000)}
    build(os.path.join(folder, "wide_box.ttf"), "Wide Box Test", 16, huge, 32000)
    build(os.path.join(folder, "hidden_box.ttf"), "Hidden Box Test", 16, huge, 32000, box=(0, 0, 16, 16),
          ascent=32000, kern=-32000)
    capitals = {chr(c): (0, -1000, 3000, 2000) for c in range(ord("A"), ord("Z") + 1)}
    build(os.path.join(folder, "three_em.ttf"), "Three Em Test", 1000, capitals, 3000)


if __name__ == "__main__":
    main()
