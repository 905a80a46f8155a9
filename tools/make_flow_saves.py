"""Writes the data directory of the end-to-end window test of the game.

Usage: /usr/bin/python3 tools/make_flow_saves.py

Writes tests/data/game/flow/q3lun/quillbramble/ (the layout of the game's
storage folder under XDG_DATA_HOME):
  options_memory.sol  the options: slot 1 current, music and sound on
  player_data_1.sol   a game in progress in the dungeon: four items owned
                      (two boots among them, the area's map), three songs
                      found with the second playing, the player's region
                      explored and the rest of the area mapped
  player_data_2.sol   a won game (its end screen shows the lines of the
                      end screen's headless golden picture)
Slot 3 stays empty (the test imports slot 1's export into it).

The records are what the play state writes at a checkpoint: the same
fields, and the wall grid built from the level's WALLS layer as the play
state builds it (every column of the map, 0 for no wall, 1 for an unseen
wall, 4 for a mapped one). The text format is the game's save format:
records "o...g", maps with text keys "b...h", arrays "a...h" (runs of nulls "u<n>"), strings
"y<len>:<percent-encoded>" through a string table ("R<index>" for a repeat),
whole numbers -1..255 as "z"/"i<n>", other numbers "d<text>", "t"/"f"/"n".
The output is the same bytes on every run.
"""
import os
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAP = os.path.join(ROOT, "assets", "data", "map.tmx")
OUT = os.path.join(ROOT, "tests", "data", "game", "flow", "q3lun", "quillbramble")

