#!/usr/bin/python3
"""Writes the small levels, placeholder pictures and test manifest of the
play-state tests (tests/data/play/).

  level.tmx    a 168 x 272 tile level (8-pixel tiles), start tile (4, 13):
               regions (the "Boundaries" layer, in this order)
                 caves     (0, 0)       256 x 128   the start region
                 caves     (256, 0)     256 x 128   its neighbour
                 dungeon   (1024, 2048) 256 x 128   overlap_left 2, overlap_down 1
                                                    (its bottom margin is below the map)
                 courtyard (1280, 0)    64 x 64     overlap_right 3 (past the map's right edge)
               "WALLS" and "Breakable": a floor (row 15) and a ceiling (row 0)
               across columns 0-63, walls at columns 0 and 63, a block of
               walls filling the dungeon's bottom row and the courtyard's
               last column; wall tiles have id 1, the others 0.
  edge.tmx     the same with the start tile (32, 4): the first column of the
               second region, one past the first region's last column.
  nostart.tmx  the same with the start tile (100, 100), in no region.
  hostile_region.tmx  level.tmx with a fifth region, caves (512, 0) 64 x 64
               (object id 5), whose overlap_right is 2147483647: a level
               the play state must refuse before it builds any region.
  objects.tmx  level.tmx with level objects (ids from 10): in the start
               region the player's start (48, 112), a "SpeedyBoots" item
               (96, 112), a checkpoint (160, 112), a breakable block
               (204, 116), a "Normal" pushable block (224, 112), the exit
               (240, 96, 8 x 16), a collectable marker, and two
               checkpoints at y -12 (16 pixels above the region's top,
               which lies half a tile inside its rectangle: built) and
               y -13 (17 pixels: not built), and the same pairs 16 and 17
               pixels past its right (x 268, 269) and bottom (y 140, 141)
               edges, further from the start than the checkpoint at 160 (a
               continued game is put on the nearest checkpoint), and two
               "Left" items 16 and 17 pixels past its left edge (x -12,
               -13); in the second region the
               "Front Door Key" item (300, 112).
  spawns.tmx   level.tmx with the creatures and scenery of the start region
               (ids from 20): two orbiters (one tuned, one on defaults), a
               bird, a hidden bomb, a face and a ghost, plants (small with
               frame 2, "large" with frame 1, "LARGE"), two beams, a decor
               picture and one without "asset", a lamp and a flameless one.
  badspawns.tmx  level.tmx with every creature and scenery kind again and
               again, every number property of a copy set to one bad value
               ("nan", "inf", "-inf", "1e999", "-1", "0", "x").
  replay.tmx   a small level of its own (64 x 16 tiles, one "caves" region
               (0, 0) 512 x 128, walls all round, start tile (6, 14)) for
               the input replay and the pictures of a new game: on the
               floor, left to right, the player's start (48, 112), the
               "Front Door Key" (80, 112), a checkpoint (224, 112), a Fish
               rising 48 pixels from (344, 112) in 1 s, and the exit
               (424, 104, 8 x 16); apart because a checkpoint's picture
               here is 96 pixels wide. It holds no other kind of object,
               so that what other levels gain does not change it.
  lifetime.tmx level.tmx with the objects that entering another region
               destroys while the state still holds them: in the start
               region a checkpoint (48, 112), the exit (160, 96, 8 x 16) and
               the "SpeedyBoots" tutorial overlay (64, 40); in the second
               region the fade zone of that overlay (320, 112) and the
               "SpeedyBoots" item (352, 112).
  map.png      the level picture: 21 x 3 blocks of 64 x 64 pixels, block
               (bx, by) filled with a colour made from its frame number, so
               that every block differs; the level is 21 blocks wide but
               the picture only 3 blocks high.
  tileset.png  two 8 x 8 wall tiles (the level's tile id 1 is the first):
               grey with a light top edge, then a darker grey.
  bg.png       a 16 x 16 checked pattern (every zone's background).
  frame.png    a 32 x 32 frame with a clear middle.
  cancel.png   4 frames of 24 x 32: normal up, hover up, normal down,
               hover down, each a different grey with a white cross.
  caret.png    a 5 x 4 downward triangle.
  icon.png     an 8 x 8 jump hint.
  leaf.png     a 2 x 2 green leaf.
  tall.png     3 frames of 8 x 40 (the beams).
  plant.png    4 frames of 32 x 40, plant_large.png 2 frames of 40 x 48.
  decor.png    a 6 x 5 picture (a decor Sprite's asset).
  manifest.json  the engine's built-in assets (from manifest/default.json),
               the game's asset ids for these files and for the actor
               fixtures, the engine's small built-in font under both game
               font ids, and a square wave sound for every sound.

Levels are base64 zlib data (level 9, fixed); pictures are fully opaque or
fully clear; every output is the same from run to run.

Usage: python3 tools/make_play_fixtures.py [--out ROOT]
"""

