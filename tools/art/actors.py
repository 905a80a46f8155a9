"""The small sheets of the world's things, 8 x 8 frames unless named:
items, crates, hazards and enemies, lights, particles, the speech-bubble
caret, map icons and markers. Turned things stand on the frame's bottom
edge (their surface). Hazards are red and white; collectibles magenta and
gold."""

import math

from . import canvas as C
from . import palettes as P

K = P.INK
HZ = dict(o=K, r=P.RED, d=P.RED_DARK, w=P.WHITE, g=P.HAZARD_GREY)


def _f():
    return C.new(8, 8)


def present():
    """Idle 0-1 (a gift box that bobs), opening 2-11 (the lid flies, the
    box bursts into sparkles that fade)."""
    pal = dict(o=K, m=P.MAGENTA, n=P.MAGENTA_DARK, g=P.GOLD, h=P.GOLD_DARK)
    box = ["ogggggo", "onmgmno", "ommgmmo", "onmgmno", "ooooooo"]
    lid = ["ooooooo", "ommgmmo"]
    frames = []
    for bob in (0, 1):
        f = _f()
        C.grid(f, 0, 3, box, pal)
        C.grid(f, 0, 2 - bob, lid, pal)
        C.put(f, 3, 1 - bob, P.GOLD)
        frames.append(f)
    for k in range(10):
        f = _f()
        if k < 6:
            C.grid(f, 0, 3, box, pal)
            C.grid(f, 0, max(-2, 1 - k), lid, pal)
        r = k * 0.35
        for i in range(8):
            a = i * math.pi / 4 + k * 0.3
            x, y = 3 + math.cos(a) * (1 + r), 4 + math.sin(a) * (1 + r)
            if k < 9 or i % 2:
                C.put(f, int(round(x)), int(round(y)), P.GOLD if (i + k) % 2 else P.MAGENTA)
        frames.append(f)
    return C.strip(frames)


def checkpoint():
    """A little lantern post with a cyan pennant, standing on its surface."""
    return C.from_grid([
        "...oo...",
        "...occo.",
        "...occco",
        "...occo.",
        "...oo...",
        "...oi...",
        "...oi...",
        ".oooooo.",
    ], dict(o=K, c=P.CYAN, i=P.IRON_LIGHT))


def pushme():
    """0 crate, 1 NoCorner crate (iron-banded corners that refuse to turn)."""
    crate = [
        "oooooooo",
        "olllllho",
        "owhwwhwo",
        "owwhhwwo",
        "owwhhwwo",
        "owhwwhwo",
        "ohhhhhho",
        "oooooooo",
    ]
    pal = dict(o=K, l=P.WOOD_LIGHT, w=P.WOOD, h=P.WOOD_DARK)
    a = C.from_grid(crate, pal)
    b = C.from_grid(crate, pal)
    for x, y in ((1, 1), (2, 1), (1, 2), (6, 1), (5, 1), (6, 2), (1, 6), (1, 5), (2, 6), (6, 6), (5, 6), (6, 5)):
        C.put(b, x, y, P.IRON_LIGHT)
    return C.strip([a, b])


def spikes():
    return C.from_grid([
        "........",
        "...w....",
        "..wr..w.",
        "..rd.wr.",
        ".w.rdrd.",
        ".rd.rdd.",
        "rddrddd.",
        "gggggggg",
    ], HZ)


def spikes_small():
    return C.from_grid([
        "........",
        "........",
        "........",
        "........",
        ".w..w..w",
        "wrd.rdwr",
        "rddrddrd",
        "gggggggg",
    ], HZ)


def facer():
    body = [
        ".oooooo.",
        "orrrrrro",
        "orwwrwwo",
        "orwowowo",
        "orrrrrro",
        "orwwwwro",
        "odrrrrdo",
        ".oooooo.",
    ]
    b = list(body)
    b[3] = "orowowro"
    return C.strip([C.from_grid(body, HZ), C.from_grid(b, HZ)])


def slime():
    shapes = [
        ["........", "........", "..oooo..", ".orwwro.", "orwowrro", "orrrrrro", "oddddddo", ".oooooo."],
        ["........", "..oooo..", ".orwwro.", ".owowro.", "orrrrrro", "orrrrrro", "oddddddo", "oooooooo"],
        [".oooo...", "orwwro..", "owowrro.", "orrrrrro", "orrrrrro", ".orrrrro", "oddddddo", "oooooooo"],
        ["........", "..oooo..", ".orwwro.", ".owowro.", "orrrrrro", "orrrrrro", "oddddddo", "oooooooo"],
        ["........", "........", "........", ".oooooo.", "orwwwwro", "owowrrro", "oddddddo", "oooooooo"],
    ]
    return C.strip([C.from_grid(s, HZ) for s in shapes])


