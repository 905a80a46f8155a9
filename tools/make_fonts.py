#!/usr/bin/python3
"""Builds the engine's and the game's pixel fonts as TrueType files.

Every glyph is drawn by hand below as a small grid of pixels ('#' on, '.'
off). The generator turns the lit pixels of a glyph into outline contours:
the squares are merged into the outline of their union (shared edges cancel),
so the contours never overlap and every corner lies on the pixel grid. With
the units-per-em chosen per font, one font pixel is a whole number of font
units, and at the font's native pixel size (and its multiples) every edge
falls on a screen pixel boundary, so FreeType renders the glyphs crisply.

Outputs (run from anywhere; paths are relative to the repository root):
  pxl/embedded/fonts/pxl_small.ttf   "Pxl Small"     native size 8
  pxl/embedded/fonts/pxl_debug.ttf   "Pxl Debug"     native size 8
  assets/fonts/LittleLeague.ttf      "Little League" native size 5
  assets/fonts/Picory.ttf            "Picory"        native size 8 (used at 16, 32)

Usage: python3 tools/make_fonts.py [--out ROOT]
"""

import argparse
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen

# ---------------------------------------------------------------------------
# Glyph tables.
#
# A table is a sequence of blocks. A block starts with a header line
# ": c1 c2 c3 ..." naming the characters (SP is the space, NBSP U+00A0);
# the next ROWS lines hold, for each character in order, one row of its
# pixels (whitespace separated). Row 0 is the top row; the font's
# description says which row sits on the baseline. All rows of one glyph
# have the same width; blank columns at the sides are kept for the
# monospace font and trimmed for the proportional ones.
# ---------------------------------------------------------------------------

# Small 3x5 design: 5 rows above the baseline (rows 0-4, caps 5 tall,
# lowercase x-height 4 at rows 1-4) and 2 descender rows (5-6).
SMALL_3X5 = """
: A B C D E F G H I J K L M
.#. ##. .## ##. ### ### .## #.# ### ..# #.# #.. #.#
#.# #.# #.. #.# #.. #.. #.. #.# .#. ..# #.# #.. ###
### ##. #.. #.# ##. ##. #.# ### .#. ..# ##. #.. ###
#.# #.# #.. #.# #.. #.. #.# #.# .#. #.# #.# #.. #.#
#.# ##. .## ##. ### #.. .## #.# ### .#. #.# ### #.#
... ... ... ... ... ... ... ... ... ... ... ... ...
... ... ... ... ... ... ... ... ... ... ... ... ...

: N O P Q R S T U V W X Y Z
##. .#. ##. .#. ##. .## ### #.# #.# #.# #.# #.# ###
#.# #.# #.# #.# #.# #.. .#. #.# #.# #.# #.# #.# ..#
#.# #.# ##. #.# ##. .#. .#. #.# #.# ### .#. .#. .#.
#.# #.# #.. ##. #.# ..# .#. #.# .#. ### #.# .#. #..
#.# .#. #.. .## #.# ##. .#. ### .#. #.# #.# .#. ###
... ... ... ... ... ... ... ... ... ... ... ... ...
... ... ... ... ... ... ... ... ... ... ... ... ...

: a b c d e f g h i j k l m
... #.. ... ..# ... .## ... #.. # .# #.. # ...
##. ##. .## .## .#. .#. .## ##. . .. #.# # ###
.## #.# #.. #.# ### ### #.# #.# # .# ##. # ###
#.# #.# #.. #.# #.. .#. #.# #.# # .# #.# # #.#
.## ##. .## .## .## .#. .## #.# # .# #.# # #.#
... ... ... ... ... ... ..# ... . .# ... . ...
... ... ... ... ... ... ##. ... . #. ... . ...

: n o p q r s t u v w x y z
... ... ... ... ... ... .#. ... ... ... ... ... ...
##. .#. ##. .## #.# .## ### #.# #.# #.# #.# #.# ###
#.# #.# #.# #.# ##. ##. .#. #.# #.# #.# .#. #.# .##
#.# #.# #.# #.# #.. ..# .#. #.# #.# ### .#. #.# #..
#.# .#. ##. .## #.. ##. .## .## .#. ### #.# .## ###
... ... #.. ..# ... ... ... ... ... ... ... ..# ...
... ... #.. ..# ... ... ... ... ... ... ... ##. ...

: 0 1 2 3 4 5 6 7 8 9
### .#. ##. ##. #.# ### .## ### ### .#.
#.# ##. ..# ..# #.# #.. #.. ..# #.# #.#
#.# .#. .#. .#. ### ##. ##. .#. ### .##
#.# .#. #.. ..# ..# ..# #.# .#. #.# ..#
### ### ### ##. ..# ##. .#. .#. ### ##.
... ... ... ... ... ... ... ... ... ...
... ... ... ... ... ... ... ... ... ...

: ! " # $ % & ' ( ) * + , - .
# #.# #.# .## #.# .#. # .# #. ... ... .. ... .
# #.# ### ##. ..# #.# # #. .# #.# .#. .. ... .
# ... #.# .#. .#. .#. . #. .# .#. ### .. ### .
. ... ### .## #.. #.# . #. .# #.# .#. .# ... .
# ... #.# ##. #.# .## . .# #. ... ... #. ... #
. ... ... ... ... ... . .. .. ... ... .. ... .
. ... ... ... ... ... . .. .. ... ... .. ... .

: / : ; < = > ? @ [ \\ ] ^ _
..# . .. ..# ... #.. ##. .#. ## #.. ## .#. ...
..# # .# .#. ### .#. ..# #.# #. #.. .# #.# ...
.#. . .. #.. ... ..# .#. ### #. .#. .# ... ...
#.. # .# .#. ### .#. ... #.. #. ..# .# ... ...
#.. . #. ..# ... #.. .#. .## ## ..# ## ... ...
... . .. ... ... ... ... ... .. ... .. ... ###
... . .. ... ... ... ... ... .. ... .. ... ...

: ` { | } ~
#. .## # ##. ...
.# .#. # .#. .##
.. ##. # .## ##.
.. .#. # .#. ...
.. .## # ##. ...
.. ... . ... ...
.. ... . ... ...
"""

