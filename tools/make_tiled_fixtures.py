#!/usr/bin/python3
"""Writes the level-reader and tilemap fixtures into tests/data/tiled/.

  tiles.png      32x16, eight 8x8 tiles in two rows of four. Tile i has its
                 own flat colour, a white 2x2 mark in its top-left corner
                 (so flips and turns show) and a dark bottom row; tile 7 is
                 fully transparent except its mark.
  tiles.tsx      the external tileset of that image ("tiles", 8x8 tiles),
                 with properties on tiles 2 and 5 and an animation on 5.
  encodings.tmx  a 12x9 map of 8x8 tiles in the editor's XML form: the same
                 grid of global tile ids in a CSV layer, a base-64 layer and
                 a zlib-compressed base-64 layer, inside and outside a
                 group, with an object layer and an image layer. Its first
                 tileset is tiles.tsx (firstgid 1).
  external.tsx   a tileset file whose element carries its own firstgid (9),
                 which a map's firstgid overrides: 64x48 image, 16x16 tiles.
  nested.tsx     broken: its tileset names another file again.
  notileset.tsx  broken: no tileset element.
  full_layer.tmx a 2048x2048 map whose one zlib layer is as large as a
                 layer may be (4194304 cells, every one gid 1 of an inline
                 tileset): 16 MiB of tile ids in 22 KB of text, for
                 the test of what a decoded cell costs.

Every file is the same from run to run (zlib at a fixed level).

Usage: python3 tools/make_tiled_fixtures.py [--out ROOT]
"""

import argparse
import base64
import os
import struct
import zlib

from PIL import Image

TILE = 8
COLOURS = [
    (0xD0, 0x40, 0x40),
    (0x40, 0xB0, 0x50),
    (0x40, 0x60, 0xD0),
    (0xE0, 0xC0, 0x30),
    (0xA0, 0x50, 0xC0),
    (0x30, 0xB0, 0xB0),
    (0x90, 0x90, 0x90),
    None,  # transparent but for its mark
]

MAP_WIDTH = 12
MAP_HEIGHT = 9


def tileset_image():
    img = Image.new("RGBA", (4 * TILE, 2 * TILE), (0, 0, 0, 0))
    for index, colour in enumerate(COLOURS):
        ox, oy = (index % 4) * TILE, (index // 4) * TILE
        for y in range(TILE):
            for x in range(TILE):
                if colour is not None:
                    shade = 0.5 if y == TILE - 1 else 1.0
                    img.putpixel((ox + x, oy + y), tuple(int(c * shade) for c in colour) + (255,))
        for y in range(2):
            for x in range(2):
                img.putpixel((ox + 1 + x, oy + 1 + y), (255, 255, 255, 255))
    return img


def grid():
    """Global tile ids 0 (empty) to 8, a pattern with every id and runs."""
    cells = []
    for y in range(MAP_HEIGHT):
        for x in range(MAP_WIDTH):
            cells.append(0 if (x + 2 * y) % 7 == 0 else 1 + (x * 3 + y * 5) % 8)
    return cells


def csv_text(cells):
    rows = []
    for y in range(MAP_HEIGHT):
        row = ",".join(str(c) for c in cells[y * MAP_WIDTH:(y + 1) * MAP_WIDTH])
        rows.append(row + ("," if y < MAP_HEIGHT - 1 else ""))
    return "\n" + "\n".join(rows) + "\n"


def raw_bytes(cells):
    return b"".join(struct.pack("<I", c) for c in cells)


def tsx():
    return """<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="tiles" tilewidth="8" tileheight="8" tilecount="8" columns="4">
 <image source="tiles.png" width="32" height="16"/>
 <tile id="2" type="wall">
  <properties>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="5" probability="0.5">
  <properties>
   <property name="kind" value="water"/>
  </properties>
  <animation>
   <frame tileid="5" duration="200"/>
   <frame tileid="6" duration="200"/>
  </animation>
 </tile>
</tileset>
"""


def tmx(cells):
    b64 = base64.b64encode(raw_bytes(cells)).decode("ascii")
    packed = base64.b64encode(zlib.compress(raw_bytes(cells), 9)).decode("ascii")
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" width="{MAP_WIDTH}" height="{MAP_HEIGHT}" tilewidth="8" tileheight="8" infinite="0" backgroundcolor="#203040" nextlayerid="8" nextobjectid="4">
 <properties>
  <property name="title" value="encodings"/>
 </properties>
 <tileset firstgid="1" source="tiles.tsx"/>
 <layer id="1" name="csv" width="{MAP_WIDTH}" height="{MAP_HEIGHT}">
  <data encoding="csv">{csv_text(cells)}</data>
 </layer>
 <layer id="2" name="base64" width="{MAP_WIDTH}" height="{MAP_HEIGHT}">
  <data encoding="base64">
   {b64}
  </data>
 </layer>
 <group id="3" name="packed" opacity="0.5">
  <layer id="4" name="zlib" width="{MAP_WIDTH}" height="{MAP_HEIGHT}" visible="0">
   <data encoding="base64" compression="zlib">
   {packed}
  </data>
  </layer>
 </group>
 <objectgroup id="5" name="Objects" color="#ff8000">
  <properties>
   <property name="defaultType" value="Thing"/>
  </properties>
  <object id="1" name="start" type="Spawn" x="16" y="24" width="8" height="8"/>
  <object id="2" gid="2147483651" x="40.5" y="32"/>
  <object id="3" name="path" x="8" y="8">
   <polyline points="0,0 16,0 16,16"/>
  </object>
 </objectgroup>
 <imagelayer id="6" name="backdrop" offsetx="4" offsety="2">
  <image source="tiles.png" width="32" height="16"/>
 </imagelayer>
</map>
"""


EXTERNAL_TSX = """<?xml version="1.0" encoding="UTF-8"?>
<tileset firstgid="9" name="external" tilewidth="16" tileheight="16" spacing="2">
 <image source="../images/external.png" width="64" height="48"/>
</tileset>
"""

NESTED_TSX = """<?xml version="1.0" encoding="UTF-8"?>
<tileset name="nested" source="tiles.tsx"/>
"""

NO_TILESET_TSX = """<?xml version="1.0" encoding="UTF-8"?>
<palette name="not a tileset"/>
"""


FULL_SIDE = 2048


def full_layer_tmx():
    data = zlib.compress(struct.pack("<I", 1) * (FULL_SIDE * FULL_SIDE), 9)
    text = base64.b64encode(data).decode("ascii")
    lines = "\n".join(text[i:i + 76] for i in range(0, len(text), 76))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="{FULL_SIDE}" height="{FULL_SIDE}" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="one" tilewidth="8" tileheight="8">
  <image source="tiles.png" width="8" height="8"/>
 </tileset>
 <layer name="full" width="{FULL_SIDE}" height="{FULL_SIDE}">
  <data encoding="base64" compression="zlib">
{lines}
  </data>
 </layer>
</map>
"""


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, newline="" if mode == "w" else None) as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    folder = os.path.join(args.out, "tests", "data", "tiled")
    tileset_image().save(os.path.join(folder, "tiles.png"), optimize=False)
    write(os.path.join(folder, "tiles.tsx"), tsx())
    write(os.path.join(folder, "encodings.tmx"), tmx(grid()))
    write(os.path.join(folder, "external.tsx"), EXTERNAL_TSX)
    write(os.path.join(folder, "nested.tsx"), NESTED_TSX)
    write(os.path.join(folder, "notileset.tsx"), NO_TILESET_TSX)
    write(os.path.join(folder, "full_layer.tmx"), full_layer_tmx())


if __name__ == "__main__":
    main()