UNRESERVED = set(b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!'()*-._")


class TextMap(dict):
    """A map with text keys (written "b...h"), as against a record."""


class Writer:
    """The game's save text of plain values (dict, list, str, int, float,
    bool, None); dict keys keep their order."""

    def __init__(self):
        self.out = []
        self.strings = {}

    def string(self, s):
        if s in self.strings:
            self.out.append("R%d" % self.strings[s])
            return
        self.strings[s] = len(self.strings)
        encoded = "".join(chr(b) if b in UNRESERVED else "%%%02X" % b for b in s.encode("utf-8"))
        self.out.append("y%d:%s" % (len(encoded), encoded))

    def number(self, v):
        if v == int(v) and -1 <= v <= 255:
            self.out.append("z" if v == 0 else "i%d" % int(v))
        elif isinstance(v, int):
            self.out.append("i%d" % v)
        else:
            self.out.append("d%.15g" % v)

    def nulls(self, count):
        if count == 1:
            self.out.append("n")
        elif count > 1:
            self.out.append("u%d" % count)

    def value(self, v):
        if v is None:
            self.out.append("n")
        elif v is True:
            self.out.append("t")
        elif v is False:
            self.out.append("f")
        elif isinstance(v, (int, float)):
            self.number(v)
        elif isinstance(v, str):
            self.string(v)
        elif isinstance(v, list):
            self.out.append("a")
            nulls = 0
            for item in v:
                if item is None:
                    nulls += 1
                    continue
                self.nulls(nulls)
                nulls = 0
                self.value(item)
            self.nulls(nulls)
            self.out.append("h")
        elif isinstance(v, TextMap):
            self.out.append("b")
            for key, item in v.items():
                self.string(key)
                self.value(item)
            self.out.append("h")
        elif isinstance(v, dict):
            self.out.append("o")
            for key, item in v.items():
                self.string(key)
                self.value(item)
            self.out.append("g")
        else:
            raise TypeError("cannot write %r" % (v,))

    def text(self):
        return "".join(self.out)


def save_text(value):
    writer = Writer()
    writer.value(value)
    return writer.text()


def read_level():
    """The WALLS layer as columns of booleans, the regions as (name, x, y,
    w, h) in pixels, and the objects as (type, name, x, y)."""
    root = ET.parse(MAP).getroot()
    width, height = int(root.get("width")), int(root.get("height"))
    walls = None
    for layer in root.iter("layer"):
        if layer.get("name") == "WALLS":
            ids = [int(v) for v in layer.find("data").text.replace("\n", "").split(",") if v.strip()]
            walls = [[ids[x + width * y] > 0 for y in range(height)] for x in range(width)]
    regions, objects = [], []
    for group in root.iter("objectgroup"):
        for o in group.iter("object"):
            box = (int(float(o.get("x"))), int(float(o.get("y"))))
            if group.get("name") == "Boundaries":
                regions.append((o.get("name"), box[0], box[1], int(float(o.get("width"))), int(float(o.get("height")))))
            elif group.get("name") == "Objects":
                objects.append((o.get("type"), o.get("name"), box[0], box[1]))
    return walls, regions, objects


def region_at(regions, x, y):
    for name, rx, ry, rw, rh in regions:
        if rx <= x < rx + rw and ry <= y < ry + rh:
            return name, rx, ry, rw, rh
    raise SystemExit("no region holds (%d, %d)" % (x, y))


def grid(walls, value):
    """The wall grid: value(x, y) for a wall, 0 elsewhere."""
    return [[value(x, y) if wall else 0 for y, wall in enumerate(column)] for x, column in enumerate(walls)]


def record(position, region, items, songs, song, solids, explored_share=None, **flags):
    """explored_share (per mille): the player's explored count is set to
    the least that shows that share of the level's walls; by default the
    count of explored cells."""
    x, y = position
    name, rx, ry = region[0], region[1], region[2]
    total = sum(1 for column in solids for v in column if v > 0)
    explored = sum(column.count(3) for column in solids)
    if explored_share is not None:
        explored = -(-explored_share * total // 1000)
        assert explored * 1000 // total == explored_share
    r = {
        "songs": songs,
        "escaped_dungeon": flags.get("escaped_dungeon", False),
        "items": items,
        "x": x,
        "y": y,
        "solids": solids,
        "showed_compass": flags.get("showed_compass", False),
        "stomped": flags.get("stomped", []),
        "song": song,
        "turn": 1,
        "explored": explored,
        "showed_exit": flags.get("showed_exit", False),
        "smashed": flags.get("smashed", []),
        "showed_map": flags.get("showed_map", False),
        "level": "%s_%d,%d" % (name, rx, ry),
        "angle": 0,
        "total_solids": total,
        "pushable": TextMap(),
        "clock": flags.get("clock", 0),
    }
    if flags.get("won"):
        r["won"] = True
    return r


def sol(fields):
    return save_text(fields)


def main():
    walls, regions, objects = read_level()
    checkpoints = [(x, y) for kind, _, x, y in objects if kind == "Checkpoint"]

    # A game in progress: at the checkpoint by the dungeon's first boots,
    # the region around it explored, the rest of the dungeon on the map.
    # The options screen shows what the headless golden picture of it shows
    # (tests/data/options/revealed.png) but for the map: the area
    # "Dungeon", 45.3% explored, track 2 "varnish and velvet" of three, the
    # same three item buttons owned.
    here = (864, 1272)
    assert here in checkpoints
    region = region_at(regions, *here)
    zone = region[0]
    zone_boxes = [r for r in regions if r[0] == zone]

    def in_box(box, tx, ty):
        _, rx, ry, rw, rh = box
        return rx <= tx * 8 < rx + rw and ry <= ty * 8 < ry + rh

    def progress(tx, ty):
        if in_box(region, tx, ty):
            return 3
        if any(in_box(b, tx, ty) for b in zone_boxes):
            return 2
        return 1

    playing = record(
        here, region,
        items=["Helpful Info", "JumpyBoots", zone + "Map", "SmashyBoots"],
        songs=["venom gland and liberty", "varnish and velvet", "rust and rainwater"],
        song="varnish and velvet",
        solids=grid(walls, progress), explored_share=453,
        clock=1234, showed_map=True, showed_exit=True)

    # A won game whose end screen shows the ten lines of its headless golden
    # picture (tests/data/game/popups/win.png): 57% explored, 71% mapped,
    # 2/8 boots, 1/10 music tracks, 1/6 compasses, 1/6 maps, 0 spikes,
    # 0 damaged blocks (the first 71% of the walls, column by column, are
    # on the map).
    start = next((x, y) for kind, _, x, y in objects if kind == "Player")
    total = sum(column.count(True) for column in walls)
    mapped = -(-71 * total // 100)
    order = {}
    for x, column in enumerate(walls):
        for y, wall in enumerate(column):
            if wall:
                order[(x, y)] = len(order)
    won = record(
        start, region_at(regions, *start),
        items=["dungeonMap", "dungeonCompass", "JumpyBoots", "SmashyBoots", "Front Door Key"],
        songs=["venom gland and liberty"], song="venom gland and liberty",
        solids=grid(walls, lambda tx, ty: 2 if order[(tx, ty)] < mapped else 1), explored_share=570,
        clock=9876, won=True, escaped_dungeon=True, showed_map=True, showed_compass=True, showed_exit=True)

    os.makedirs(OUT, exist_ok=True)
    files = {
        "options_memory.sol": {"save_slot": "player_data_1", "player_sprite": "small.png", "music": True,
                               "sound": True},
        "player_data_1.sol": {"player": save_text(playing)},
        "player_data_2.sol": {"player": save_text(won)},
    }
    for name, fields in files.items():
        with open(os.path.join(OUT, name), "w", encoding="ascii", newline="") as f:
            f.write(sol(fields))
    print("wrote", ", ".join(sorted(files)), "in", os.path.relpath(OUT, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
