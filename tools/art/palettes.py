"""Named colours of the game's pictures: the six areas' wall palettes and
accents, the creatures', the items' and the interface's.

Reserved meanings: red and white only on hazards; magenta and gold only on
collectibles. The backdrop of a room sits at 35-50 % of its wall brightness."""

from .canvas import rgb, scale

AREAS = {
    # area: wall light / mid / dark, then two accents
    "Dungeon": dict(light=rgb("#7C86A3"), mid=rgb("#4A5270"), dark=rgb("#262A3C"),
                    accent=rgb("#4F7A3A"), accent2=rgb("#E09A3C")),      # moss, torch
    "Archive": dict(light=rgb("#B08F63"), mid=rgb("#73563A"), dark=rgb("#3E2B1C"),
                    accent=rgb("#D8C8A0"), accent2=rgb("#8A2E2A")),      # parchment, bindings
    "Courtyard": dict(light=rgb("#BFC2B5"), mid=rgb("#7F8578"), dark=rgb("#474C45"),
                      accent=rgb("#4C8A3E"), accent2=rgb("#1C2648")),    # foliage, night sky
    "Entryway": dict(light=rgb("#E6DCCB"), mid=rgb("#B09C83"), dark=rgb("#5E3B2A"),
                     accent=rgb("#8E2F2F"), accent2=rgb("#C9A24A")),     # runner, brass
    "Gallery": dict(light=rgb("#9C7FB8"), mid=rgb("#634C80"), dark=rgb("#33264A"),
                    accent=rgb("#C8A848"), accent2=rgb("#9FB8D8")),      # gilt, window light
    "Tribunal": dict(light=rgb("#A3A3A8"), mid=rgb("#64646D"), dark=rgb("#34343C"),
                     accent=rgb("#6E1F26"), accent2=rgb("#D8CFB0")),     # oxblood, bone
}
ZONES = {"dungeon": "Dungeon", "courtyard": "Courtyard", "entryway": "Entryway",
         "archive": "Archive", "gallery": "Gallery", "tribunal": "Tribunal"}


def backdrop(area, level=0.42):
    """The room backdrop colours of an area: its wall mid and dark at
    `level` of their brightness (0.35-0.5)."""
    p = AREAS[area]
    return scale(p["mid"], level), scale(p["dark"], level)


INK = rgb("#12121A")          # outlines
SHADOW = rgb("#1C1C28")

# The wall-crawler (no red, white, magenta or gold).
CREATURE = dict(o=INK, b=rgb("#3FA37A"), l=rgb("#8FE0B0"), d=rgb("#23664C"),
                e=rgb("#0E1A16"), s=rgb("#CFF3DC"), f=rgb("#E8B88A"))
SHIELD = rgb("#6FD0EE")

# Hazards: red and white.
RED = rgb("#D8283A")
RED_DARK = rgb("#7E1422")
WHITE = rgb("#FFFFFF")
HAZARD_GREY = rgb("#8A8C96")

# Collectibles: magenta and gold.
MAGENTA = rgb("#D43CC8")
MAGENTA_DARK = rgb("#7A1E76")
GOLD = rgb("#F2C440")
GOLD_DARK = rgb("#A87818")

WOOD = rgb("#8A5A32")
WOOD_LIGHT = rgb("#B98250")
WOOD_DARK = rgb("#4E3018")
STONE = rgb("#8C8E98")
STONE_LIGHT = rgb("#B8BAC4")
STONE_DARK = rgb("#4A4C56")
IRON = rgb("#5A6070")
IRON_LIGHT = rgb("#9AA2B4")
BRASS = rgb("#C9A24A")
LEAF = rgb("#5FA040")
LEAF_DARK = rgb("#2E6028")
FLAME = rgb("#F7A23A")
FLAME_CORE = rgb("#FFE27A")
GLOW = rgb("#FFF1B0")
SKY = rgb("#1C2648")
SKY_LIGHT = rgb("#2E3C6A")
STAR = rgb("#DDE6FF")
UI_DARK = rgb("#1A1A24")
UI_MID = rgb("#3A3C50")
UI_LIGHT = rgb("#C8CCE0")
UI_PALE = rgb("#E8ECF8")
CYAN = rgb("#6FD0EE")
