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
picture is written as the new golden instead.

A picture is compared once it holds still (game_picture.hold_still, over
the pixels compared), and taken again while it differs, for up to
WAIT_BOUND seconds: the screen may still be on its way (a switch of
screens, a popup opening) on a slow machine. On a mismatch at the end the
last picture taken is kept beside the golden as <name>.actual.png.
"""
import os
import sys
import time

from PIL import Image, ImageGrab

from game_picture import STILL_BOUND, hold_still, paint_masks, parse_mask

# How long the window may take to show the golden's screen.
WAIT_BOUND = 120.0
WIDTH, HEIGHT = 240, 135


def grab_game(wx, wy, scale, masks):
    screen = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
    window = screen.crop((wx, wy, wx + WIDTH * scale, wy + HEIGHT * scale))
    game = Image.new("RGB", (WIDTH, HEIGHT))
    src, dst = window.load(), game.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            dst[x, y] = src[x * scale + scale // 2, y * scale + scale // 2]
    paint_masks(game, masks)
    return game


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
            masks.append(parse_mask(arg))

    if os.environ.get("QB_UPDATE_GOLDEN") == "1":
        still = hold_still(lambda: grab_game(wx, wy, scale, masks), key=Image.Image.tobytes)
        if still is None:
            print("the picture did not hold still within %d s: no golden written" % STILL_BOUND)
            return 1
        still.save(golden)
        print("golden written:", golden)
        return 0
    actual = golden.replace(".png", ".actual.png")
    if not os.path.exists(golden):
        print("no golden picture:", golden)
        grab_game(wx, wy, scale, masks).save(actual)
        return 1
    expected = Image.open(golden).convert("RGB")
    if expected.size != (WIDTH, HEIGHT):
        print("%s is %dx%d, not %dx%d" % (golden, expected.size[0], expected.size[1], WIDTH, HEIGHT))
        return 1
    paint_masks(expected, masks)
    exp = expected.load()
    # The pixels compared: the golden's see-through backdrop shows whatever
    # lies beneath in the window, which may move.
    compared = [(x, y) for y in range(HEIGHT) for x in range(WIDTH) if exp[x, y] != backdrop]

    def grab():
        game = grab_game(wx, wy, scale, masks)
        px = game.load()
        return tuple(px[x, y] for x, y in compared), game

    deadline = time.monotonic() + WAIT_BOUND
    report = "the picture never held still"
    last = None
    while True:
        still = hold_still(grab, max(1.0, deadline - time.monotonic()), key=lambda result: result[0])
        if still is not None:
            pixels, last = still
            differing = [xy for xy, got in zip(compared, pixels)
                         if any(abs(p - q) > tolerance for p, q in zip(exp[xy], got))]
            if not differing:
                # A match after a retry leaves no picture of an earlier mismatch.
                if os.path.exists(actual):
                    os.remove(actual)
                return 0
            report = "%d pixels differ from %s, first at %s" % (len(differing), golden, differing[0])
        if time.monotonic() >= deadline:
            break
    (last if last is not None else grab()[1]).save(actual)
    print("%s (within %d s)" % (report, WAIT_BOUND))
    return 1


if __name__ == "__main__":
    sys.exit(main())