import base64
import json
import os
import struct
import zlib

from PIL import Image

import pngout

COLUMNS, ROWS = 168, 272
REGIONS = [
    ("caves", 0, 0, 256, 128, {}),
    ("caves", 256, 0, 256, 128, {}),
    ("dungeon", 1024, 2048, 256, 128, {"overlap_left": 2, "overlap_down": 1}),
    ("courtyard", 1280, 0, 64, 64, {"overlap_right": 3}),
]


def walls():
    cells = [[0] * COLUMNS for _ in range(ROWS)]
    for x in range(64):
        cells[15][x] = 1
        cells[0][x] = 1
    for y in range(16):
        cells[y][0] = 1
        cells[y][63] = 1
    for x in range(128, 160):
        cells[271][x] = 1
    for y in range(8):
        cells[y][167] = 1
    return cells


def packed(cells):
    raw = b"".join(struct.pack("<I", v) for row in cells for v in row)
    return base64.b64encode(zlib.compress(raw, 9)).decode("ascii")


OBJECTS = [
    # (id, type, name, x, y, width, height, properties)
    (10, "Player", "Player", 48, 112, 0, 0, {}),
    (11, "Item", "SpeedyBoots", 96, 112, 0, 0, {}),
    (12, "Checkpoint", "", 160, 112, 0, 0, {}),
    (13, "Breakable", "", 204, 116, 0, 0, {"sound": "brick"}),
    (14, "PushMe", "Normal", 224, 112, 0, 0, {}),
    (15, "Special", "Exit", 240, 96, 8, 16, {}),
    (16, "Collectable", "caves", 20, 20, 0, 0, {}),
    (17, "Checkpoint", "", 100, -12, 0, 0, {}),
    (18, "Checkpoint", "", 100, -13, 0, 0, {}),
    (19, "Item", "Front Door Key", 300, 112, 0, 0, {}),
    (20, "Item", "Left", -12, 10, 0, 0, {}),
    (21, "Item", "Left", -13, 10, 0, 0, {}),
    (22, "Checkpoint", "", 268, 60, 0, 0, {}),
    (23, "Checkpoint", "", 269, 60, 0, 0, {}),
    (24, "Checkpoint", "", 180, 140, 0, 0, {}),
    (25, "Checkpoint", "", 180, 141, 0, 0, {}),
]


def object_layer(objects):
    lines = []
    for oid, otype, name, x, y, w, h, props in objects:
        size = f' width="{w}" height="{h}"' if w or h else ""
        inner = "".join(f'<property name="{k}" value="{v}"/>' for k, v in props.items())
        body = f"><properties>{inner}</properties></object>" if props else "/>"
        lines.append(f'  <object id="{oid}" name="{name}" type="{otype}" x="{x}" y="{y}"{size}{body}')
    if not lines:
        return ' <objectgroup id="4" name="Objects"/>\n'
    return ' <objectgroup id="4" name="Objects">\n' + "\n".join(lines) + "\n </objectgroup>\n"