# Wider forms used by the proportional "Pxl Small" in place of the 3-wide
# ones, where three columns cramp the letter.
SMALL_WIDE = """
: M N W m w Q ~ #
#...# #..# #...# ..... ..... .##. .... .#.#.
##.## ##.# #...# ##.#. #...# #..# .#.# #####
#.#.# #.## #.#.# #.#.# #.#.# #..# #.#. .#.#.
#...# #..# ##.## #.#.# #.#.# #.#. .... #####
#...# #..# #...# #.#.# .#.#. .#.# .... .#.#.
..... .... ..... ..... ..... .... .... .....
..... .... ..... ..... ..... .... .... .....
"""

# 5x7 design: 7 rows above the baseline (rows 0-6, caps 7 tall, lowercase
# x-height 5 at rows 2-6) and 2 descender rows (7-8).
LARGE_5X7 = """
: A B C D E F G H I J K L M
.###. ####. .###. ####. ##### ##### .###. #...# .###. ..### #...# #.... #...#
#...# #...# #...# #...# #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.##
#...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.#
##### ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.#
#...# #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...#
#...# #...# #...# #...# #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...#
#...# ####. .###. ####. ##### #.... .#### #...# .###. .##.. #...# ##### #...#
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

: N O P Q R S T U V W X Y Z
#...# .###. ####. .###. ####. .###. ##### #...# #...# #...# #...# #...# #####
#...# #...# #...# #...# #...# #...# ..#.. #...# #...# #...# #...# #...# ....#
##..# #...# #...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. .#.#. ...#.
#.#.# #...# ####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#..
#..## #...# #.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#...
#...# #...# #.... #..#. #..#. #...# ..#.. #...# .#.#. #.#.# #...# ..#.. #....
#...# .###. #.... .##.# #...# .###. ..#.. .###. ..#.. .#.#. #...# ..#.. #####
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

: a b c d e f g h i j k l m
..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... .##.. .....
..... #.... ..... ....# ..... .#..# ..... #.... ..... ..... #.... ..#.. .....
.###. #.##. .###. .##.# .###. .#... .#### #.##. .##.. ..##. #..#. ..#.. ##.#.
....# ##..# #.... #..## #...# ###.. #...# ##..# ..#.. ...#. #.#.. ..#.. #.#.#
.#### #...# #.... #...# ##### .#... #...# #...# ..#.. ...#. ##... ..#.. #.#.#
#...# #...# #...# #...# #.... .#... #...# #...# ..#.. ...#. #.#.. ..#.. #.#.#
.#### ####. .###. .#### .###. .#... .#### #...# .###. ...#. #..#. .###. #.#.#
..... ..... ..... ..... ..... ..... ....# ..... ..... #..#. ..... ..... .....
..... ..... ..... ..... ..... ..... .###. ..... ..... .##.. ..... ..... .....

: n o p q r s t u v w x y z
..... ..... ..... ..... ..... ..... .#... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... .#... ..... ..... ..... ..... ..... .....
#.##. .###. ####. .#### #.##. .###. ###.. #...# #...# #...# #...# #...# #####
##..# #...# #...# #...# ##..# #.... .#... #...# #...# #...# .#.#. #...# ...#.
#...# #...# #...# #...# #.... .###. .#... #...# #...# #.#.# ..#.. #...# ..#..
#...# #...# #...# #...# #.... ....# .#..# #..## .#.#. #.#.# .#.#. #...# .#...
#...# .###. ####. .#### #.... ####. ..##. .##.# ..#.. .#.#. #...# .#### #####
..... ..... #.... ....# ..... ..... ..... ..... ..... ..... ..... ....# .....
..... ..... #.... ....# ..... ..... ..... ..... ..... ..... ..... .###. .....

: 0 1 2 3 4 5 6 7 8 9
.###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###.
#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...#
#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...#
#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .####
##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....#
#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#.
.###. .###. ##### .###. ...#. .###. .###. .#... .###. .##..
..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... .....

: ! " # $ % & ' ( ) * + , - .
..#.. .#.#. .#.#. ..#.. ##... .##.. ..#.. ...#. .#... ..... ..... ..... ..... .....
..#.. .#.#. .#.#. .#### ##..# #..#. ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..... .....
..#.. .#.#. ##### #.#.. ...#. #.#.. .#... .#... ...#. #.#.# ..#.. ..... ..... .....
..#.. ..... .#.#. .###. ..#.. .#... ..... .#... ...#. .###. ##### ..... ##### .....
..#.. ..... ##### ..#.# .#... #.#.# ..... .#... ...#. #.#.# ..#.. ..... ..... .....
..... ..... .#.#. ####. #..## #..#. ..... ..#.. ..#.. ..#.. ..#.. .##.. ..... .##..
..#.. ..... .#.#. ..#.. ...## .##.# ..... ...#. .#... ..... ..... ..#.. ..... .##..
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

: / : ; < = > ? @ [ \\ ] ^ _
..... ..... ..... ...#. ..... .#... .###. .###. .###. ..... .###. ..#.. .....
....# .##.. .##.. ..#.. ..... ..#.. #...# #...# .#... #.... ...#. .#.#. .....
...#. .##.. .##.. .#... ##### ...#. ....# ....# .#... .#... ...#. #...# .....
..#.. ..... ..... #.... ..... ....# ...#. .##.# .#... ..#.. ...#. ..... .....
.#... .##.. .##.. .#... ##### ...#. ..#.. #.#.# .#... ...#. ...#. ..... .....
#.... .##.. ..#.. ..#.. ..... ..#.. ..... #.#.# .#... ....# ...#. ..... .....
..... ..... .#... ...#. ..... .#... ..#.. .###. .###. ..... .###. ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... #####
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

: ` { | } ~
.#... ...#. ..#.. .#... .....
..#.. ..#.. ..#.. ..#.. .....
...#. ..#.. ..#.. ..#.. .#...
..... .#... ..#.. ...#. #.#.#
..... ..#.. ..#.. ..#.. ...#.
..... ..#.. ..#.. ..#.. .....
..... ...#. ..#.. .#... .....
..... ..... ..#.. ..... .....
..... ..... ..... ..... .....
"""

