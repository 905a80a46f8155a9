"""The two pictures drawn from the level: `assets/data/map.png`, the room
backdrops of the whole world at 1:1 (25 x 27 blocks of 64 px, one block
more than the world on each side the play state may ask for), and
`assets/images/silhouette.png`, the map screen's picture of the level at
one pixel per tile with tile (0, 0) at (4, 8).

Both read `assets/data/map.tmx`: a cell is a room's open space when its
WALLS layer (the rooms' outlines) and its Breakable layer (the rock
between the rooms) are both empty. Until a level file exists they are drawn from a stand-in: each
region of the world's plan hollowed into one room inside a two-tile wall."""

import base64
import os
import xml.etree.ElementTree as ET
import zlib

from . import canvas as C
from . import palettes as P

COLUMNS, ROWS, TILE, BLOCK = 196, 208, 8, 64
MAP_SIZE = (1600, 1728)
SILHOUETTE_SIZE, SILHOUETTE_ORIGIN = (200, 216), (4, 8)

# Area boxes in tiles: (x0, x1, y0, y1), both ends included.
AREA_BOXES = {
    "Gallery": (0, 131, 0, 79), "Tribunal": (132, 195, 0, 111), "Archive": (0, 51, 80, 141),
    "Courtyard": (52, 131, 80, 141), "Entryway": (132, 195, 112, 207), "Dungeon": (0, 131, 142, 207),
}


def _regions():
    """The plan's region rectangles (tiles, ends included)."""
    out = []
    for x0, x1 in ((0, 33), (34, 63), (64, 95), (96, 131)):
        for y0, y1 in ((142, 163), (164, 185), (186, 207)):
            out.append((x0, x1, y0, y1))
    out += [(0, 51, 80, 100), (0, 51, 101, 121), (0, 51, 122, 141)]
    for x0, x1 in ((52, 91), (92, 131)):
        out += [(x0, x1, 80, 110), (x0, x1, 111, 141)]
    out += [(132, 195, 112, 143), (132, 163, 144, 175), (164, 195, 144, 175), (132, 195, 176, 207)]
    for x0, x1 in ((0, 43), (44, 87), (88, 131)):
        out += [(x0, x1, 0, 39), (x0, x1, 40, 79)]
    for y0, y1 in ((0, 27), (28, 55), (56, 83), (84, 111)):
        out.append((132, 195, y0, y1))
    return out


def area_of(tx, ty):
    for area, (x0, x1, y0, y1) in AREA_BOXES.items():
        if x0 <= tx <= x1 and y0 <= ty <= y1:
            return area
    return None


def _layer_cells(layer):
    data = layer.find("data")
    text = (data.text or "").strip()
    if data.get("encoding") == "csv":
        return [int(v) for v in text.replace("\n", "").split(",") if v.strip()]
    raw = base64.b64decode(text)
    if data.get("compression") == "zlib":
        raw = zlib.decompress(raw)
    return [int.from_bytes(raw[i:i + 4], "little") & 0x1FFFFFFF for i in range(0, len(raw), 4)]


def open_space(root):
    """{(tx, ty): True} of open tiles, and whether the level file was used."""
    path = os.path.join(root, "assets", "data", "map.tmx")
    if os.path.exists(path):
        tree = ET.parse(path).getroot()
        w = int(tree.get("width"))
        layers = {l.get("name"): _layer_cells(l) for l in tree.iter("layer")}
        walls, mass = layers["WALLS"], layers.get("Breakable", [0] * len(layers["WALLS"]))
        # The level's rooms are outlined by WALLS and the rock between them
        # fills the Breakable layer: a cell in neither is a room's open space.
        return {(i % w, i // w) for i, (a, b) in enumerate(zip(walls, mass)) if a == 0 and b == 0}, True
    seen = set()
    for x0, x1, y0, y1 in _regions():
        for ty in range(y0 + 2, y1 - 1):
            for tx in range(x0 + 2, x1 - 1):
                seen.add((tx, ty))
    return seen, False


def _backdrop_pixel(area, x, y):
    """The backdrop of an area at world pixel (x, y): its own motif at
    35-50 % of its wall brightness, repeating every 64 px."""
    mid, dark = P.backdrop(area, 0.45)
    lx, ly = x % 64, y % 64
    if area == "Dungeon":
        joint = ly % 16 == 15 or (lx + (8 if ly // 16 % 2 else 0)) % 16 == 15
    elif area == "Archive":
        joint = ly % 32 in (30, 31) or (ly % 32 < 30 and lx % 4 == 0)
    elif area == "Courtyard":
        joint = ly % 8 == 7 or (lx + (6 if ly // 8 % 2 else 0)) % 12 == 11
    elif area == "Entryway":
        joint = lx % 16 in (0, 1) or ly == 40
    elif area == "Gallery":
        joint = (lx + ly) % 32 == 0 or (lx - ly) % 32 == 0
    else:
        joint = lx % 32 == 0 or ly % 32 == 0 or (lx % 32 == 16 and ly % 32 > 4)
    return dark if joint else mid


def map_picture(root):
    space, _ = open_space(root)
    img = C.new(*MAP_SIZE)
    px = img.load()
    sky_rows = range(80, 111)             # the cloisters stand open to the night sky
    for y in range(MAP_SIZE[1]):
        ty = min(y // TILE, ROWS - 1)
        for x in range(MAP_SIZE[0]):
            tx = min(x // TILE, COLUMNS - 1)
            area = area_of(tx, ty)
            if area == "Courtyard" and ty in sky_rows and (tx, ty) in space and (x // 8) % 12 not in (0, 1):
                continue                   # clear: the zone's starry pattern shows
            px[x, y] = _backdrop_pixel(area, x, y)
    return img


def silhouette(root):
    space, _ = open_space(root)
    img = C.new(*SILHOUETTE_SIZE, C.rgb("#0C0C14"))
    ox, oy = SILHOUETTE_ORIGIN
    for ty in range(ROWS):
        for tx in range(COLUMNS):
            area = area_of(tx, ty)
            colour = C.scale(P.AREAS[area]["dark"], 0.7)
            if (tx, ty) in space:
                colour = C.scale(P.AREAS[area]["mid"], 0.55)
            img.putpixel((tx + ox, ty + oy), colour)
    return img


def used_level_file(root):
    return os.path.exists(os.path.join(root, "assets", "data", "map.tmx"))