def level(start, level_objects=(), regions=REGIONS):
    data = packed(walls())
    objects = []
    for i, (name, x, y, w, h, props) in enumerate(regions, start=1):
        if props:
            inner = "".join(f'<property name="{k}" value="{v}"/>' for k, v in props.items())
            objects.append(f'  <object id="{i}" name="{name}" x="{x}" y="{y}" width="{w}" height="{h}">'
                           f'<properties>{inner}</properties></object>')
        else:
            objects.append(f'  <object id="{i}" name="{name}" x="{x}" y="{y}" width="{w}" height="{h}"/>')
    layers = "".join(
        f""" <layer id="{lid}" name="{name}" width="{COLUMNS}" height="{ROWS}">
  <data encoding="base64" compression="zlib">{data}</data>
 </layer>
""" for lid, name in ((1, "WALLS"), (2, "Breakable")))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="{COLUMNS}" height="{ROWS}" tilewidth="8" tileheight="8" infinite="0">
 <properties>
  <property name="player_x" value="{start[0]}"/>
  <property name="player_y" value="{start[1]}"/>
 </properties>
 <tileset firstgid="1" name="tiles" tilewidth="8" tileheight="8" tilecount="2" columns="2">
  <image source="tileset.png" width="16" height="8"/>
 </tileset>
{layers} <objectgroup id="3" name="Boundaries">
{chr(10).join(objects)}
 </objectgroup>
{object_layer(level_objects)}</map>
"""


REPLAY_COLUMNS, REPLAY_ROWS = 64, 16
REPLAY_OBJECTS = [
    (10, "Player", "Player", 48, 112, 0, 0, {}),
    (11, "Item", "Front Door Key", 80, 112, 0, 0, {}),
    (12, "Checkpoint", "", 224, 112, 0, 0, {}),
    (13, "Enemy", "Fish", 344, 112, 0, 0, {"angle": -90, "distance": 48, "duration": 1}),
    (14, "Special", "Exit", 424, 104, 8, 16, {}),
]


LIFETIME_OBJECTS = [
    (10, "Checkpoint", "", 48, 112, 0, 0, {}),
    (11, "Special", "Exit", 160, 96, 8, 16, {}),
    (12, "Overlay", "SpeedyBoots", 64, 40, 0, 0, {"frame": 0}),
    (13, "Fader", "SpeedyBoots", 320, 112, 0, 0, {}),
    (14, "Item", "SpeedyBoots", 352, 112, 0, 0, {}),
]


def replay_level():
    cells = [[0] * REPLAY_COLUMNS for _ in range(REPLAY_ROWS)]
    for x in range(REPLAY_COLUMNS):
        cells[0][x] = cells[REPLAY_ROWS - 1][x] = 1
    for y in range(REPLAY_ROWS):
        cells[y][0] = cells[y][REPLAY_COLUMNS - 1] = 1
    data = packed(cells)
    layers = "".join(
        f""" <layer id="{lid}" name="{name}" width="{REPLAY_COLUMNS}" height="{REPLAY_ROWS}">
  <data encoding="base64" compression="zlib">{data}</data>
 </layer>
""" for lid, name in ((1, "WALLS"), (2, "Breakable")))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="{REPLAY_COLUMNS}" height="{REPLAY_ROWS}" tilewidth="8" tileheight="8" infinite="0">
 <properties>
  <property name="player_x" value="6"/>
  <property name="player_y" value="14"/>
 </properties>
 <tileset firstgid="1" name="tiles" tilewidth="8" tileheight="8" tilecount="2" columns="2">
  <image source="tileset.png" width="16" height="8"/>
 </tileset>
{layers} <objectgroup id="3" name="Boundaries">
  <object id="1" name="caves" x="0" y="0" width="{REPLAY_COLUMNS * 8}" height="{REPLAY_ROWS * 8}"/>
 </objectgroup>
{object_layer(REPLAY_OBJECTS)}</map>
"""


def map_picture():
    img = Image.new("RGBA", (21 * 64, 3 * 64))
    for by in range(3):
        for bx in range(21):
            n = by * 21 + bx
            colour = ((n * 37) % 256, (n * 91 + 40) % 256, (n * 53 + 80) % 256, 255)
            img.paste(colour, (bx * 64, by * 64, bx * 64 + 64, by * 64 + 64))
    return img