# Bases and marks from which the accented letters are composed. A mark is
# drawn above the x-height with one free row between: in the 5x7 design it
# has two rows (grid rows -1 and 0), in the 3x5 design one row (grid row -1,
# the row above the capitals). The cedilla is drawn into the descender rows.
LARGE_ACCENTS = {
    "dotless_i": [
        ".....", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", ".....", ".....",
    ],
    "first_row": -1,
    "marks": {
        "grave": [".#...", "..#.."],
        "acute": ["...#.", "..#.."],
        "circumflex": ["..#..", ".#.#."],
        "dieresis": [".....", ".#.#."],
        "tilde": [".##.#", "#.##."],
    },
    "cedilla": {7: "..#..", 8: ".##.."},
}
SMALL_ACCENTS = {
    "dotless_i": ["...", "...", ".#.", ".#.", ".#.", "...", "..."],
    "first_row": -1,
    "marks": {
        "grave": ["#.."],
        "acute": ["..#"],
        "circumflex": [".#."],
        "dieresis": ["#.#"],
        "tilde": ["##."],
    },
    "cedilla": {5: ".#."},
}
# character -> (base character, mark)
ACCENTED = {
    "\u00e0": ("a", "grave"), "\u00e1": ("a", "acute"), "\u00e2": ("a", "circumflex"),
    "\u00e4": ("a", "dieresis"), "\u00e8": ("e", "grave"), "\u00e9": ("e", "acute"),
    "\u00ea": ("e", "circumflex"), "\u00eb": ("e", "dieresis"), "\u00ec": ("\u0131", "grave"),
    "\u00ed": ("\u0131", "acute"), "\u00ee": ("\u0131", "circumflex"),
    "\u00ef": ("\u0131", "dieresis"), "\u00f2": ("o", "grave"), "\u00f3": ("o", "acute"),
    "\u00f4": ("o", "circumflex"), "\u00f6": ("o", "dieresis"), "\u00f9": ("u", "grave"),
    "\u00fa": ("u", "acute"), "\u00fb": ("u", "circumflex"), "\u00fc": ("u", "dieresis"),
    "\u00f1": ("n", "tilde"),
}


