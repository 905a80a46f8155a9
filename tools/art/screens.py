"""Larger pictures: light beams, plants, the boots' overlays and the
tutorial panels, the menus' buttons and input hints, the vignettes, the
title card and the opening and closing scenes.

Full-screen pictures are 240 wide and work for game heights 111 to 180:
what matters sits in the middle 111 rows of a 180-row picture (or at the
top of the title card, whose lower rows only continue the ground)."""

import math
import os

from PIL import ImageDraw, ImageFont

from . import canvas as C
from . import creature
from . import palettes as P

K = P.INK
BOOTS = ["Jumpy", "Smashy", "Pushy", "Stompy", "Gravity", "Speedy", "SuperJumpy", "Sturdy"]
FONT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "fonts")


def beam():
    """8 x 40: window light falling straight, slanting left, slanting right
    (a dithered shaft of opaque pixels; the game fades the sprite)."""
    light = P.AREAS["Gallery"]["accent2"]
    frames = []
    for slope in (0, -1, 1):
        f = C.new(8, 40)
        for y in range(40):
            cx = 3.5 + slope * (y - 20) * 0.12
            for x in range(8):
                if abs(x - cx) <= 2 and (x + y) % 2 == 0:
                    C.put(f, x, y, light)
        frames.append(f)
    return C.strip(frames)


def _plant(w, h, index, front, large):
    """Back (leaves behind) or front (pot and near leaves) half of a plant."""
    f = C.new(w, h)
    r = C.rng(f"plant{w}{index}{front}")
    pot_w = 14 if large else 12
    pot_x = (w - pot_w) // 2
    if front:
        pot = [P.WOOD, C.rgb("#8A4A2E"), P.STONE, C.rgb("#3A6A8A")][index % 4]
        C.rect(f, pot_x, h - 10, pot_w, 10, pot)
        C.rect(f, pot_x - 1, h - 10, pot_w + 2, 2, C.scale(pot, 1.3))
        C.rect(f, pot_x, h - 1, pot_w, 1, C.scale(pot, 0.6))
    leaves = (P.LEAF, C.rgb("#7AC050")) if front else (P.LEAF_DARK, C.rgb("#3E7A30"))
    n = 5 + index + (3 if large else 0)
    for i in range(n):
        a = math.pi * (0.15 + 0.7 * (i + r.random() * 0.5) / n)
        length = (h - 14) * (0.55 + 0.4 * r.random())
        sx, sy = w / 2, h - 10
        for s in range(int(length)):
            x = sx - math.cos(a) * s
            y = sy - math.sin(a) * s + (s * s) * 0.004 * (1 if front else 0)
            C.put(f, int(x), int(y), leaves[s % 5 == 0])
            if s > 4 and s % 3 == 0:
                C.put(f, int(x) + (1 if math.cos(a) < 0 else -1), int(y), leaves[1])
    return f


def plants(large=False):
    w, h, n = (40, 48, 2) if large else (32, 40, 4)
    return (C.strip([_plant(w, h, i, False, large) for i in range(n)]),
            C.strip([_plant(w, h, i, True, large) for i in range(n)]))


def boot_icon(kind):
    """12 x 12 boot in the collectible colours, marked by its ability."""
    f = C.new(12, 12)
    C.grid(f, 2, 1, [
        "oooo....",
        "ommo....",
        "ommo....",
        "ommo....",
        "ommo....",
        "ommmooo.",
        "ommmmmmo",
        "ogggggggo"[:8],
        "oooooooo",
    ], dict(o=K, m=P.MAGENTA, g=P.GOLD))
    mark = {"Jumpy": [(0, 8), (0, 6), (1, 5)], "Smashy": [(10, 2), (11, 3), (10, 4)],
            "Pushy": [(10, 6), (11, 7), (10, 8)], "Stompy": [(3, 11), (6, 11), (9, 11)],
            "Gravity": [(0, 1), (0, 2), (1, 0)], "Speedy": [(0, 5), (0, 7), (0, 9)],
            "SuperJumpy": [(0, 8), (0, 6), (0, 4), (1, 3)], "Sturdy": [(9, 0), (10, 0), (11, 1), (11, 2)]}[kind]
    for x, y in mark:
        C.put(f, x, y, P.GOLD)
    return f