def tileset():
    img = Image.new("RGBA", (16, 8), (140, 140, 150, 255))
    img.paste((90, 90, 100, 255), (8, 0, 16, 8))
    img.paste((200, 200, 210, 255), (0, 0, 8, 1))
    return img


def background():
    img = Image.new("RGBA", (16, 16), (30, 30, 60, 255))
    img.paste((50, 50, 90, 255), (0, 0, 8, 8))
    img.paste((50, 50, 90, 255), (8, 8, 16, 16))
    return img


def frame():
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 255))
    img.paste((0, 0, 0, 0), (4, 4, 28, 28))
    return img


def cancel():
    img = Image.new("RGBA", (96, 32), (0, 0, 0, 0))
    for f in range(4):
        grey = 60 + 50 * f
        img.paste((grey, grey, grey, 255), (f * 24, 0, f * 24 + 24, 32))
        for i in range(8, 16):
            img.putpixel((f * 24 + i, i + 4), (255, 255, 255, 255))
            img.putpixel((f * 24 + 23 - i, i + 4), (255, 255, 255, 255))
    return img


def caret():
    img = Image.new("RGBA", (5, 4), (0, 0, 0, 0))
    for y in range(3):
        for x in range(y, 5 - y):
            img.putpixel((x, y), (196, 34, 115, 255))
    return img


def icon():
    img = Image.new("RGBA", (8, 8), (255, 255, 255, 255))
    img.paste((0, 0, 0, 255), (2, 2, 6, 6))
    return img


def leaf():
    return Image.new("RGBA", (2, 2), (60, 160, 60, 255))


SOUNDS = ["select", "save", "new_zone", "surprise", "jump", "land", "push", "shield_down", "shield_up", "die",
          "pickup", "glass_break", "brick_break", "creak", "crunch"]


PLAYER_START = (10, "Player", "Player", 48, 112, 0, 0, {})

SPAWNS = [
    PLAYER_START,
    (20, "Enemy", "Orbiter", 64, 40, 0, 0, {"turnrate": 45, "speed": 16, "theta": 90}),
    (21, "Enemy", "Orbiter", 80, 40, 0, 0, {}),
    (22, "Enemy", "Bird", 96, 40, 0, 0, {"range": 40, "speed": 12}),
    (23, "Enemy", "Surprise", 112, 96, 0, 0, {"interval": 3, "delay": 0.5, "angle": 90}),
    (24, "Plant", "", 120, 72, 0, 0, {"frame": 2}),
    (25, "Plant", "", 140, 72, 0, 0, {"variant": "large", "frame": 1}),
    (26, "Plant", "", 160, 72, 0, 0, {"variant": "LARGE"}),
    (27, "Sprite", "Beam", 176, 8, 0, 0, {"frame": 1}),
    (28, "Sprite", "Beam", 184, 8, 0, 0, {}),
    (29, "Sprite", "decor", 192, 96, 0, 0, {"asset": "decor_bones"}),
    (30, "Sprite", "decor", 200, 96, 0, 0, {}),
    (31, "Light", "", 208, 16, 0, 0, {}),
    (32, "Light", "", 216, 16, 0, 0, {"noflame": "no"}),
    (33, "Enemy", "Face", 24, 64, 0, 0, {}),
    (34, "Enemy", "Ghost", 32, 64, 0, 0, {}),
]

BAD_VALUES = ["nan", "inf", "-inf", "1e999", "-1", "0", "x"]