def parse_table(text, rows):
    """Parses a glyph table into {character: [row strings]}."""
    glyphs = {}
    lines = [ln for ln in text.splitlines() if ln.strip()]
    i = 0
    while i < len(lines):
        header = lines[i]
        if not header.startswith(":"):
            raise ValueError("expected a header line, found %r" % header)
        names = header[1:].split()
        chars = []
        for n in names:
            if n == "SP":
                chars.append(" ")
            elif n == "NBSP":
                chars.append("\u00a0")
            elif n == "\\\\":
                chars.append("\\")
            else:
                if len(n) != 1:
                    raise ValueError("bad character name %r" % n)
                chars.append(n)
        block = lines[i + 1:i + 1 + rows]
        if len(block) != rows:
            raise ValueError("block %r has %d rows, wants %d" % (header, len(block), rows))
        cells = [ln.split() for ln in block]
        for r, row in enumerate(cells):
            if len(row) != len(chars):
                raise ValueError("block %r row %d has %d cells for %d characters"
                                 % (header, r, len(row), len(chars)))
        for c, ch in enumerate(chars):
            g = [cells[r][c] for r in range(rows)]
            width = len(g[0])
            for r, row in enumerate(g):
                if len(row) != width or set(row) - set("#."):
                    raise ValueError("glyph %r row %d is malformed: %r" % (ch, r, row))
            if ch in glyphs:
                raise ValueError("glyph %r defined twice" % ch)
            glyphs[ch] = g
        i += 1 + rows
    return glyphs


def compose_accents(glyphs, accents):
    """Adds the accented letters: a base letter plus a mark drawn above it
    (see pixels_of), and the cedilla letters drawn into the descender rows."""
    glyphs = dict(glyphs)
    glyphs["\u0131"] = accents["dotless_i"]
    for ch, (base, mark) in ACCENTED.items():
        glyphs[ch] = ("compose", base, accents["marks"][mark], accents["first_row"])
    for ch, base in (("\u00e7", "c"), ("\u00c7", "C")):
        g = list(glyphs[base])
        for row, pattern in accents["cedilla"].items():
            if len(pattern) != len(g[row]):
                raise ValueError("cedilla does not fit %r" % base)
            g[row] = pattern
        glyphs[ch] = g
    return glyphs


