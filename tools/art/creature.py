"""The wall-crawler's sprite sheets and its aim indicator.

A sheet is 8 columns by 4 rows of 16 x 16 frames: walk 0-3, ready 4, wait 5,
jump 6, spin 7; row 0 faces right, row 1 is row 0 mirrored (facing left),
rows 2-3 are rows 0-1 inside the shield bubble. The creature stands on the
frame's middle 8 x 8 tile (pixels 4-11), its feet on pixel row 11, the
surface under it. Hats sit on the head and may rise above the tile.

Frame 6 is also the fall of the opening scene, which always shows the plain
sheet whatever hat is chosen: it is a hatless curled tumble with motion
streaks on every sheet, so it reads as any of them falling."""

from . import canvas as C
from . import palettes as P

# 8 x 8 bodies; feet on the last row. o outline, b body, l light, d dark,
# e eye, s shine, f blush.
_HEAD = [
    "..oooo..",
    ".olslbo.",
    "olbbbeeo",
    "obbbbefo",
    "obbbbbbo",
    ".odddddo",
]
_LEGS = [
    [".o.o..o.", "o..o.o.."],
    ["..o.o.o.", ".o.o..o."],
    [".o..o.o.", "..o.o..o"],
    ["..o.o.o.", ".o.o..o."],
]
_READY = [
    "........",
    "..oooo..",
    ".olslbo.",
    "olbbbeeo",
    "obbbbefo",
    "obbbbbbo",
    "oddddddo",
    ".oo..oo.",
]
_WAIT = _HEAD[:2] + ["olbbboeo", "obbbbefo", "obbbbbbo", ".odddddo", ".o.o.o..", ".o.o.o.."]
_BALL = [
    "..oooo..",
    ".olsbbo.",
    "olbbbbdo",
    "obbeebdo",
    "obbbbbdo",
    "obbbbddo",
    ".odddoo.",
    "..oooo..",
]
_STREAKS = [(3, 0, 3), (7, 1, 2), (12, 0, 3)]   # x, top row, length above the tile

# Hats: (rows, palette, left x in the frame, top y); drawn over the head.
_HATS = {
    "baseball": (["..ooo...", ".obbbo..", "obbbbboo"], dict(o=P.INK, b=C.rgb("#3A62B8")), 4, 2),
    "bowler": (["..ooo..", ".obbbo.", ".obbbo.", "ooooooo"], dict(o=P.INK, b=C.rgb("#6A4A30")), 4, 1),
    "ears": (["o....o", "oo..oo", "obo.bo"], dict(o=P.INK, b=C.rgb("#3FA37A")), 5, 2),
    "glasses": ([".......", "ooooooo", ".o..o.o"], dict(o=P.INK), 5, 4),
    "ribbon": (["ooo.ooo", "obbobbo", "ooo.ooo"], dict(o=P.INK, b=C.rgb("#F08A3A")), 4, 2),
    "tophat": ([".ooooo.", ".obbbo.", ".obbbo.", ".ollll.", "ooooooo"],
               dict(o=P.INK, b=C.rgb("#2A2A36"), l=C.rgb("#6A7090")), 4, 0),
    "wizard": (["...o...", "..obo..", "..obso.", ".obbbo.", "ooooooo"],
               dict(o=P.INK, b=C.rgb("#5040A0"), s=C.rgb("#9FD0FF")), 4, 0),
}
SHEETS = ["small", "small_baseball", "small_bowler", "small_ears", "small_glasses",
          "small_ribbon", "small_tophat", "small_wizard"]


def _body(rows_top, legs=None):
    rows = list(rows_top) + (legs or [])
    return C.from_grid(rows, P.CREATURE)


def _frames():
    """The eight facing-right poses: (16 x 16 image, head shift in y, hat allowed)."""
    out = []
    for legs in _LEGS:
        f = C.new(16, 16)
        C.paste(f, _body(_HEAD, legs), 4, 4)
        out.append((f, 0, True))
    f = C.new(16, 16)
    C.paste(f, _body(_READY), 4, 4)
    out.append((f, 1, True))
    f = C.new(16, 16)
    C.paste(f, _body(_WAIT), 4, 4)
    out.append((f, 0, True))
    f = C.new(16, 16)                       # tumble / fall: never a hat
    C.paste(f, _body(_BALL), 4, 4)
    for x, top, n in _STREAKS:
        for y in range(top, top + n):
            C.put(f, x, y, P.CREATURE["l"])
    out.append((f, 0, False))
    f = C.new(16, 16)                       # spin: the ball turned, with swirl marks
    C.paste(f, C.turn(_body(_BALL), 1), 4, 4)
    for x, y in ((2, 5), (2, 6), (13, 9), (13, 10), (6, 2), (9, 13)):
        C.put(f, x, y, P.CREATURE["l"])
    out.append((f, 0, True))
    return out


def _with_hat(frame, hat, dy):
    if hat is None:
        return frame
    rows, pal, x, y = _HATS[hat]
    f = frame.copy()
    C.grid(f, x, y + dy, rows, pal)
    return f


def _shielded(frame):
    f = frame.copy()
    bubble = C.new(16, 16)
    C.ring(bubble, 7.5, 7.5, 7.6, P.SHIELD)
    px = f.load()
    for y in range(16):
        for x in range(16):
            if bubble.getpixel((x, y))[3] and px[x, y][3] == 0:
                px[x, y] = P.SHIELD
    return f


def player_sheet(name):
    hat = name[len("small_"):] if name.startswith("small_") else None
    right = []
    for f, dy, hat_ok in _frames():
        right.append(_with_hat(f, hat if hat_ok else None, dy))
    left = [C.flip_h(f) for f in right]
    rows = right + left + [_shielded(f) for f in right] + [_shielded(f) for f in left]
    return C.strip(rows, 8)


def indicator():
    """40 x 8 frames: jumps of 5, 4, 3, 2, 1 tiles, the gravity hop and "nope";
    frames 7-13 the same for the other sense (mirrored across the aim line).
    Pixels 0-7 lie on the player's tile."""
    dot, edge = P.CYAN, C.rgb("#205A70")

    def arrow(tiles):
        f = C.new(40, 8)
        end = 8 * tiles - 1
        for x in range(9, end - 2, 2):
            C.put(f, x, 3, dot)
            C.put(f, x, 4, dot)
        for i in range(3):                  # head
            C.put(f, end - i, 3 - i, dot)
            C.put(f, end - i, 4 + i, edge if i else dot)
        C.put(f, 8, 1, edge)                # sense tick at the take-off side
        C.put(f, 9, 1, edge)
        return f

    def gravity():
        f = C.new(40, 8)
        for x in range(9, 31):
            C.put(f, x, 1, dot)
        for x in range(11, 31, 2):
            C.put(f, x, 6, dot)
        for y in range(1, 7):
            C.put(f, 31, y, dot)
        for i in range(3):
            C.put(f, 9 + i, 6 - i, edge)
            C.put(f, 9 + i, 6 + i, edge)
        return f

    def nope():
        f = C.new(40, 8)
        for i in range(5):
            C.put(f, 10 + i, 1 + i, P.HAZARD_GREY)
            C.put(f, 14 - i, 1 + i, P.HAZARD_GREY)
        return f

    clockwise = [arrow(n) for n in (5, 4, 3, 2, 1)] + [gravity(), nope()]
    return C.strip(clockwise + [C.flip_v(f) for f in clockwise], 14)