# Every kind with the number properties it reads.
BAD_KINDS = [
    ("Enemy", "Orbiter", ["turnrate", "speed", "theta"]),
    ("Enemy", "Bird", ["range", "speed"]),
    ("Enemy", "Surprise", ["interval", "delay", "angle"]),
    ("Enemy", "Face", ["interval", "turn", "angle"]),
    ("Enemy", "Ghost", ["interval", "turn", "angle"]),
    ("Enemy", "Spikes", ["angle"]),
    ("Enemy", "Fish", ["angle", "duration", "delay", "distance"]),
    ("Enemy", "Projectile", ["angle"]),
    ("Enemy", "Spawner", ["count", "range", "interval", "wait", "angle"]),
    ("Enemy", "Spawner", ["count", "range", "interval", "wait", "angle", "variant=aimer"]),
    ("Enemy", "Spawner", ["count", "interval", "angle", "distance", "theta", "duration", "variant=bomber"]),
    ("Plant", "", ["frame"]),
    ("Plant", "", ["frame", "variant=large"]),
    ("Sprite", "Beam", ["frame"]),
    ("Overlay", "bad", ["frame"]),
    ("Light", "", []),
]


def bad_spawns():
    """The kinds of BAD_KINDS once per bad value, on a grid of 8-pixel steps
    in the start region above the floor, away from the player's start."""
    objects = [PLAYER_START]
    oid = 100
    for v, value in enumerate(BAD_VALUES):
        for k, (otype, name, props) in enumerate(BAD_KINDS):
            fixed = dict(p.split("=") for p in props if "=" in p)
            values = {p: value for p in props if "=" not in p}
            objects.append((oid, otype, name, 72 + 8 * k, 16 + 12 * v, 0, 0, {**values, **fixed}))
            oid += 1
    return objects


def strip(width, height, count):
    """`count` frames of width x height in one row, each a different grey."""
    img = Image.new("RGBA", (width * count, height), (0, 0, 0, 0))
    for f in range(count):
        grey = 80 + 40 * f
        img.paste((grey, grey, grey, 255), (f * width, 0, f * width + width, height))
    return img


def spawn_fixtures(out):
    """The levels and pictures of the creature and scenery tests."""
    for name, objects in (("spawns.tmx", SPAWNS), ("badspawns.tmx", bad_spawns())):
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(level((4, 13), objects))
    pngout.save(strip(8, 40, 3), os.path.join(out, "tall.png"))
    pngout.save(strip(32, 40, 4), os.path.join(out, "plant.png"))
    pngout.save(strip(40, 48, 2), os.path.join(out, "plant_large.png"))
    pngout.save(strip(6, 5, 1), os.path.join(out, "decor.png"))


def spawn_manifest_entries():
    """The game's ids of the creature and scenery pictures."""
    entries = []
    for picture in ("bird", "surprise", "light", "light_white"):
        entries.append({"id": f"assets/images/{picture}.png", "path": "actors/frames.png", "type": "IMAGE"})
    entries.append({"id": "assets/images/warning.png", "path": "actors/tile.png", "type": "IMAGE"})
    entries.append({"id": "assets/images/beam.png", "path": "play/tall.png", "type": "IMAGE"})
    for half in ("bg", "fg"):
        entries.append({"id": f"assets/images/plant_{half}.png", "path": "play/plant.png", "type": "IMAGE"})
        entries.append({"id": f"assets/images/plant_large_{half}.png", "path": "play/plant_large.png", "type": "IMAGE"})
    entries.append({"id": "assets/images/decor_bones.png", "path": "play/decor.png", "type": "IMAGE"})
    return entries