def pixels_of(glyphs, ch, above):
    """Lit pixels of a glyph as (column, row-above-baseline) pairs and its
    grid width. `above` is the number of grid rows above the baseline, so
    grid row r lies on row above-1-r counted up from the baseline."""
    g = glyphs[ch]
    extra = []
    if isinstance(g, tuple):
        _, base, mark, first = g
        g = glyphs[base]
        if len(mark[0]) != len(g[0]):
            raise ValueError("mark does not fit %r" % base)
        extra = [(x, above - 1 - (first + r)) for r, row in enumerate(mark)
                 for x, v in enumerate(row) if v == "#"]
    px = [(x, above - 1 - r) for r, row in enumerate(g) for x, v in enumerate(row) if v == "#"]
    return px + extra, len(g[0])


# ---------------------------------------------------------------------------
# Outline construction.
# ---------------------------------------------------------------------------

def outline(pixels):
    """Turns a set of unit squares into closed contours of their union.

    Each square contributes its four edges, walked clockwise (y up), the
    TrueType direction of an outer contour. An edge shared by two lit
    squares appears once in each direction and cancels. The remaining edges
    chain into closed loops: outer boundaries clockwise, holes anticlockwise.
    Where two squares touch only at a corner, the walk turns right, which
    keeps each loop simple. Collinear points are removed.
    """
    edges = set()
    for (x, y) in pixels:
        sq = [(x, y), (x, y + 1), (x + 1, y + 1), (x + 1, y)]
        for i in range(4):
            a, b = sq[i], sq[(i + 1) % 4]
            if (b, a) in edges:
                edges.remove((b, a))
            else:
                edges.add((a, b))
    out = {}
    for a, b in edges:
        out.setdefault(a, []).append(b)
    contours = []
    while out:
        start = min(out)
        a = start
        b = out[a].pop()
        if not out[a]:
            del out[a]
        loop = [a]
        prev, cur = a, b
        while cur != start:
            loop.append(cur)
            nexts = out[cur]
            if len(nexts) == 1:
                nxt = nexts.pop()
            else:
                # corner contact: take the right-hand turn
                dx, dy = cur[0] - prev[0], cur[1] - prev[1]
                right = (cur[0] + dy, cur[1] - dx)
                nxt = right if right in nexts else nexts[0]
                nexts.remove(nxt)
            if not nexts:
                del out[cur]
            prev, cur = cur, nxt
        contours.append(simplify(loop))
    return contours


def simplify(loop):
    pts = []
    n = len(loop)
    for i in range(n):
        p, c, q = loop[i - 1], loop[i], loop[(i + 1) % n]
        if (c[0] - p[0]) * (q[1] - c[1]) - (c[1] - p[1]) * (q[0] - c[0]) != 0:
            pts.append(c)
    return pts


# ---------------------------------------------------------------------------
# Font assembly.
# ---------------------------------------------------------------------------

