"""The scenery pictures of the map's Sprite objects (`decor_*.png`), clear
around the object. Each is a few plain shapes in the colours of the area
it furnishes; none uses red and white (hazards) or magenta (collectibles)."""

from . import canvas as C
from . import palettes as P

K = P.INK
BONE = C.rgb("#D8CFB0")
BRONZE, BRONZE_DARK, BRONZE_LIGHT = C.rgb("#9A6A2E"), C.rgb("#5A3A18"), C.rgb("#D09A50")
GILT, GILT_DARK = P.AREAS["Gallery"]["accent"], C.rgb("#7A6428")
WATER = C.rgb("#4A8AC8")


def chains():
    img = C.new(16, 24)
    for x, n in ((3, 5), (11, 4)):
        for i in range(n):
            C.frame_rect(img, x, i * 4, 2, 3, P.IRON_LIGHT)
            C.put(img, x, i * 4 + 3, P.IRON)
        C.grid(img, x - 1, n * 4, ["o..o", "oooo"], dict(o=P.IRON_LIGHT))
    return img


def cage():
    img = C.new(16, 24)
    C.rect(img, 7, 0, 2, 4, P.IRON)
    C.rect(img, 2, 4, 12, 2, P.IRON_LIGHT)
    for x in range(2, 14, 3):
        C.rect(img, x, 6, 1, 15, P.IRON)
    C.rect(img, 2, 21, 12, 2, P.IRON_LIGHT)
    C.rect(img, 6, 17, 3, 1, BONE)
    C.disc(img, 7, 15, 1.2, BONE)
    return img


def bones():
    img = C.new(16, 8)
    C.disc(img, 4, 4, 2.2, BONE)
    C.rect(img, 3, 4, 1, 1, K)
    C.rect(img, 5, 4, 1, 1, K)
    for x in range(7, 15):
        C.put(img, x, 6, BONE)
    C.rect(img, 7, 5, 1, 3, BONE)
    C.rect(img, 14, 5, 1, 3, BONE)
    C.line(img, 8, 2, 13, 4, BONE)
    C.rect(img, 0, 7, 16, 1, C.scale(BONE, 0.6))
    return img


def tomb():
    p = P.AREAS["Dungeon"]
    img = C.new(24, 16)
    C.rect(img, 1, 4, 22, 12, p["mid"])
    C.rect(img, 0, 2, 24, 3, p["light"])
    C.rect(img, 1, 15, 22, 1, p["dark"])
    C.frame_rect(img, 4, 7, 16, 6, p["dark"])
    C.rect(img, 11, 8, 2, 4, p["light"])
    C.rect(img, 9, 9, 6, 1, p["light"])
    return img


def cabinet():
    img = C.new(16, 24)
    C.rect(img, 0, 0, 16, 24, P.WOOD_DARK)
    C.rect(img, 1, 1, 14, 22, P.WOOD)
    for y in (2, 9, 16):
        C.rect(img, 2, y, 12, 6, P.WOOD_DARK)
        for x in range(2, 14, 2):
            C.rect(img, x, y + 1, 1, 5, [P.AREAS["Archive"]["accent"], P.AREAS["Archive"]["accent2"], P.WOOD_LIGHT][x % 3])
    C.rect(img, 0, 0, 16, 1, P.WOOD_LIGHT)
    return img