def manifest(root):
    # The engine's built-in assets, as the game's manifest lists them.
    with open(os.path.join(root, "manifest", "default.json"), encoding="utf-8") as f:
        builtin = [e for e in json.load(f)["assets"] if e["id"].startswith("pxl/")]
    entries = builtin + [
        {"id": "assets/images/small.png", "path": "actors/player.png", "type": "IMAGE"},
        {"id": "assets/images/small_wizard.png", "path": "actors/player.png", "type": "IMAGE"},
        {"id": "assets/images/indicator.png", "path": "actors/indicator.png", "type": "IMAGE"},
        {"id": "assets/images/smoke_grey.png", "path": "actors/smoke.png", "type": "IMAGE"},
        {"id": "assets/images/tileset3.png", "path": "play/tileset.png", "type": "IMAGE"},
        {"id": "assets/data/map.png", "path": "play/map.png", "type": "IMAGE"},
        {"id": "assets/images/frame_new.png", "path": "play/frame.png", "type": "IMAGE"},
        {"id": "assets/images/cancel.png", "path": "play/cancel.png", "type": "IMAGE"},
        {"id": "assets/images/caret.png", "path": "play/caret.png", "type": "IMAGE"},
        {"id": "assets/images/leaf.png", "path": "play/leaf.png", "type": "IMAGE"},
        {"id": "assets/gfx/ui/gamepad_jump.png", "path": "play/icon.png", "type": "IMAGE"},
        {"id": "assets/gfx/ui/keyboard_jump.png", "path": "play/icon.png", "type": "IMAGE"},
        {"id": "assets/images/tutorial_overlay.png", "path": "actors/player.png", "type": "IMAGE"},
        {"id": "assets/images/smoke.png", "path": "actors/smoke.png", "type": "IMAGE"},
    ]
    for picture in ("present", "pushme", "spikes", "spikes_small", "checkpoint", "facer", "slime", "fish_range",
                    "projectile", "spawner", "aimer"):
        entries.append({"id": f"assets/images/{picture}.png", "path": "actors/frames.png", "type": "IMAGE"})
    for zone in ("caves", "dungeon", "courtyard"):
        entries.append({"id": f"assets/images/bg_{zone}.png", "path": "play/bg.png", "type": "IMAGE"})
    for font in ("LittleLeague", "Picory"):
        entries.append({"id": f"assets/fonts/{font}.ttf", "type": "FONT", "className": "pxl/fonts/pxl_small.ttf"})
    entries.append({"id": "assets/sounds/hover.wav", "path": "platform/audio/square_mono.wav", "type": "SOUND"})
    for sound in SOUNDS:
        entries.append({"id": f"assets/sounds/{sound}.wav", "path": "platform/audio/square_mono.wav", "type": "SOUND"})
    for song in ("mothlight of freedom", "venom gland and liberty"):
        entries.append({"id": f"assets/music/{song}.ogg", "path": "platform/audio/song.ogg", "type": "MUSIC"})
    entries += spawn_manifest_entries()
    entries.append({"id": "assets/data/map.tmx", "path": "play/level.tmx", "type": "TEXT"})
    lines = ",\n".join("    " + json.dumps(e) for e in entries)
    return '{\n  "name": "default",\n  "rootPath": "../",\n  "assets": [\n' + lines + "\n  ]\n}\n"


def main():
    args = pngout.parser(__doc__).parse_args()
    out = os.path.join(args.out, "tests", "data", "play")
    os.makedirs(out, exist_ok=True)
    for name, start, objects in (("level.tmx", (4, 13), ()), ("edge.tmx", (32, 4), ()),
                                 ("nostart.tmx", (100, 100), ()), ("objects.tmx", (4, 13), OBJECTS)):
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(level(start, objects))
    with open(os.path.join(out, "hostile_region.tmx"), "w", encoding="utf-8", newline="\n") as f:
        f.write(level((4, 13), (), REGIONS + [("caves", 512, 0, 64, 64, {"overlap_right": 2147483647})]))
    spawn_fixtures(out)
    with open(os.path.join(out, "lifetime.tmx"), "w", encoding="utf-8", newline="\n") as f:
        f.write(level((4, 13), LIFETIME_OBJECTS))
    with open(os.path.join(out, "replay.tmx"), "w", encoding="utf-8", newline="\n") as f:
        f.write(replay_level())
    pngout.save(map_picture(), os.path.join(out, "map.png"))
    pngout.save(tileset(), os.path.join(out, "tileset.png"))
    pngout.save(background(), os.path.join(out, "bg.png"))
    pngout.save(frame(), os.path.join(out, "frame.png"))
    pngout.save(cancel(), os.path.join(out, "cancel.png"))
    pngout.save(caret(), os.path.join(out, "caret.png"))
    pngout.save(icon(), os.path.join(out, "icon.png"))
    pngout.save(leaf(), os.path.join(out, "leaf.png"))
    with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8", newline="\n") as f:
        f.write(manifest(args.out))


if __name__ == "__main__":
    main()
