"""Compares the game window on the X display with a golden picture.

Usage: screen_golden.py <window x> <window y> <scale> <golden.png>
                        [--tolerance=N] [--see-through=RRGGBB] [mask ...]

The window's picture is taken from the display, reduced to game pixels
(one sample at the centre of each scale x scale block) and compared with
the golden picture exactly, outside the masks: each mask is "x,y,w,h" in
game pixels over something that animates. --tolerance=N lets each colour
channel differ by up to N (a golden drawn headless by the blitter, where
OpenGL rounds colours once, or a screen drawn over another that differs).
--see-through=RRGGBB skips the golden's pixels of that colour: a popup's
golden drawn alone shows its empty backdrop where the window shows the
screens beneath the popup. With QB_UPDATE_GOLDEN=1 the
picture is written as the new golden instead. On a mismatch the picture
taken is kept beside the golden as <name>.actual.png.
"""
import os
import sys

from PIL import Image, ImageGrab


def main():
    wx, wy, scale = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    golden = sys.argv[4]
    tolerance = 0
    backdrop = None
    masks = []
    for arg in sys.argv[5:]:
        if arg.startswith("--tolerance="):
            tolerance = int(arg.split("=", 1)[1])
        elif arg.startswith("--see-through="):
            v = int(arg.split("=", 1)[1], 16)
            backdrop = (v >> 16, (v >> 8) & 255, v & 255)
        else:
            masks.append(tuple(int(v) for v in arg.split(",")))
    width, height = 240, 135
    screen = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
    window = screen.crop((wx, wy, wx + width * scale, wy + height * scale))
    game = Image.new("RGB", (width, height))
    src, dst = window.load(), game.load()
    for y in range(height):
        for x in range(width):
            dst[x, y] = src[x * scale + scale // 2, y * scale + scale // 2]
    for mx, my, mw, mh in masks:
        for y in range(max(0, my), min(height, my + mh)):
            for x in range(max(0, mx), min(width, mx + mw)):
                dst[x, y] = (255, 0, 255)
    if os.environ.get("QB_UPDATE_GOLDEN") == "1":
        game.save(golden)
        print("golden written:", golden)
        return 0
    if not os.path.exists(golden):
        print("no golden picture:", golden)
        game.save(golden.replace(".png", ".actual.png"))
        return 1
    expected = Image.open(golden).convert("RGB")
    if expected.size != (width, height):
        print("%s is %dx%d, not %dx%d" % (golden, expected.size[0], expected.size[1], width, height))
        return 1
    exp = expected.load()
    for mx, my, mw, mh in masks:
        for y in range(max(0, my), min(height, my + mh)):
            for x in range(max(0, mx), min(width, mx + mw)):
                exp[x, y] = (255, 0, 255)

    def differs(a, b):
        if a == backdrop:
            return False
        return any(abs(p - q) > tolerance for p, q in zip(a, b))

    differing = [(x, y) for y in range(height) for x in range(width) if differs(exp[x, y], dst[x, y])]
    actual = golden.replace(".png", ".actual.png")
    if differing:
        game.save(actual)
        print("%d pixels differ from %s, first at %s" % (len(differing), golden, differing[0]))
        return 1
    # A match after a retry leaves no picture of the earlier mismatch.
    if os.path.exists(actual):
        os.remove(actual)
    return 0


if __name__ == "__main__":
    sys.exit(main())