def books():
    img = C.new(16, 8)
    colours = [P.AREAS["Archive"]["accent2"], C.rgb("#3A5A8A"), C.rgb("#4A6A3A"), P.WOOD_LIGHT]
    for i, (w, c) in enumerate(zip((14, 12, 13, 10), colours)):
        C.rect(img, (16 - w) // 2, 6 - i * 2, w, 2, c)
        C.put(img, (16 - w) // 2 + 1, 6 - i * 2, P.AREAS["Archive"]["accent"])
    return img


def globe():
    img = C.new(12, 16)
    C.disc(img, 5.5, 5.5, 4.6, C.rgb("#3A6A9A"))
    C.rect(img, 3, 3, 3, 2, P.LEAF)
    C.rect(img, 6, 6, 3, 2, P.LEAF)
    C.ring(img, 5.5, 5.5, 5.6, P.BRASS)
    C.rect(img, 5, 11, 2, 3, P.WOOD_DARK)
    C.rect(img, 2, 14, 8, 2, P.WOOD)
    return img


def bench():
    img = C.new(24, 8)
    C.rect(img, 0, 2, 24, 2, P.WOOD_LIGHT)
    C.rect(img, 0, 4, 24, 1, P.WOOD_DARK)
    for x in (2, 20):
        C.rect(img, x, 5, 2, 3, P.WOOD_DARK)
    return img


def statue_fountain():
    p = P.AREAS["Courtyard"]
    img = C.new(24, 32)
    C.rect(img, 0, 24, 24, 8, p["mid"])
    C.rect(img, 0, 24, 24, 1, p["light"])
    C.rect(img, 2, 25, 20, 3, WATER)
    C.rect(img, 9, 12, 6, 12, p["mid"])
    C.rect(img, 9, 12, 1, 12, p["light"])
    C.disc(img, 11.5, 8, 3, p["light"])
    C.rect(img, 10, 3, 4, 2, p["mid"])
    for y in range(4, 24, 3):
        C.put(img, 7 - y // 8, y, WATER)
        C.put(img, 16 + y // 8, y, WATER)
    return img


def well_roof():
    img = C.new(32, 24)
    for i in range(10):
        C.rect(img, 15 - i - 1, i, 2 * i + 4, 1, P.WOOD if i % 3 else P.WOOD_DARK)
    C.rect(img, 3, 10, 2, 14, P.WOOD_DARK)
    C.rect(img, 27, 10, 2, 14, P.WOOD_DARK)
    C.rect(img, 5, 13, 22, 1, P.WOOD_LIGHT)
    C.rect(img, 15, 14, 1, 6, C.rgb("#B0905A"))
    C.rect(img, 14, 20, 3, 3, P.WOOD)
    return img


def lantern():
    img = C.new(8, 16)
    C.rect(img, 3, 0, 2, 4, P.IRON)
    C.rect(img, 1, 4, 6, 1, P.IRON_LIGHT)
    C.rect(img, 1, 5, 6, 7, P.IRON)
    C.rect(img, 2, 6, 4, 5, P.FLAME)
    C.rect(img, 3, 7, 2, 3, P.FLAME_CORE)
    C.rect(img, 1, 12, 6, 1, P.IRON_LIGHT)
    C.rect(img, 3, 13, 2, 1, P.IRON)
    return img


def chandelier():
    img = C.new(24, 16)
    C.rect(img, 11, 0, 2, 6, BRONZE_DARK)
    C.rect(img, 2, 10, 20, 2, BRONZE)
    C.line(img, 11, 6, 3, 10, BRONZE)
    C.line(img, 12, 6, 20, 10, BRONZE)
    for x in (2, 7, 12, 16, 21):
        C.rect(img, x, 7, 1, 3, C.rgb("#E8E0C8"))
        C.put(img, x, 6, P.FLAME)
        C.put(img, x, 5, P.FLAME_CORE)
    C.rect(img, 9, 12, 6, 2, BRONZE_DARK)
    return img


def portrait(which):
    img = C.new(16, 20)
    C.rect(img, 0, 0, 16, 20, GILT)
    C.frame_rect(img, 1, 1, 14, 18, GILT_DARK)
    back = {"a": C.rgb("#2E3A5A"), "b": C.rgb("#3A4A2A"), "c": C.rgb("#4A2A3A")}[which]
    C.rect(img, 2, 2, 12, 16, back)
    skin = C.rgb("#D8A888")
    if which == "a":          # a lord with a tall collar
        C.disc(img, 7.5, 8, 3, skin)
        C.rect(img, 4, 12, 8, 6, C.rgb("#1A1A24"))
        C.rect(img, 6, 11, 4, 2, P.UI_LIGHT)
    elif which == "b":        # a lady with a wide hat
        C.disc(img, 7.5, 9, 2.6, skin)
        C.rect(img, 3, 5, 10, 2, C.rgb("#5A3A6A"))
        C.rect(img, 5, 12, 6, 6, C.rgb("#6A4A8A"))
    else:                     # a hound
        C.rect(img, 4, 10, 8, 5, C.rgb("#8A6A4A"))
        C.disc(img, 10, 8, 2.2, C.rgb("#8A6A4A"))
        C.put(img, 11, 7, K)
        C.rect(img, 2, 15, 12, 3, C.rgb("#2A3A1A"))
    return img


def statue():
    p = P.AREAS["Gallery"]
    img = C.new(16, 32)
    stone, lit, shade = P.STONE, P.STONE_LIGHT, P.STONE_DARK
    C.rect(img, 2, 24, 12, 8, p["mid"])
    C.rect(img, 2, 24, 12, 1, p["light"])
    C.rect(img, 5, 9, 6, 15, stone)
    C.rect(img, 5, 9, 1, 15, lit)
    C.rect(img, 10, 9, 1, 15, shade)
    C.disc(img, 7.5, 5.5, 3, stone)
    C.put(img, 6, 4, lit)
    C.rect(img, 3, 10, 2, 7, stone)
    C.rect(img, 11, 8, 2, 4, stone)
    return img


def target():
    img = C.new(16, 16)
    for r, c in ((7.6, C.rgb("#E8D8A8")), (5.6, C.rgb("#3A5A8A")), (3.6, C.rgb("#E8D8A8")), (1.6, C.rgb("#C89A3A"))):
        C.disc(img, 7.5, 7.5, r, c)
    return img


def scales():
    img = C.new(16, 16)
    C.rect(img, 7, 1, 2, 13, BRONZE)
    C.rect(img, 4, 14, 8, 2, BRONZE_DARK)
    C.rect(img, 1, 3, 14, 1, BRONZE_LIGHT)
    for x in (1, 13):
        C.line(img, x + 1, 4, x, 9, BRONZE)
        C.line(img, x + 1, 4, x + 2, 9, BRONZE)
        C.rect(img, x - 1, 9, 5, 1, BRONZE_LIGHT)
        C.rect(img, x, 10, 3, 1, BRONZE)
    return img


def judge_chair():
    p = P.AREAS["Tribunal"]
    img = C.new(16, 24)
    C.rect(img, 2, 0, 12, 16, P.WOOD_DARK)
    C.rect(img, 4, 2, 8, 12, p["accent"])
    C.rect(img, 7, 0, 2, 2, BRONZE_LIGHT)
    C.rect(img, 0, 14, 16, 3, P.WOOD)
    C.rect(img, 0, 14, 16, 1, P.WOOD_LIGHT)
    C.rect(img, 1, 17, 2, 7, P.WOOD_DARK)
    C.rect(img, 13, 17, 2, 7, P.WOOD_DARK)
    return img


def bell():
    img = C.new(24, 24)
    C.rect(img, 10, 0, 4, 3, BRONZE_DARK)
    for y in range(3, 20):
        half = 4 + (y - 3) * 0.45 + (2 if y > 16 else 0)
        x0, x1 = int(12 - half), int(12 + half)
        C.rect(img, x0, y, x1 - x0, 1, BRONZE)
        C.put(img, x0 + 1, y, BRONZE_LIGHT)
        C.put(img, x1 - 1, y, BRONZE_DARK)
    C.rect(img, 2, 19, 20, 1, BRONZE_LIGHT)
    C.disc(img, 12, 21, 1.5, BRONZE_DARK)
    return img


def cask():
    img = C.new(16, 16)
    C.rect(img, 1, 2, 14, 13, P.WOOD)
    C.rect(img, 0, 4, 16, 9, P.WOOD)
    for x in (0, 15):
        C.rect(img, x, 4, 1, 9, P.WOOD_DARK)
    for y in (4, 12):
        C.rect(img, 0, y, 16, 1, P.IRON)
    for x in (4, 8, 12):
        C.rect(img, x, 2, 1, 13, P.WOOD_DARK)
    C.rect(img, 1, 2, 14, 1, P.WOOD_LIGHT)
    C.rect(img, 2, 15, 12, 1, P.WOOD_DARK)
    return img


def coat_rack():
    img = C.new(8, 24)
    C.rect(img, 3, 2, 2, 20, P.WOOD_DARK)
    C.rect(img, 0, 2, 8, 1, P.WOOD)
    C.put(img, 0, 3, P.WOOD)
    C.put(img, 7, 3, P.WOOD)
    C.rect(img, 1, 22, 6, 2, P.WOOD)
    C.rect(img, 4, 4, 3, 9, C.rgb("#3A4A6A"))
    return img


DECOR = {
    "chains": chains, "cage": cage, "bones": bones, "tomb": tomb, "cabinet": cabinet,
    "books": books, "globe": globe, "bench": bench, "statue_fountain": statue_fountain,
    "well_roof": well_roof, "lantern": lantern, "chandelier": chandelier,
    "portrait_a": lambda: portrait("a"), "portrait_b": lambda: portrait("b"),
    "portrait_c": lambda: portrait("c"), "statue": statue, "target": target, "scales": scales,
    "judge_chair": judge_chair, "bell": bell, "cask": cask, "coat_rack": coat_rack,
}