def bird():
    up = ["o.....o.", "ro...or.", ".roooor.", "..orwwo.", "..orrow.", "...odd..", "........", "........"]
    mid = ["........", "........", "oroooro.", ".orrwwo.", "..orrow.", "...odd..", "........", "........"]
    down = ["........", "........", "..oooo..", ".orrwwo.", "orrrrow.", "ro.odd..", "o.......", "........"]
    rest = ["........", "........", "...oooo.", "..orwwo.", ".orrrow.", ".orrrro.", "..o..o..", ".oo.oo.."]
    return C.strip([C.from_grid(s, HZ) for s in (up, mid, down, rest)])


def projectile():
    frames = []
    for k in range(4):
        f = _f()
        C.disc(f, 3.5, 3.5, 2.2, P.RED)
        C.rect(f, 3, 3, 2, 2, P.WHITE)
        dx, dy = [(1, 0), (1, 1), (0, 1), (-1, 1)][k]
        for s in (1, -1):
            C.put(f, 3 + s * 3 * dx + (1 if s > 0 else 0) * (dx == 0), 3 + s * 3 * dy, P.WHITE)
        frames.append(f)
    return C.strip(frames)


def surprise():
    """Idle 0 (a lump with a fuse), burst 1-6 (hurts on 1-3, then smoke)."""
    frames = [C.from_grid([
        "........", "........", "....o...", "...ogo..", "..oggro.", ".oggggo.", ".oggggo.", "oooooooo",
    ], dict(o=K, g=P.STONE_DARK, r=P.RED))]
    for k in range(6):
        f = _f()
        if k < 3:
            C.disc(f, 3.5, 4.5, 1.5 + k, P.RED)
            C.disc(f, 3.5, 4.5, 0.8 + k * 0.8, P.WHITE)
            for i in range(0, 8, 2 + k % 2):
                C.put(f, i, 7 - (i + k) % 3, P.WHITE)
        else:
            grey = [P.STONE_LIGHT, P.STONE, P.STONE_DARK][k - 3]
            for i in range(3):
                C.disc(f, 2 + i * 2, 5 - k + 3 - (i % 2), 1.2, grey)
        frames.append(f)
    return C.strip(frames)


def _shooter(eye):
    frames = []
    glow = [P.RED_DARK, P.RED, P.RED, P.WHITE]
    for k in range(5):
        f = C.from_grid([
            "........",
            "..oooo..",
            ".oiiiio.",
            "oiccccio",
            "oiccccio",
            "oiiiiiio",
            "ollllllo",
            "oooooooo",
        ], dict(o=K, i=P.IRON, c=P.STONE_DARK, l=P.IRON_LIGHT))
        if k < 4:
            C.rect(f, 3, 3, 2, 2, glow[k])
            if k >= 2:
                C.put(f, 2 if eye else 3, 3, P.WHITE)
        else:
            C.rect(f, 3, 3, 2, 2, K)
        if eye:
            C.put(f, 1, 4, P.RED if k < 4 else P.RED_DARK)
            C.put(f, 6, 4, P.RED if k < 4 else P.RED_DARK)
        frames.append(f)
    return C.strip(frames)


def spawner():
    return _shooter(False)


def aimer():
    return _shooter(True)


def light(flame=True):
    """A wall sconce; five frames: a flickering flame, or (without flame) a
    lamp whose glass glows in a slow pulse."""
    frames = []
    for k in range(5):
        f = _f()
        C.grid(f, 1, 5, ["o....o", "oiiiio", ".oooo."], dict(o=K, i=P.BRASS))
        if flame:
            h = [3, 4, 3, 2, 3][k]
            sway = [0, 1, 0, -1, 0][k]
            for j in range(h):
                C.put(f, 3 + (sway if j == h - 1 else 0), 4 - j, P.FLAME)
                C.put(f, 4, 4 - j, P.FLAME if j else P.FLAME_CORE)
            C.put(f, 3, 4, P.FLAME_CORE)
        else:
            tone = [P.GLOW, C.rgb("#E8DCA0"), C.rgb("#D8C888"), C.rgb("#E8DCA0"), P.GLOW][k]
            C.rect(f, 2, 2, 4, 3, tone)
            C.frame_rect(f, 2, 1, 4, 4, K)
            C.rect(f, 3, 2, 2, 3, tone)
        frames.append(f)
    return C.strip(frames)


def warning():
    return C.from_grid([
        "..oooo..", "..owwo..", "..orro..", "..orro..", "..orro..", "..oooo..", "..owwo..", "..oooo..",
    ], HZ)


def smoke():
    return C.from_grid([
        "..oooo..", ".owwwwo.", "owwrwwwo", "owrrrwwo", "owwrwwwo", ".owwwwo.", "..owo...", "...o....",
    ], HZ)


def fish_range():
    return C.from_grid([
        "........", "........", "........", "........", ".r....r.", ".rr..rr.", "..rrrr..", "oooooooo",
    ], HZ)


def smoke_grey():
    return C.from_grid([".a.", "aba", ".a."], dict(a=P.STONE, b=P.STONE_LIGHT))


def leaf():
    return C.from_grid(["..ll", ".lgl", "lgl.", "l..."], dict(l=P.LEAF, g=P.LEAF_DARK))


