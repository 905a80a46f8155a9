"""The wall tileset `tileset3.png` (laid out by `tools/tileset_table.py`) and
the six zone patterns `bg_<zone>.png`.

Walls: the area's mid colour with its own masonry; a bright rim (the
area's light colour) on every face open to the room, a lit pixel in every
open inner corner, and the dark colour in the joints. Damaged walls add
dark cracks and pale chips. Props are solid; decorations hang in front."""

import sys
import os

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import tileset_table as T  # noqa: E402

from . import canvas as C  # noqa: E402
from . import palettes as P  # noqa: E402

# Masonry by area: (course height, brick length, shift of every other course).
MASONRY = {"Dungeon": (4, 8, 4), "Courtyard": (4, 6, 3), "Entryway": (8, 8, 0),
           "Archive": (2, 8, 4), "Gallery": (4, 4, 2), "Tribunal": (8, 4, 2)}


def _masonry(area, tile, ox, oy, seed):
    p = P.AREAS[area]
    course, length, shift = MASONRY[area]
    r = C.rng(area + str(seed))
    for y in range(8):
        for x in range(8):
            gx, gy = ox + x, oy + y
            row = gy // course
            joint_h = gy % course == course - 1
            joint_v = (gx + (shift if row % 2 else 0)) % length == length - 1
            colour = p["dark"] if joint_h or joint_v else p["mid"]
            if colour == p["mid"] and r.random() < 0.08:
                colour = C.mix(p["mid"], p["light"], 0.3)
            tile.putpixel((x, y), colour)
    if area == "Dungeon" and seed % 3 == 0:          # moss in the joints
        tile.putpixel((r.randrange(8), 7), p["accent"])
    if area == "Archive":                             # book spines in the courses
        for x in range(0, 8, 2):
            if r.random() < 0.3:
                tile.putpixel((x, (oy // 2 * 2 + 0) % 8), p["accent2"])


def wall_tile(area, mask, seed=0, interior=False):
    p = P.AREAS[area]
    tile = C.new(8, 8)
    _masonry(area, tile, (seed * 8) % 16, (seed * 4) % 8, seed)
    if interior:
        for y in range(8):
            for x in range(8):
                if tile.getpixel((x, y)) == p["mid"]:
                    tile.putpixel((x, y), C.mix(p["mid"], p["dark"], 0.35))
    has = lambda bit: mask & bit  # noqa: E731
    light, dark = p["light"], p["dark"]
    # Shade one pixel in from each open face, then the bright rim on it.
    if not has(T.N):
        C.rect(tile, 0, 1, 8, 1, C.mix(p["mid"], light, 0.5))
    if not has(T.S):
        C.rect(tile, 0, 6, 8, 1, dark)
    if not has(T.W):
        C.rect(tile, 1, 0, 1, 8, C.mix(p["mid"], light, 0.3))
    if not has(T.E):
        C.rect(tile, 6, 0, 1, 8, dark)
    for bit, (x, y, w, h) in ((T.N, (0, 0, 8, 1)), (T.S, (0, 7, 8, 1)), (T.W, (0, 0, 1, 8)), (T.E, (7, 0, 1, 8))):
        if not has(bit):
            C.rect(tile, x, y, w, h, light)
    for diag, sides, (x, y) in ((T.NE, (T.N, T.E), (7, 0)), (T.SE, (T.S, T.E), (7, 7)),
                                (T.SW, (T.S, T.W), (0, 7)), (T.NW, (T.N, T.W), (0, 0))):
        if has(sides[0]) and has(sides[1]) and not has(diag):
            tile.putpixel((x, y), light)
    return tile


def damaged_tile(area, column):
    open_n, open_e, open_s, open_w = column & 1, column & 2, column & 4, column & 8
    mask = 255
    for is_open, bit in ((open_n, T.N), (open_e, T.E), (open_s, T.S), (open_w, T.W)):
        if is_open:
            mask &= ~bit
    mask = T.reduce_mask(mask)
    tile = wall_tile(area, mask, seed=column + 3)
    crack = P.AREAS[area]["dark"]
    chip = C.mix(P.AREAS[area]["light"], (255, 255, 255, 255), 0.2)
    for x, y in ((1, 2), (2, 3), (3, 3), (4, 4), (4, 5), (5, 6), (3, 5), (2, 6), (5, 3), (6, 2)):
        tile.putpixel((x, y), crack)
    for x, y in ((2, 2), (5, 5), (6, 3)):
        tile.putpixel((x, y), chip)
    return tile


def prop_tile(area, name):
    p = P.AREAS[area]
    t = C.new(8, 8)
    light, mid, dark = p["light"], p["mid"], p["dark"]
    if name == "grate":
        for x in range(0, 8, 3):
            C.rect(t, x, 0, 2, 8, P.IRON)
            C.rect(t, x, 0, 1, 8, P.IRON_LIGHT)
        C.rect(t, 0, 0, 8, 1, P.IRON_LIGHT)
        C.rect(t, 0, 7, 8, 1, P.IRON)
    elif name == "glass":
        C.frame_rect(t, 0, 0, 8, 8, dark)
        for i in range(3):
            C.put(t, 2 + i, 5 - i, C.rgb("#B8D8F0"))
        C.put(t, 5, 5, C.rgb("#B8D8F0"))
    elif name == "plank":
        C.rect(t, 0, 2, 8, 4, P.WOOD)
        C.rect(t, 0, 2, 8, 1, P.WOOD_LIGHT)
        C.rect(t, 0, 5, 8, 1, P.WOOD_DARK)
        C.put(t, 2, 3, P.WOOD_DARK)
        C.put(t, 6, 4, P.WOOD_DARK)
    elif name.startswith("pillar"):
        C.rect(t, 1, 0, 6, 8, mid)
        C.rect(t, 1, 0, 1, 8, light)
        C.rect(t, 6, 0, 1, 8, dark)
        C.rect(t, 3, 0, 1, 8, C.mix(mid, dark, 0.5))
        if name == "pillar_top":
            C.rect(t, 0, 0, 8, 3, light)
            C.rect(t, 0, 2, 8, 1, dark)
        if name == "pillar_foot":
            C.rect(t, 0, 5, 8, 3, mid)
            C.rect(t, 0, 5, 8, 1, light)
            C.rect(t, 0, 7, 8, 1, dark)
    elif name == "lintel":
        C.rect(t, 0, 1, 8, 6, mid)
        C.rect(t, 0, 1, 8, 1, light)
        C.rect(t, 0, 6, 8, 1, dark)
        C.rect(t, 3, 2, 2, 4, light)
    elif name == "window_bars":
        for x in (1, 4, 7):
            C.rect(t, x, 0, 1, 8, P.IRON_LIGHT)
        C.rect(t, 0, 3, 8, 1, P.IRON)
    return t


def decoration_tile(area, name):
    p = P.AREAS[area]
    t = C.new(8, 8)
    web = C.rgb("#A8AAB4")
    if name in ("chain", "chain_end"):
        for y in range(0, 8 if name == "chain" else 5, 4):
            C.frame_rect(t, 3, y, 2, 3, P.IRON_LIGHT)
            C.put(t, 3, y + 3, P.IRON)
        if name == "chain_end":
            C.grid(t, 2, 4, ["o..o", "oooo", ".oo."], dict(o=P.IRON_LIGHT))
    elif name in ("cobweb_left", "cobweb_right"):
        for i in range(8):
            C.put(t, i, 0, web)
            C.put(t, 0, i, web)
            C.put(t, i, i, web)
        for x, y in ((4, 1), (1, 4), (3, 2), (2, 3), (5, 3), (3, 5)):
            C.put(t, x, y, web)
        if name == "cobweb_right":
            t = C.flip_h(t)
    elif name in ("vine", "vine_end"):
        rows = 8 if name == "vine" else 6
        for y in range(rows):
            C.put(t, 3 + (y // 2) % 2, y, P.LEAF_DARK)
        for y in range(1, rows, 3):
            C.put(t, 2, y, P.LEAF)
            C.put(t, 5, y + 1, P.LEAF)
    elif name == "banner":
        C.rect(t, 1, 0, 6, 8, p["accent"] if area != "Courtyard" else P.LEAF_DARK)
        C.rect(t, 1, 0, 6, 1, P.BRASS)
        C.put(t, 3, 3, P.BRASS)
        C.put(t, 4, 3, P.BRASS)
        C.put(t, 1, 7, C.CLEAR)
        C.put(t, 6, 7, C.CLEAR)
        C.put(t, 3, 7, C.CLEAR)
        C.put(t, 4, 7, C.CLEAR)
    elif name == "rope":
        for y in range(8):
            C.put(t, 3 + (y % 2), y, C.rgb("#B0905A"))
            C.put(t, 4 - (y % 2), y, C.rgb("#7A5A30"))
    return t


def tileset():
    sheet = C.new(T.WIDTH_PX, T.HEIGHT_PX)
    for area in T.AREAS:
        b = T.block_row(area)
        for slot in range(48):
            if slot == T.INTERIOR_SLOT:
                tile = wall_tile(area, 255, seed=slot, interior=True)
            else:
                tile = wall_tile(area, T.BLOB_MASKS[slot], seed=slot)
            sheet.paste(tile, ((slot % T.COLUMNS) * 8, (b + slot // T.COLUMNS) * 8))
        for column in range(16):
            sheet.paste(damaged_tile(area, column), (column * 8, (b + 3) * 8))
        for i, name in enumerate(T.PROPS):
            sheet.paste(prop_tile(area, name), (i * 8, (b + 4) * 8))
        for i, name in enumerate(T.DECORATIONS):
            sheet.paste(decoration_tile(area, name), ((8 + i) * 8, (b + 4) * 8))
    return sheet


# Zone patterns: 64 x 64, tileable, dim (they sit behind the rooms' backdrop).
def zone_pattern(zone):
    area = P.ZONES[zone]
    p = P.AREAS[area]
    base, deep = C.scale(p["dark"], 0.55), C.scale(p["dark"], 0.35)
    img = C.new(64, 64, base)
    r = C.rng("bg_" + zone)
    if zone == "dungeon":                 # rough stone courses
        for y in range(0, 64, 8):
            C.rect(img, 0, y, 64, 1, deep)
            for x in range((y // 8 % 2) * 6, 64, 12):
                C.rect(img, x, y, 1, 8, deep)
    elif zone == "courtyard":             # starry night sky
        img = C.new(64, 64, P.SKY)
        for _ in range(26):
            C.put(img, r.randrange(64), r.randrange(64), P.STAR if r.random() < 0.4 else P.SKY_LIGHT)
    elif zone == "entryway":              # striped wallpaper
        for x in range(0, 64, 16):
            C.rect(img, x, 0, 3, 64, C.scale(p["accent"], 0.45))
            C.rect(img, x + 8, 0, 1, 64, deep)
    elif zone == "archive":               # distant shelves
        for y in range(0, 64, 16):
            C.rect(img, 0, y + 14, 64, 2, deep)
            for x in range(0, 64, 2):
                h = 6 + r.randrange(7)
                colour = C.scale(p["accent2"] if r.random() < 0.3 else p["mid"], 0.45)
                C.rect(img, x, y + 14 - h, 1, h, colour)
    elif zone == "gallery":               # diamond wallpaper
        for y in range(64):
            for x in range(64):
                if (x + y) % 16 == 0 or (x - y) % 16 == 0:
                    C.put(img, x, y, C.scale(p["accent"], 0.4))
    elif zone == "tribunal":              # tall stone panels
        for x in range(0, 64, 16):
            C.rect(img, x, 0, 1, 64, deep)
            C.rect(img, x + 1, 0, 1, 64, C.scale(p["mid"], 0.5))
        for y in (0, 32):
            C.rect(img, 0, y, 64, 2, deep)
    return img