def build_font(path, family, glyphs, *, above, upm, pixel, proportional,
               space_advance, mono_advance=None, ascent_px, descent_px,
               cap_px, xheight_px, version="1.000"):
    """Writes one TrueType font.

    above: grid rows above the baseline; pixel: font units per font pixel;
    proportional: trim blank side columns and advance by ink width + 1;
    otherwise every glyph advances by mono_advance pixels.
    """
    order = [".notdef", "space"]
    cmap = {32: "space", 0xA0: "space"}
    glyf = {}
    metrics = {}

    def add(name, contours, advance_px, lsb_px):
        pen = TTGlyphPen(None)
        for contour in contours:
            first = True
            for (x, y) in contour:
                pt = (x * pixel, y * pixel)
                if first:
                    pen.moveTo(pt)
                    first = False
                else:
                    pen.lineTo(pt)
            pen.closePath()
        glyf[name] = pen.glyph()
        metrics[name] = (advance_px * pixel, lsb_px * pixel)

    # .notdef: a hollow box as tall as the capitals
    w = 3 if (mono_advance or 4) <= 4 else 4
    box = set()
    for x in range(w):
        for y in range(cap_px):
            if x in (0, w - 1) or y in (0, cap_px - 1):
                box.add((x, y))
    add(".notdef", outline(box), w + 1, 0)
    add("space", [], space_advance, 0)

    for ch in sorted(glyphs):
        if ch in (" ", "\u00a0"):
            continue
        px, width = pixels_of(glyphs, ch, above)
        if proportional:
            if px:
                left = min(x for x, _ in px)
                right = max(x for x, _ in px)
                px = [(x - left, y) for x, y in px]
                advance = right - left + 2
            else:
                advance = space_advance
        else:
            advance = mono_advance
        name = "uni%04X" % ord(ch)
        order.append(name)
        cmap[ord(ch)] = name
        lsb = min((x for x, _ in px), default=0)
        add(name, outline(set(px)), advance, lsb)

    fb = FontBuilder(upm, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyf)
    fb.setupHorizontalMetrics(metrics)
    asc, desc = ascent_px * pixel, descent_px * pixel
    fb.setupHorizontalHeader(ascent=asc, descent=-desc, lineGap=0)
    ps = family.replace(" ", "") + "-Regular"
    fb.setupNameTable({
        "copyright": "Made by the quillbramble font generator (tools/make_fonts.py).",
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": "quillbramble: %s %s" % (family, version),
        "fullName": family,
        "version": "Version " + version,
        "psName": ps,
        "licenseDescription": "Distributed with quillbramble under the project's licence terms.",
    })
    fb.setupOS2(
        sTypoAscender=asc, sTypoDescender=-desc, sTypoLineGap=0,
        usWinAscent=asc, usWinDescent=desc,
        sxHeight=xheight_px * pixel, sCapHeight=cap_px * pixel,
        version=4, achVendID="QBRM", fsType=0, usWeightClass=400,
        fsSelection=0x40 | 0x80,  # REGULAR, USE_TYPO_METRICS
    )
    fb.setupPost(isFixedPitch=0 if proportional else 1,
                 underlinePosition=-pixel, underlineThickness=pixel)
    # fixed dates keep the output byte-identical from run to run
    stamp = timestampFromString("Mon Dec 14 00:00:00 2026")
    fb.setupHead(unitsPerEm=upm, fontRevision=float(version), created=stamp, modified=stamp)
    fb.font.recalcTimestamp = False
    fb.font["head"].flags |= 0x0008  # integer scaling (ppem) preferred
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fb.save(path)
    return fb.font


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                    help="repository root to write into (default: this checkout)")
    args = ap.parse_args()
    root = os.path.abspath(args.out)

    small = compose_accents(parse_table(SMALL_3X5, 7), SMALL_ACCENTS)
    wide = parse_table(SMALL_WIDE, 7)
    large = compose_accents(parse_table(LARGE_5X7, 9), LARGE_ACCENTS)
    for name, table in (("3x5", small), ("5x7", large)):
        missing = [chr(c) for c in range(33, 127) if chr(c) not in table]
        if missing:
            sys.exit("%s design lacks %s" % (name, "".join(missing)))

    small_prop = dict(small)
    small_prop.update(wide)

    # Little League: 3x5, size 5 -> one font pixel per screen pixel.
    build_font(os.path.join(root, "assets/fonts/LittleLeague.ttf"), "Little League", small,
               above=5, upm=1000, pixel=200, proportional=True, space_advance=3,
               ascent_px=6, descent_px=2, cap_px=5, xheight_px=4)
    # Pxl Small: the 3x5 design with wider M/N/W/m/w, size 8 -> 1:1.
    build_font(os.path.join(root, "pxl/embedded/fonts/pxl_small.ttf"), "Pxl Small", small_prop,
               above=5, upm=1024, pixel=128, proportional=True, space_advance=3,
               ascent_px=6, descent_px=2, cap_px=5, xheight_px=4)
    # Pxl Debug: monospace 5x7 in 6-pixel cells, size 8 -> 1:1.
    build_font(os.path.join(root, "pxl/embedded/fonts/pxl_debug.ttf"), "Pxl Debug", large,
               above=7, upm=1024, pixel=128, proportional=False, space_advance=6,
               mono_advance=6, ascent_px=8, descent_px=2, cap_px=7, xheight_px=5)
    # Picory: proportional 5x7 titles, size 8 -> 1:1, so 16 and 32 give 2x and 4x.
    build_font(os.path.join(root, "assets/fonts/Picory.ttf"), "Picory", large,
               above=7, upm=1024, pixel=128, proportional=True, space_advance=4,
               ascent_px=8, descent_px=2, cap_px=7, xheight_px=5)
    print("fonts written under", root)


if __name__ == "__main__":
    main()
