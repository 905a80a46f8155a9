#!/usr/bin/python3
"""Writes the game's level `assets/data/map.tmx` from the region sources in
`tools/map/`, one text file per region.

A region file holds the region's rectangle, its tiles as a picture in one
legend, and its objects, each found by a marker character in the picture:

    region dungeon 64 142 32 22 D3 Oubliette
                                       area (lower case), column, row,
                                       width, height in tiles, room name
    tiles
    ################################   one line per row, one character
    #..............................#   per tile (the legend below)
    ...
    end
    objects
    P  Player  turn=1                  id=1
    c  Checkpoint                      id=2
    j  Item "JumpyBoots"               id=3
    ^  Enemy Spikes                    id=pos
    %  Breakable  sound=brick          id=pos
    end

Legend, one for every region (the area's wall style comes from the region):

    #  wall                   .  open
    %  damaged wall, with a `Breakable` object on every such tile
    =  plank   |  pillar   "  grate   o  glass   -  lintel   +  window bars
       (solid props; a pillar's top, shaft and foot follow its neighbours)
    !  chain   ~  vine   ;  rope   $  banner   '  cobweb
       (decoration, drawn but not solid; chain and vine end at their lowest
       tile, a cobweb faces the wall beside it)
    any other character: an open tile with the object of that marker

Object lines: the marker, the type, the name (quoted when it holds blanks,
left out for nameless objects), `key=value` properties (values quoted when
they hold blanks), then the id. Three keys are not properties: `at=dx,dy`
moves the object from the top-left corner of its marker's tile by pixels,
`size=w,h` gives it a rectangle in pixels, and `id`. A marker may stand on
several tiles; the object is then repeated on each. `id=pos` gives every
`Breakable` and `Spikes` object an id made from its tile (saves find smashed
blocks and stomped spikes by position, so both ids and positions stay put
as a room changes); any other object names its own id, one per tile of its
marker in reading order. `Gate` and `Hazard` objects go to the `Design`
layer, the solver's notes; every other object to `Objects`.

A surface object (player, item, song, checkpoint, crate, spikes, face,
ghost, hidden bomb) without an `angle` gets the angle of the wall it stands
on: below 0, above 180, left 90, right -90, in that order of preference.

The generator draws the `Breakable` layer with the tileset table shared
with the art generator (`tileset_table.py`): walls by their solid
neighbours, damaged walls by their open sides, props and decoration by
name. `WALLS` is the skin: every drawn solid tile with an open tile or a
damaged wall beside it (no invisible and no walk-through walls, also once a
chain is smashed). Layers are CSV, objects carry
`id` and `type`, properties `value` attributes; `WALLS` and `Design` are
hidden in the editor. The tileset picture `assets/images/tileset3.png` is
painted by the art generator from the same table.

Usage: python3 tools/make_map.py [--out ROOT] [--check]
  --check  compares the map it would write with the committed one and
           exits 1 when they differ (nothing is written).
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
import tileset_table as ts  # noqa: E402

MAP_W, MAP_H = 196, 208
TILE = 8
START = (74, 151)
AREAS = {a.lower(): a for a in ts.AREAS}

WALL, OPEN, DAMAGED = "#", ".", "%"
PROP_CHARS = {"=": "plank", "\"": "grate", "o": "glass", "-": "lintel", "+": "window_bars"}
PILLAR = "|"
DECOR_CHARS = {"!": "chain", "~": "vine", ";": "rope", "$": "banner", "'": "cobweb"}
SOLID_CHARS = {WALL, DAMAGED, PILLAR, *PROP_CHARS}
LEGEND = {WALL, OPEN, DAMAGED, PILLAR, *PROP_CHARS, *DECOR_CHARS}

SURFACE_TYPES = {"Player", "Item", "Music", "Checkpoint", "PushMe"}
SURFACE_ENEMIES = {"Spikes", "Face", "Ghost", "Surprise"}
DESIGN_TYPES = {"Gate", "Hazard"}
POSITION_IDS = {"Breakable": 100000, "Spikes": 200000}


class SourceError(Exception):
    pass


def fail(path, line, message):
    raise SourceError(f"{os.path.relpath(path, ROOT)}:{line}: {message}")


def split_fields(text, path, line):
    """Splits an object line at blanks, keeping quoted pieces whole."""
    fields, i = [], 0
    while i < len(text):
        if text[i].isspace():
            i += 1
            continue
        j = i
        piece = ""
        while j < len(text) and not text[j].isspace():
            if text[j] == "\"":
                end = text.find("\"", j + 1)
                if end < 0:
                    fail(path, line, "unclosed quote")
                piece += text[j + 1:end]
                j = end + 1
            else:
                piece += text[j]
                j += 1
        fields.append((piece, text[i] == "\""))
        i = j
    return fields


class Region:
    def __init__(self, path):
        self.path = path
        self.rows = []
        self.objects = []  # (marker, type, name, props, special, ids, line)
        self.parse()

    def parse(self):
        section = None
        header = None
        with open(self.path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for number, raw in enumerate(lines, 1):
            if section == "tiles":
                if raw.strip() == "end":
                    section = None
                else:
                    self.rows.append((raw, number))
                continue
            text = raw.split("#", 1)[0].strip() if not raw.startswith("#") else ""
            if section == "objects":
                if raw.strip() == "end":
                    section = None
                elif raw.strip() and not raw.lstrip().startswith("//"):
                    self.objects.append(self.parse_object(raw.strip(), number))
                continue
            if not text:
                continue
            words = text.split()
            if words[0] == "region":
                if len(words) < 7 or words[1] not in AREAS:
                    fail(self.path, number, "region wants: area column row width height room name")
                header = (words[1], *map(int, words[2:6]))
                self.room = " ".join(words[6:])
            elif words[0] == "tiles":
                section = "tiles"
            elif words[0] == "objects":
                section = "objects"
            else:
                fail(self.path, number, f"unknown line '{words[0]}'")
        if header is None:
            fail(self.path, 1, "no region line")
        self.area, self.x, self.y, self.w, self.h = header
        if len(self.rows) != self.h:
            fail(self.path, self.rows[0][1] if self.rows else 1,
                 f"{len(self.rows)} rows of tiles, the region is {self.h} high")
        for raw, number in self.rows:
            if len(raw) != self.w:
                fail(self.path, number, f"{len(raw)} tiles in the row, the region is {self.w} wide")

    def parse_object(self, text, number):
        fields = split_fields(text, self.path, number)
        if len(fields) < 3:
            fail(self.path, number, "an object wants a marker, a type and an id")
        marker = fields[0][0]
        if len(marker) != 1 or (marker in LEGEND and marker != DAMAGED) or not marker.isprintable() or marker.isspace():
            fail(self.path, number, f"marker '{marker}' is a tile of the legend")
        kind = fields[1][0]
        name, props, special, ids = "", [], {}, None
        rest = fields[2:]
        if rest and "=" not in rest[0][0] or (rest and rest[0][1]):
            name = rest[0][0]
            rest = rest[1:]
        for piece, _ in rest:
            if "=" not in piece:
                fail(self.path, number, f"'{piece}' is not key=value")
            key, value = piece.split("=", 1)
            if key == "id":
                ids = value
            elif key in ("at", "size"):
                try:
                    a, b = (int(v) for v in value.split(","))
                except ValueError:
                    fail(self.path, number, f"{key} wants two integers, got '{value}'")
                special[key] = (a, b)
            else:
                props.append((key, value))
        if ids is None:
            fail(self.path, number, "the object has no id")
        return (marker, kind, name, props, special, ids, number)


def load_regions(src):
    regions = []
    for name in sorted(os.listdir(src)):
        if name.endswith(".txt"):
            regions.append(Region(os.path.join(src, name)))
    if not regions:
        raise SourceError(f"no region files in {src}")
    return regions


class World:
    def __init__(self, regions):
        self.regions = regions
        self.grid = [[None] * MAP_W for _ in range(MAP_H)]
        self.area = [[None] * MAP_W for _ in range(MAP_H)]
        for r in regions:
            if r.x < 0 or r.y < 0 or r.x + r.w > MAP_W or r.y + r.h > MAP_H:
                fail(r.path, 1, "the region leaves the map")
            for dy, (row, number) in enumerate(r.rows):
                for dx, ch in enumerate(row):
                    X, Y = r.x + dx, r.y + dy
                    if self.grid[Y][X] is not None:
                        fail(r.path, number, f"tile ({X}, {Y}) is also in another region")
                    if not ch.isprintable() or ch.isspace():
                        fail(r.path, number, f"'{ch}' at ({X}, {Y}) is not a tile or a marker")
                    self.grid[Y][X] = ch
                    self.area[Y][X] = AREAS[r.area]
        for Y in range(MAP_H):
            for X in range(MAP_W):
                if self.grid[Y][X] is None:
                    raise SourceError(f"tile ({X}, {Y}) lies in no region")

    def char(self, x, y):
        if 0 <= x < MAP_W and 0 <= y < MAP_H:
            return self.grid[y][x]
        return WALL

    def solid(self, x, y):
        return self.char(x, y) in SOLID_CHARS

    def wallish(self, x, y):
        return self.char(x, y) in (WALL, DAMAGED)

    def gid(self, x, y):
        ch = self.grid[y][x]
        area = self.area[y][x]
        if ch == WALL:
            mask = 0
            for bit, dx, dy in ts.NEIGHBOURS:
                if self.wallish(x + dx, y + dy):
                    mask |= bit
            variant = (x * 7 + y * 13) % 5 == 0
            return ts.wall_gid(area, mask, variant)
        if ch == DAMAGED:
            return ts.damaged_gid(area, not self.solid(x, y - 1), not self.solid(x + 1, y),
                                  not self.solid(x, y + 1), not self.solid(x - 1, y))
        if ch in PROP_CHARS:
            return ts.prop_gid(area, PROP_CHARS[ch])
        if ch == PILLAR:
            up, down = self.char(x, y - 1) == PILLAR, self.char(x, y + 1) == PILLAR
            name = "pillar_shaft" if up and down else "pillar_top" if down else "pillar_foot" if up else "pillar_shaft"
            return ts.prop_gid(area, name)
        if ch in DECOR_CHARS:
            name = DECOR_CHARS[ch]
            if name in ("chain", "vine") and self.char(x, y + 1) != ch:
                name += "_end"
            elif name == "cobweb":
                name = "cobweb_left" if self.solid(x - 1, y) else "cobweb_right"
            return ts.decoration_gid(area, name)
        return 0

    def exposed(self, x, y):
        """Whether a tile touches open space, now or once breakable walls
        beside it are smashed."""
        for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
            nx, ny = x + dx, y + dy
            if 0 <= nx < MAP_W and 0 <= ny < MAP_H and (not self.solid(nx, ny) or self.char(nx, ny) == DAMAGED):
                return True
        return False

    def layers(self):
        drawn = [[self.gid(x, y) for x in range(MAP_W)] for y in range(MAP_H)]
        walls = [[drawn[y][x] if self.solid(x, y) and self.exposed(x, y) else 0 for x in range(MAP_W)]
                 for y in range(MAP_H)]
        return walls, drawn


def surface_angle(world, x, y):
    for angle, dx, dy in ((0, 0, 1), (180, 0, -1), (90, -1, 0), (-90, 1, 0)):
        if world.solid(x + dx, y + dy):
            return angle
    return None


def build_objects(world):
    objects, design = [], []
    seen_ids = {}
    for r in world.regions:
        places = {}
        for dy, (row, number) in enumerate(r.rows):
            for dx, ch in enumerate(row):
                if ch not in LEGEND or ch == DAMAGED:
                    places.setdefault(ch, []).append((r.x + dx, r.y + dy, number))
        declared = set()
        for marker, kind, name, props, special, ids, number in r.objects:
            if marker in declared:
                fail(r.path, number, f"marker '{marker}' is declared twice")
            declared.add(marker)
            tiles = places.get(marker, [])
            if not tiles:
                fail(r.path, number, f"marker '{marker}' is not in the picture")
            subtype = name if kind == "Enemy" else kind
            if ids == "pos":
                if subtype not in POSITION_IDS:
                    fail(r.path, number, "id=pos is only for Breakable and Spikes objects")
                id_list = [POSITION_IDS[subtype] + y * MAP_W + x for x, y, _ in tiles]
            else:
                try:
                    id_list = [int(v) for v in ids.split(",")]
                except ValueError:
                    fail(r.path, number, f"bad id list '{ids}'")
                if len(id_list) != len(tiles):
                    fail(r.path, number, f"{len(id_list)} ids for {len(tiles)} tiles of marker '{marker}'")
            for (x, y, _), oid in zip(tiles, id_list):
                if oid in seen_ids:
                    fail(r.path, number, f"id {oid} is also used at {seen_ids[oid]}")
                seen_ids[oid] = f"{os.path.basename(r.path)}:{number}"
                dx, dy = special.get("at", (0, 0))
                w, h = special.get("size", (0, 0))
                obj_props = list(props)
                if (kind in SURFACE_TYPES or (kind == "Enemy" and name in SURFACE_ENEMIES)) and \
                        not any(k == "angle" for k, _ in obj_props):
                    angle = surface_angle(world, x, y)
                    if angle is None:
                        fail(r.path, number, f"{kind} {name} at ({x}, {y}) stands on no wall; give it an angle")
                    if angle != 0:
                        obj_props.append(("angle", str(angle)))
                record = (oid, name, kind, x * TILE + dx, y * TILE + dy, w, h, obj_props)
                (design if kind in DESIGN_TYPES else objects).append(record)
        for ch in places:
            if ch not in declared and ch != DAMAGED:
                fail(r.path, places[ch][0][2], f"marker '{ch}' has no object line")
        if DAMAGED in places and DAMAGED not in declared:
            fail(r.path, places[DAMAGED][0][2], "damaged tiles '%' without a Breakable line")
    objects.sort(key=lambda o: o[0])
    design.sort(key=lambda o: o[0])
    return objects, design


def xml_text(value):
    return (str(value).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace("\"", "&quot;"))


def csv_layer(grid):
    lines = []
    for y, row in enumerate(grid):
        text = ",".join(str(v) for v in row)
        lines.append(text + ("," if y < len(grid) - 1 else ""))
    return "\n".join(lines)


def object_xml(record):
    oid, name, kind, x, y, w, h, props = record
    attrs = f'id="{oid}"'
    if name:
        attrs += f' name="{xml_text(name)}"'
    attrs += f' type="{xml_text(kind)}" x="{x}" y="{y}"'
    if w or h:
        attrs += f' width="{w}" height="{h}"'
    if not props:
        return f"  <object {attrs}/>"
    out = [f"  <object {attrs}>", "   <properties>"]
    for key, value in props:
        out.append(f'    <property name="{xml_text(key)}" value="{xml_text(value)}"/>')
    out += ["   </properties>", "  </object>"]
    return "\n".join(out)


def write_tmx(world):
    walls, drawn = world.layers()
    objects, design = build_objects(world)
    regions = []
    for i, r in enumerate(sorted(world.regions, key=lambda r: (r.y, r.x))):
        regions.append((90000 + i, r.area, "Boundary", r.x * TILE, r.y * TILE, r.w * TILE, r.h * TILE,
                        [("room", r.room)]))
    all_ids = [o[0] for o in objects + design + regions]
    if len(set(all_ids)) != len(all_ids):
        raise SourceError("a region id collides with an object id (region ids are 90000 and up)")
    next_id = max(all_ids) + 1
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
           f'width="{MAP_W}" height="{MAP_H}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" '
           f'nextlayerid="6" nextobjectid="{next_id}">',
           " <properties>",
           f'  <property name="player_x" value="{START[0]}"/>',
           f'  <property name="player_y" value="{START[1]}"/>',
           " </properties>",
           f' <tileset firstgid="{ts.FIRSTGID}" name="tileset3" tilewidth="{TILE}" tileheight="{TILE}" '
           f'tilecount="{ts.TILE_COUNT}" columns="{ts.COLUMNS}">',
           f'  <image source="../images/tileset3.png" width="{ts.WIDTH_PX}" height="{ts.HEIGHT_PX}"/>',
           " </tileset>",
           f' <layer id="1" name="WALLS" width="{MAP_W}" height="{MAP_H}" visible="0">',
           '  <data encoding="csv">', csv_layer(walls), "</data>", " </layer>",
           f' <layer id="2" name="Breakable" width="{MAP_W}" height="{MAP_H}">',
           '  <data encoding="csv">', csv_layer(drawn), "</data>", " </layer>",
           ' <objectgroup id="3" name="Boundaries">']
    out += [object_xml(r) for r in regions]
    out.append(" </objectgroup>")
    out.append(' <objectgroup id="4" name="Objects">')
    out += [object_xml(o) for o in objects]
    out.append(" </objectgroup>")
    out.append(' <objectgroup id="5" name="Design" visible="0">')
    out += [object_xml(o) for o in design]
    out.append(" </objectgroup>")
    out.append("</map>")
    return ("\n".join(out) + "\n").encode("utf-8")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ROOT, help="repository root to write into (default: this checkout)")
    ap.add_argument("--check", action="store_true", help="compare with the committed map, write nothing")
    args = ap.parse_args()
    try:
        world = World(load_regions(os.path.join(ROOT, "tools", "map")))
        tmx = write_tmx(world)
    except SourceError as e:
        print(f"make_map: {e}", file=sys.stderr)
        return 2
    tmx_path = os.path.join(args.out, "assets", "data", "map.tmx")
    if args.check:
        try:
            with open(os.path.join(ROOT, "assets", "data", "map.tmx"), "rb") as f:
                committed = f.read()
        except OSError as e:
            print(f"make_map: {e}", file=sys.stderr)
            return 1
        if committed != tmx:
            print("make_map: assets/data/map.tmx is not what tools/map/ gives; run tools/make_map.py",
                  file=sys.stderr)
            return 1
        print("make_map: assets/data/map.tmx matches tools/map/")
        return 0
    os.makedirs(os.path.dirname(tmx_path), exist_ok=True)
    with open(tmx_path, "wb") as f:
        f.write(tmx)
    print("wrote", tmx_path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
