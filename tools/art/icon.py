"""The game's desktop icon: the wall-crawler walking on a dungeon floor, in
a rounded dark tile, drawn on a 16 x 16 grid and enlarged by whole
multiples (never smoothed) to the sizes the desktop's icon theme asks for.

Installed as share/icons/hicolor/<size>x<size>/apps/quillbramble.png."""

from . import canvas as C
from . import creature
from . import palettes as P

SIZES = (16, 32, 48, 64, 128, 256)
_GRID = 16


def _base():
    wall = P.AREAS["Dungeon"]
    img = C.new(_GRID, _GRID)
    # The room behind: darker towards the top, light enough near the floor
    # for the crawler's ink outline to stand out.
    for y in range(1, 12):
        C.rect(img, 1, y, 14, 1, C.mix(wall["dark"], wall["mid"], y / 11))
    # The floor: a lit rim, then masonry with its joints.
    C.rect(img, 1, 12, 14, 1, wall["light"])
    C.rect(img, 1, 13, 14, 2, wall["mid"])
    for x in (4, 10):
        C.put(img, x, 13, wall["dark"])
    for x in (1, 7, 13):
        C.put(img, x, 14, wall["dark"])
    C.put(img, 12, 13, wall["accent"])            # moss in a joint
    # A torch glow high on the back wall.
    C.put(img, 2, 3, wall["accent2"])
    C.put(img, 2, 4, C.scale(wall["accent2"], 0.6))
    # The rounded ink border.
    C.frame_rect(img, 0, 0, _GRID, _GRID, P.INK)
    for x, y in ((0, 0), (_GRID - 1, 0), (0, _GRID - 1), (_GRID - 1, _GRID - 1)):
        img.putpixel((x, y), C.CLEAR)
    for x, y in ((1, 1), (_GRID - 2, 1), (1, _GRID - 2), (_GRID - 2, _GRID - 2)):
        img.putpixel((x, y), P.INK)
    # The crawler's first walking frame: its tile is the frame's middle, its
    # feet on the frame's row 11, so it stands on the floor's rim.
    walker = creature.player_sheet("small").crop((0, 0, 16, 16))
    C.paste(img, walker, 0, 0)
    return img


def icon(size):
    """The icon at `size` x `size` pixels (a whole multiple of 16)."""
    if size % _GRID:
        raise ValueError("icon sizes are whole multiples of %d" % _GRID)
    return _base().resize((size, size), 0)  # 0: nearest neighbour
