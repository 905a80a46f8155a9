"""The layout of the game's tileset `assets/images/tileset3.png`, shared by the
map generator (which picks a tile for every wall cell) and the tileset
painter (which draws each tile where this table says it sits).

The sheet is 16 columns by 30 rows of 8x8 tiles (128 x 240 pixels); a tile's
gid in the level file is row * 16 + column + 1 (the tileset's firstgid is 1).
It holds six blocks of five rows, one per area, in AREAS order. In a block
starting at row b:

- rows b..b+2, slots 0-47 read row by row: the 47 tiles of the area's wall
  for each shape of solid neighbours (BLOB_MASKS, ascending), then slot 47,
  a plain interior variant. Solid.
- row b+3, columns 0-15: damaged (cracked) wall; the column is the open
  sides N*1 + E*2 + S*4 + W*8. Solid.
- row b+4, columns 0-7: the solid props (PROPS). Solid.
- row b+4, columns 8-15: decoration drawn in front of the player
  (DECORATIONS). Not solid: never in the WALLS layer.
"""

COLUMNS = 16
ROWS = 30
TILE = 8
FIRSTGID = 1
TILE_COUNT = COLUMNS * ROWS  # 480
WIDTH_PX = COLUMNS * TILE    # 128
HEIGHT_PX = ROWS * TILE      # 240

AREAS = ["Dungeon", "Courtyard", "Entryway", "Archive", "Gallery", "Tribunal"]
BLOCK_ROWS = 5

# Neighbour bits of a wall cell's 8-neighbour mask.
N, NE, E, SE, S, SW, W, NW = 1, 2, 4, 8, 16, 32, 64, 128
# (bit, dx, dy) with y growing downwards.
NEIGHBOURS = [(N, 0, -1), (NE, 1, -1), (E, 1, 0), (SE, 1, 1),
              (S, 0, 1), (SW, -1, 1), (W, -1, 0), (NW, -1, -1)]
# A diagonal counts only when both sides next to it are solid.
_DIAGONAL_SIDES = {NE: (N, E), SE: (S, E), SW: (S, W), NW: (N, W)}

PROPS = ["grate", "glass", "plank", "pillar_top", "pillar_shaft",
         "pillar_foot", "lintel", "window_bars"]
DECORATIONS = ["chain", "chain_end", "cobweb_left", "cobweb_right", "vine",
               "vine_end", "banner", "rope"]
INTERIOR_SLOT = 47


def reduce_mask(mask):
    """Drops the diagonal bits whose two neighbouring sides are not both solid."""
    for diag, (a, b) in _DIAGONAL_SIDES.items():
        if mask & diag and not (mask & a and mask & b):
            mask &= ~diag
    return mask


def _blob_masks():
    return sorted({reduce_mask(m) for m in range(256)})


BLOB_MASKS = _blob_masks()
assert len(BLOB_MASKS) == 47
_SLOT_OF_MASK = {m: i for i, m in enumerate(BLOB_MASKS)}


def area_index(area):
    return AREAS.index(area)


def block_row(area):
    return area_index(area) * BLOCK_ROWS


def gid_at(row, column):
    return row * COLUMNS + column + FIRSTGID


def cell_of_gid(gid):
    """(row, column) of a gid of this tileset."""
    i = gid - FIRSTGID
    return divmod(i, COLUMNS)


def wall_slot(mask):
    """Slot 0-46 of the blob tile for an 8-neighbour mask (reduced first)."""
    return _SLOT_OF_MASK[reduce_mask(mask)]


def wall_gid(area, mask, interior_variant=False):
    """gid of the area's wall tile for its solid-neighbour mask; a fully
    surrounded cell may take the plain interior variant instead."""
    slot = INTERIOR_SLOT if interior_variant and reduce_mask(mask) == 255 else wall_slot(mask)
    return gid_at(block_row(area) + slot // COLUMNS, slot % COLUMNS)


def damaged_gid(area, open_n, open_e, open_s, open_w):
    column = (1 if open_n else 0) + (2 if open_e else 0) + (4 if open_s else 0) + (8 if open_w else 0)
    return gid_at(block_row(area) + 3, column)


def prop_gid(area, name):
    return gid_at(block_row(area) + 4, PROPS.index(name))


def decoration_gid(area, name):
    return gid_at(block_row(area) + 4, 8 + DECORATIONS.index(name))


def describe_gid(gid):
    """(area, kind, detail) of a gid: kind is "wall" (detail = slot),
    "damaged" (open-sides number), "prop" or "decoration" (its name)."""
    row, column = cell_of_gid(gid)
    if not (0 <= row < ROWS):
        raise ValueError(f"gid {gid} is outside the tileset's {TILE_COUNT} tiles")
    area = AREAS[row // BLOCK_ROWS]
    r = row % BLOCK_ROWS
    if r < 3:
        return area, "wall", r * COLUMNS + column
    if r == 3:
        return area, "damaged", column
    if column < 8:
        return area, "prop", PROPS[column]
    return area, "decoration", DECORATIONS[column - 8]


def is_solid_gid(gid):
    """Whether a tile of this gid is a wall for the crawler (decorations are not)."""
    return gid > 0 and describe_gid(gid)[1] != "decoration"
