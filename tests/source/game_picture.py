"""Reads the game's picture off the X display, in game pixels.

Usage: game_picture.py grab <out.png> <window x> <window y> <width> <height>
                            <game height> [--differs-from=<a.png>] [mask ...]
       game_picture.py compare <a.png> <b.png> [--at-most=N] [mask ...]

grab: the game (240 x <game height> game pixels) is drawn scaled into the
window as the game's scale mode places it: as large as fits with its own
shape, centred, whole device pixels; one sample is taken at the centre of
each game pixel (any scale from 3 up leaves it well inside the pixel). The
picture is taken once it holds still outside the masks (see hold_still)
and, with --differs-from, differs there from the picture given (the screen
has changed, say after a click); exit status 1 when that does not come
within STILL_BOUND seconds.
compare: the two pictures must be equal outside the masks ("x,y,w,h" in
game pixels, over something that animates), but for at most N pixels (the
edges of things placed on half pixels fall differently at another scale);
the number of differing pixels and the first is printed otherwise, with exit
status 1.
"""
import math
import os
import sys
import time

from PIL import Image, ImageGrab

GAME_WIDTH = 240
# How long a picture may take to hold still: a sanitizer build on a busy
# machine draws a few frames a second, and a switch of screens or of the
# window's size takes it seconds.
STILL_BOUND = 90.0
# The time between the two grabs that must be equal.
STILL_PAUSE = 0.5
MASK_COLOUR = (255, 0, 255)


def hold_still(grab, bound=STILL_BOUND, key=lambda result: result):
    """Calls grab() until two results in a row, STILL_PAUSE seconds apart,
    have equal keys (a picture still changing, such as a popup opening or a
    window being redrawn at its new size, is not taken); returns the second
    of them, or None when `bound` seconds pass first."""
    deadline = time.monotonic() + bound
    last = key(grab())
    while time.monotonic() < deadline:
        time.sleep(STILL_PAUSE)
        now = grab()
        now_key = key(now)
        if now_key == last:
            return now
        last = now_key
    return None


def parse_mask(arg):
    return tuple(int(v) for v in arg.split(","))


def paint_masks(image, masks):
    """Paints the masks ("x,y,w,h" boxes) over `image` in MASK_COLOUR."""
    pixels = image.load()
    for mx, my, mw, mh in masks:
        for y in range(max(0, my), min(image.height, my + mh)):
            for x in range(max(0, mx), min(image.width, mx + mw)):
                pixels[x, y] = MASK_COLOUR


def grab_once(wx, wy, ww, wh, game_height, masks):
    game_ratio = GAME_WIDTH / game_height
    if ww / wh < game_ratio:
        gw = ww
        gh = math.floor(gw / game_ratio)
    else:
        gh = wh
        gw = math.floor(gh * game_ratio)
    ox = math.ceil((ww - gw) * 0.5)
    oy = math.ceil((wh - gh) * 0.5)
    screen = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
    src = screen.load()
    game = Image.new("RGB", (GAME_WIDTH, game_height))
    dst = game.load()
    for y in range(game_height):
        for x in range(GAME_WIDTH):
            sx = wx + ox + int((x + 0.5) * gw / GAME_WIDTH)
            sy = wy + oy + int((y + 0.5) * gh / game_height)
            dst[x, y] = src[sx, sy] if 0 <= sx < screen.width and 0 <= sy < screen.height else (0, 0, 0)
    paint_masks(game, masks)
    return game


def grab(out, wx, wy, ww, wh, game_height, masks, differs_from=None):
    before = None
    if differs_from:
        before = Image.open(differs_from).convert("RGB")
        paint_masks(before, masks)
        before = before.tobytes()
    deadline = time.monotonic() + STILL_BOUND
    while True:
        still = hold_still(lambda: grab_once(wx, wy, ww, wh, game_height, masks),
                           max(1.0, deadline - time.monotonic()), key=Image.Image.tobytes)
        if still is not None and still.tobytes() != before:
            still.save(out)
            return 0
        if time.monotonic() >= deadline:
            break
    if still is None:
        print("the picture did not hold still within %d s" % STILL_BOUND)
    else:
        print("the picture stayed as in %s for %d s" % (differs_from, STILL_BOUND))
    return 1


def compare(a_path, b_path, masks, at_most):
    a = Image.open(a_path).convert("RGB")
    b = Image.open(b_path).convert("RGB")
    if a.size != b.size:
        print("%s is %dx%d, %s is %dx%d" % (a_path, *a.size, b_path, *b.size))
        return 1
    pa, pb = a.load(), b.load()

    def masked(x, y):
        return any(mx <= x < mx + mw and my <= y < my + mh for mx, my, mw, mh in masks)

    differing = [(x, y) for y in range(a.height) for x in range(a.width)
                 if not masked(x, y) and pa[x, y] != pb[x, y]]
    if len(differing) > at_most:
        print("%d pixels of %s differ from %s (at most %d may), first at %s"
              % (len(differing), b_path, a_path, at_most, differing[0]))
        return 1
    return 0


def main():
    if sys.argv[1] == "grab":
        out = sys.argv[2]
        wx, wy, ww, wh, game_height = (int(v) for v in sys.argv[3:8])
        differs_from = None
        masks = []
        for arg in sys.argv[8:]:
            if arg.startswith("--differs-from="):
                differs_from = arg.split("=", 1)[1]
            else:
                masks.append(parse_mask(arg))
        return grab(out, wx, wy, ww, wh, game_height, masks, differs_from)
    at_most = 0
    masks = []
    for arg in sys.argv[4:]:
        if arg.startswith("--at-most="):
            at_most = int(arg.split("=", 1)[1])
        else:
            masks.append(parse_mask(arg))
    return compare(sys.argv[2], sys.argv[3], masks, at_most)


if __name__ == "__main__":
    sys.exit(main())