def caret():
    return C.from_grid(["ooooo", "opppo", ".opo.", "..o.."], dict(o=P.UI_DARK, p=P.UI_PALE))


def notes():
    pal = dict(o=K, n=C.rgb("#9FE0C0"))
    shapes = [
        ["....o...", "....on..", "....o.n.", "....o...", "..ooo...", ".onno...", ".onno...", "..oo...."],
        ["...o....", "...o....", "...o....", "...o....", ".ooo....", "onno....", "onno....", ".oo....."],
        ["..oooooo", "..o....o", "..o....o", "..o....o", "ooo..ooo", "nno.onno", "oo...oo.", "........"],
        ["...oooo.", "...o..o.", "...oooo.", "...o..o.", ".ooo.ooo", "onnoonno", ".oo..oo.", "........"],
    ]
    return C.strip([C.from_grid(s, pal) for s in shapes])


def level():
    """12 x 12: 0-3 a pulsing ring around the player's tile, 4-7 arrows up,
    right, down and left."""
    mark, edge = P.CYAN, C.rgb("#1A3A4A")
    frames = []
    for k in range(4):
        f = C.new(12, 12)
        C.ring(f, 5.5, 5.5, 2.5 + k * 0.9, mark, 1.0)
        C.rect(f, 5, 5, 2, 2, mark)
        frames.append(f)
    up = C.from_grid([
        "............", ".....oo.....", "....occo....", "...occcco...", "..occcccco..", ".oooccccooo.",
        "....occo....", "....occo....", "....occo....", "....occo....", "....oooo....", "............",
    ], dict(o=edge, c=mark))
    frames += [up, C.turn(up, 3), C.turn(up, 2), C.turn(up, 1)]
    return C.strip(frames)


def icons():
    """The map screen's stamps: (file, image)."""
    gold = dict(o=K, g=P.GOLD, m=P.MAGENTA, h=P.GOLD_DARK)
    return [
        ("present_icon", C.from_grid(["ogggo", "ommmo", "ggggg", "ommmo", "ooooo"], gold)),
        ("key_icon", C.from_grid([".ggg.", "gh.hg", ".ggg.", "..g..", "..gg.", "..g..", "..gg."], gold)),
        ("checkpoint_icon", C.from_grid(["ccc", "c.c", "ccc", ".i.", ".i."], dict(c=P.CYAN, i=P.IRON_LIGHT))),
        ("pushme_icon", C.from_grid(["www", "whw", "www"], dict(w=P.WOOD_LIGHT, h=P.WOOD_DARK))),
        ("breakable_icon", C.from_grid(["s"], dict(s=C.rgb("#9AD0FF")))),
        ("exit_icon", exit_icon()),
    ]


def exit_icon():
    """21 x 9: a door whose centre pixel is (10, 4), flanked by arrows."""
    f = C.new(21, 9)
    C.rect(f, 8, 0, 5, 9, P.WOOD_DARK)
    C.rect(f, 9, 1, 3, 8, P.WOOD_LIGHT)
    C.put(f, 10, 4, P.GOLD)
    for i in range(3):
        C.put(f, 2 + i, 4 - i, P.GOLD)
        C.put(f, 2 + i, 4 + i, P.GOLD)
        C.put(f, 18 - i, 4 - i, P.GOLD)
        C.put(f, 18 - i, 4 + i, P.GOLD)
    C.rect(f, 2, 4, 5, 1, P.GOLD)
    C.rect(f, 14, 4, 5, 1, P.GOLD)
    return f


def drag():
    """A four-way drag hint."""
    return C.from_grid([
        "....o....", "...ooo...", "....o....", ".o..o..o.", "ooooooooo", ".o..o..o.", "....o....",
        "...ooo...", "....o....",
    ], dict(o=P.UI_PALE))


def cursor_simple():
    """7 x 14, two frames: an upward pointer that bobs, drawn in the frame's
    lowest rows. The pause screen and the tutorials hang the frame's top 10
    rows above the bottom of the button it points at, so rows 0-9 lie over
    the button and its label: they stay clear, and the pointer stands under
    the button, its tip reaching at most the button's bottom edge."""
    arrow = ["..opo..", ".opppo.", "opppppo", "ooooooo"]
    frames = []
    for dy in (0, 1):
        f = C.new(7, 14)
        C.grid(f, 0, 9 + dy, arrow, dict(o=P.UI_DARK, p=P.UI_PALE))
        frames.append(f)
    return C.strip(frames)


def cursor(tone):
    """4 x 11, two frames: a wedge pointing right at the selected widget."""
    fill = {"muted": C.rgb("#8C90A8"), "bright": P.UI_PALE, "dark": P.UI_MID}[tone]
    rows = ["o...", "oo..", "opo.", "oppo", "oppp", "oppo", "opo.", "oo..", "o..."]
    frames = []
    for dx in (0, 1):
        f = C.new(4, 11)
        C.grid(f, 0, 1, [r[dx:] + "." * dx for r in rows] if dx else rows, dict(o=P.UI_DARK, p=fill))
        frames.append(f)
    return C.strip(frames)