def _scene(w, h, seed):
    """A small dungeon room: dark backdrop, floor and a wall on the right."""
    from . import tiles
    img = C.new(w, h, P.backdrop("Dungeon")[1])
    for x in range(0, w, 8):
        img.paste(tiles.wall_tile("Dungeon", 0b11111111 & ~1, seed=x // 8 + seed), (x, h - 8))
    return img


def tutorial_overlay():
    """56 x 56 hint pictures laid in the world after a boots pickup: the boot
    and a sketch of what it does, in a dashed frame."""
    frames = []
    for i, kind in enumerate(BOOTS):
        f = C.new(56, 56)
        for k in range(0, 56, 4):
            for (x, y) in ((k, 0), (k + 1, 0), (k, 55), (k + 1, 55), (0, k), (0, k + 1), (55, k), (55, k + 1)):
                C.put(f, x, y, P.GOLD_DARK)
        C.paste(f, boot_icon(kind), 22, 4)
        _sketch(f, kind, 4, 20, 48, 32)
        frames.append(f)
    return C.strip(frames)


def _arrow(img, x0, y0, x1, y1, colour):
    C.line(img, x0, y0, x1, y1, colour)
    a = math.atan2(y1 - y0, x1 - x0)
    for da in (2.5, -2.5):
        C.line(img, x1, y1, int(round(x1 + 3 * math.cos(a + da))), int(round(y1 + 3 * math.sin(a + da))), colour)


def _creature(img, x, y, frame=0, turn=0):
    sheet = creature.player_sheet("small")
    f = sheet.crop((frame * 16, 0, frame * 16 + 16, 16))
    C.paste(img, C.turn(f, turn), x - 4, y - 4)


def _sketch(img, kind, x, y, w, h, step=0):
    """What an ability or a note is about, as a sketch on tiles in (x, y, w, h);
    `step` moves the scene on for the later panels of one tutorial."""
    ink = P.CYAN
    floor = y + h - 8
    C.rect(img, x, floor, w, 8, P.AREAS["Dungeon"]["mid"])
    C.rect(img, x, floor, w, 1, P.AREAS["Dungeon"]["light"])
    cx = x + 6 + step * 5
    if kind in ("Jumpy", "SuperJumpy", "Stop", "Direction"):
        C.rect(img, x, y, w, 4, P.AREAS["Dungeon"]["mid"])
        C.rect(img, x, y + 3, w, 1, P.AREAS["Dungeon"]["light"])
        _creature(img, cx, floor - 8, 4 if kind != "Stop" else 5)
        if kind == "Stop":
            C.grid(img, cx + 14, floor - 14, ["oooo", "oooo", "oooo", ".oo."], dict(o=ink))
        elif kind == "Direction":
            _arrow(img, cx + 12, floor - 4, cx + 28, floor - 4, ink)
            _arrow(img, cx + 28, floor - 10, cx + 12, floor - 10, P.GOLD_DARK)
        else:
            _arrow(img, cx + 4, floor - 9, cx + 4, y + 5, ink)
            if kind == "SuperJumpy":
                _arrow(img, cx + 8, floor - 9, cx + 8, y + 5, ink)
    elif kind == "Smashy":
        _creature(img, cx + 16, floor - 8, 6)
        for px, py in ((cx + 18, floor + 2), (cx + 20, floor + 4), (cx + 17, floor + 5)):
            C.put(img, px, py, K)
        _arrow(img, cx + 20, floor - 10, cx + 20, floor - 18, ink)
    elif kind == "Pushy":
        _creature(img, cx + 4, floor - 8, 0)
        from . import actors
        C.paste(img, actors.pushme().crop((0, 0, 8, 8)), cx + 12, floor - 8)
        _arrow(img, cx + 22, floor - 4, cx + 32, floor - 4, ink)
    elif kind == "Stompy":
        from . import actors
        C.paste(img, actors.spikes(), cx + 24, floor - 8)
        _creature(img, cx + 14, floor - 8, 4)
        _arrow(img, cx + 18, y + 2, cx + 18, floor - 12, ink)
    elif kind == "Gravity":
        _creature(img, cx + 4, floor - 8, 4)
        for t in range(0, 20):
            C.put(img, cx + 8 + int(8 * math.sin(t / 19 * math.pi)), floor - 10 - t, ink)
        _arrow(img, cx + 8, floor - 28, cx + 8, floor - 12, ink)
    elif kind == "Speedy":
        _creature(img, cx + 20, floor - 8, 1)
        for k in range(3):
            C.rect(img, cx + 4 + k * 2, floor - 6 + k * 2, 10, 1, ink)
    elif kind == "Sturdy":
        f = creature.player_sheet("small").crop((0, 32, 16, 48))    # shielded, frame 16
        C.paste(img, f, cx + 12, floor - 12)
        from . import actors
        C.paste(img, actors.projectile().crop((0, 0, 8, 8)), cx + 32, floor - 10)
    elif kind == "Cancel":
        _creature(img, cx + 10, floor - 8, 5)
        _arrow(img, cx + 28, floor - 20, cx + 28, floor - 10, ink)
    elif kind == "Info":
        C.grid(img, cx + 14, y + 2, [".oo.", "....", "ooo.", ".oo.", ".oo.", ".oo.", "oooo"], dict(o=ink))
    elif kind == "Map":
        C.rect(img, cx + 6, y + 2, 24, 16, C.rgb("#D8C8A0"))
        C.line(img, cx + 8, y + 14, cx + 26, y + 5, P.AREAS["Archive"]["mid"])
        C.put(img, cx + 26, y + 5, P.GOLD)
    elif kind == "Compass":
        C.ring(img, cx + 18, y + 10, 8, P.BRASS)
        _arrow(img, cx + 18, y + 14, cx + 18, y + 5, ink)
    elif kind == "Crates":
        from . import actors
        sheet = actors.pushme()
        C.paste(img, sheet.crop((0, 0, 8, 8)), cx + 4, floor - 8)
        C.paste(img, sheet.crop((8, 0, 16, 8)), cx + 16, floor - 8)
        C.paste(img, actors.spikes_small(), cx + 28, floor - 16)
        C.paste(img, sheet.crop((0, 0, 8, 8)), cx + 28, floor - 8)


# Tutorial panels: 64 x 48, 32 frames (the index is the frame).
TUTORIAL_FRAMES = (["Jumpy"] * 2 + ["Smashy"] * 2 + ["Pushy"] * 4 + ["Stompy"] * 2 + ["Gravity"] * 2 +
                   ["Speedy", "SuperJumpy"] + ["Sturdy"] * 2 + ["Stop"] + ["Direction"] * 3 + ["Cancel"] * 2 +
                   ["Direction", "Info"] + ["Direction"] * 5 + ["Crates", "Map", "Compass"])


def tutorials():
    frames = []
    for i, kind in enumerate(TUTORIAL_FRAMES):
        step = 0
        while i - step > 0 and TUTORIAL_FRAMES[i - step - 1] == kind:
            step += 1
        f = C.new(64, 48, P.UI_DARK)
        C.frame_rect(f, 0, 0, 64, 48, P.UI_MID)
        _sketch(f, kind, 2, 2, 60, 44, step)
        for k in range(step + 1):             # dots: which panel of its tutorial this is
            C.put(f, 58 - k * 2, 3, P.UI_LIGHT)
        frames.append(f)
    return C.strip(frames, 8)


def cancel():
    """24 x 32: normal up, hover up, normal down, hover down."""
    frames = []
    for down in (False, True):
        for hover in (False, True):
            f = C.new(24, 32)
            C.rect(f, 1, 1, 22, 30, P.UI_MID if not hover else C.rgb("#50546E"))
            C.frame_rect(f, 0, 0, 24, 32, P.UI_LIGHT if hover else K)
            a = C.new(24, 32)
            _arrow(a, 12, 24, 12, 8, P.UI_PALE)
            _arrow(a, 11, 24, 11, 8, P.UI_PALE)
            C.paste(f, C.flip_v(a) if down else a, 0, 0)
            frames.append(f)
    return C.strip(frames)


def _vignette(w, h, hole_w, hole_h, tint):
    """Clear in the middle, darkening outward in a few hard steps of alpha."""
    img = C.new(w, h)
    px = img.load()
    for y in range(h):
        for x in range(w):
            dx = max(0.0, abs(x + 0.5 - w / 2) - hole_w / 2) / (w / 2 - hole_w / 2)
            dy = max(0.0, abs(y + 0.5 - h / 2) - hole_h / 2) / (h / 2 - hole_h / 2)
            d = min(1.0, math.hypot(dx * 1.6, dy * 1.6))
            step = int(d * 5) / 5
            if step > 0:
                px[x, y] = tint[:3] + (int(255 * min(1.0, step * 1.15)),)
    return img


def frame_new():
    return _vignette(720, 360, 200, 90, C.rgb("#0A0A12"))


def goal_frame():
    return _vignette(720, 360, 180, 100, C.rgb("#06060C"))


def _text(img, xy, text, size, colour, font="Picory.ttf"):
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    d.text(xy, text, font=ImageFont.truetype(os.path.join(FONT_DIR, font), size), fill=colour)


def splash():
    """240 x 180 title card: the keep at night over the top 135 rows, a
    clear gap at x 13-33, y 84-103 where the creature stands on a ledge
    whose top is y 100; the ground continues below for taller screens."""
    img = C.new(240, 180, P.SKY)
    r = C.rng("splash")
    for _ in range(60):
        C.put(img, r.randrange(240), r.randrange(70), P.STAR if r.random() < 0.4 else P.SKY_LIGHT)
    keep = P.AREAS["Tribunal"]
    C.rect(img, 120, 30, 100, 80, keep["dark"])
    C.rect(img, 190, 10, 20, 100, keep["dark"])
    for x in range(120, 220, 8):
        C.rect(img, x, 26, 4, 4, keep["dark"])
    for x, y in ((140, 50), (160, 50), (196, 24), (140, 76), (176, 76)):
        C.rect(img, x, y, 3, 5, P.FLAME)
    wall = P.AREAS["Dungeon"]
    C.rect(img, 0, 100, 240, 80, wall["mid"])
    C.rect(img, 0, 100, 240, 1, wall["light"])
    for y in range(104, 180, 6):
        for x in range((y // 6 % 2) * 5, 240, 10):
            C.rect(img, x, y, 1, 5, wall["dark"])
        C.rect(img, 0, y + 5, 240, 1, wall["dark"])
    _text(img, (44, 56), "quillbramble", 16, P.UI_PALE)
    C.rect(img, 44, 74, 118, 1, P.CYAN)
    C.rect(img, 13, 84, 21, 20, C.CLEAR)
    return img


def goal_bg():
    """240 x 400 opening scene: a meadow under the stars with the ground at
    y 80 and a broken drain at x 186-202, its shaft going down to the
    keep's cellars."""
    img = C.new(240, 400, P.SKY)
    r = C.rng("goal_bg")
    for _ in range(50):
        C.put(img, r.randrange(240), r.randrange(70), P.STAR if r.random() < 0.4 else P.SKY_LIGHT)
    C.rect(img, 150, 40, 60, 40, P.AREAS["Tribunal"]["dark"])
    C.rect(img, 0, 80, 240, 320, C.rgb("#3A2E22"))
    for y in range(86, 400, 7):
        for _ in range(10):
            C.put(img, r.randrange(240), y + r.randrange(6), C.rgb("#4A3C2C"))
    C.rect(img, 0, 80, 240, 3, P.LEAF_DARK)
    C.rect(img, 186, 80, 17, 320, C.rgb("#141018"))
    C.rect(img, 184, 80, 2, 320, P.STONE_DARK)
    C.rect(img, 203, 80, 2, 320, P.STONE_DARK)
    return img


def goal_fg():
    """The opening scene's front: grass tufts and the drain's broken grate,
    drawn over the creature."""
    img = C.new(240, 400)
    r = C.rng("goal_fg")
    for x in range(0, 240, 3):
        if 182 <= x <= 206:
            continue
        for k in range(1 + r.randrange(3)):
            C.put(img, x + r.randrange(2), 79 - k, P.LEAF if k else P.LEAF_DARK)
    for x in (182, 184, 204):
        C.rect(img, x, 78, 2, 3, P.IRON)
    C.rect(img, 181, 80, 5, 1, P.IRON_LIGHT)
    C.rect(img, 203, 80, 4, 1, P.IRON_LIGHT)
    return img


def end():
    """64 x 16, tileable: the grass and soil outside the front door."""
    img = C.new(64, 16, C.rgb("#3A2E22"))
    r = C.rng("end")
    C.rect(img, 0, 0, 64, 3, P.LEAF_DARK)
    for x in range(0, 64, 2):
        C.put(img, x, r.randrange(3), P.LEAF)
    for _ in range(20):
        C.put(img, r.randrange(64), 4 + r.randrange(12), C.rgb("#4A3C2C"))
    return img


def mirror():
    """32 x 24 hand mirror on the hat chooser; the glass is half see-through."""
    img = C.new(32, 24)
    C.rect(img, 0, 0, 32, 24, P.WOOD_DARK)
    C.frame_rect(img, 1, 1, 30, 22, P.WOOD_LIGHT)
    px = img.load()
    for y in range(3, 21):
        for x in range(3, 29):
            px[x, y] = (160, 200, 230, 90 if (x + y) // 3 % 4 else 150)
    return img


def input_hint(device, action):
    """At most 9 x 9: the key or button for jump (Space / button A) or
    cancel (Down / button B). The tutorials put it in a caption's five
    blanks at a fixed x, where it must keep clear of the next word: the
    space bar, 8 wide, leaves the blank of one space (3 pixels) before
    "to" in both of its captions."""
    if device == "keyboard":
        w = 8 if action == "jump" else 9
        img = C.new(w, 9)
        C.rect(img, 0, 0, w, 9, P.UI_PALE)
        C.rect(img, 1, 1, w - 2, 6, P.UI_LIGHT)
        C.rect(img, 0, 8, w, 1, P.UI_MID)
        if action == "jump":
            C.grid(img, 1, 3, ["o....o", "oooooo"], dict(o=P.UI_DARK))
        else:
            # The down arrow: a shaft and a head of two slanting strokes
            # (a head drawn as a full bar read as a plus sign).
            C.grid(img, 2, 1, ["..o..", "..o..", "o.o.o", ".ooo.", "..o.."], dict(o=P.UI_DARK))
        return img
    img = C.new(9, 9)
    for cx, cy, which in ((4, 1, "Y"), (1, 4, "X"), (7, 4, "B"), (4, 7, "A")):
        C.disc(img, cx, cy, 1.3, P.UI_LIGHT if which == ("A" if action == "jump" else "B") else P.UI_MID)
    return img


def button_secondary():
    """24 x 24 nine-slice skin (corners 6, middle 12): a raised plate."""
    img = C.new(24, 24)
    C.rect(img, 1, 1, 22, 22, P.UI_MID)
    C.rect(img, 1, 0, 22, 1, K)
    C.rect(img, 1, 23, 22, 1, K)
    C.rect(img, 0, 1, 1, 22, K)
    C.rect(img, 23, 1, 1, 22, K)
    C.rect(img, 2, 1, 20, 1, P.UI_LIGHT)
    C.rect(img, 1, 2, 1, 20, P.UI_LIGHT)
    C.rect(img, 2, 22, 20, 1, P.UI_DARK)
    C.rect(img, 22, 2, 1, 20, P.UI_DARK)
    return img


# The switches' skins: 24 x 10, nine-slice 8, 1, 16, 9 (left cap with the
# lamp, a middle that stretches across, a right cap; the button is 10 high,
# so nothing stretches up or down). "on" is the toggled skin.
LAMP = {True: (C.rgb("#2E8A4E"), C.rgb("#5FE08A"), C.rgb("#D2FADF")),
        False: (K, C.rgb("#262834"), C.rgb("#3A3C4C"))}


def button_switch(on):
    """24 x 10 plate with a round lamp in its left cap: lit green when the
    switch is on, dark when it is off."""
    img = C.new(24, 10)
    C.rect(img, 1, 1, 22, 8, P.UI_MID)
    C.rect(img, 1, 0, 22, 1, K)
    C.rect(img, 1, 9, 22, 1, K)
    C.rect(img, 0, 1, 1, 8, K)
    C.rect(img, 23, 1, 1, 8, K)
    C.rect(img, 2, 1, 20, 1, P.UI_LIGHT)
    C.rect(img, 1, 2, 1, 6, P.UI_LIGHT)
    C.rect(img, 2, 8, 20, 1, P.UI_DARK)
    C.rect(img, 22, 2, 1, 6, P.UI_DARK)
    rim, lamp, shine = LAMP[on]
    C.grid(img, 3, 3, [".rr.", "rlsr", "rllr", ".rr."], dict(r=rim, l=lamp, s=shine))
    return img


# The pause screen's item buttons: one 12 x 12 icon per item, named after
# the file it is written to (assets/gfx/ui/items/<name>.png). The boots in
# the collectibles' magenta and gold with the mark of their ability; the
# notes as a slip of paper with a gold fold and the sign of their topic.
NOTE_SIGNS = {
    "note_stop": ["o.o", "o.o", "o.o", "o.o", "o.o"],
    "note_cancel": ["o...o", ".o.o.", "..o..", ".o.o.", "o...o"],
    "note_helpful_info": [".o.", "...", "oo.", ".o.", "ooo"],
    "note_pushable_types": ["ooooo", "o.o.o", "oo.oo", "o.o.o", "ooooo"],
    # Two opposite arrows, with the part's number in dots under them.
    "note_direction_1": ["...o.", "ooooo", "...o.", ".o...", "ooooo", ".o...", ".....", "..o.."],
    "note_direction_2": ["...o.", "ooooo", "...o.", ".o...", "ooooo", ".o...", ".....", ".o.o."],
    "note_direction_3": ["...o.", "ooooo", "...o.", ".o...", "ooooo", ".o...", ".....", "o.o.o"],
}


def item_icons():
    """(file name, picture) of every item button's icon, boots first, then
    the notes, in the order of the game's list."""
    out = [(kind.lower().replace("superjumpy", "super_jumpy") + "_boots", boot_icon(kind)) for kind in BOOTS]
    for name, sign in NOTE_SIGNS.items():
        f = C.new(12, 12)
        C.grid(f, 1, 0, [
            "ooooooo...",
            "oppppppo..",
            "oppppppgo.",
            "opppppppgo",
            "oppppppppo",
            "oppppppppo",
            "oppppppppo",
            "oppppppppo",
            "oppppppppo",
            "oppppppppo",
            "oppppppppo",
            "oooooooooo",
        ], dict(o=K, p=C.rgb("#E8DCC0"), g=P.GOLD))
        C.grid(f, 6 - len(sign[0]) // 2, 6 - (len(sign) + 1) // 2, sign, dict(o=P.UI_DARK))
        out.append((name, f))
    return out
