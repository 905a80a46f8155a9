#!/usr/bin/python3
"""Draws the placeholder pictures the actor tests load under the game's asset ids.

  tests/data/actors/player.png     128x64, 32 frames of 16x16 in four rows:
    row 0 clockwise, row 1 anticlockwise, rows 2-3 the same shielded;
    columns 0-3 walk, 4 ready, 5 wait, 6 jump, 7 spin. The 8x8 tile is at
    frame pixels 4-11 and the surface under pixel row 11, as in the game's
    sheets. The body is coloured by the pose (walk green, ready yellow,
    wait blue, jump orange, spin magenta); a dark stripe at x = 4 + 2k on
    the bottom row numbers walk frame k; the eye is on the side the
    creature faces (right clockwise, left anticlockwise); shielded frames
    have a cyan ring.
  tests/data/actors/indicator.png  40x112, 14 frames of 40x8 in one column:
    "5", "4", "3", "2", "1", "gravity", "nope", then the same
    anticlockwise. Pixels 0-7 lie on the player's tile: a marker there, a
    dotted line away from the surface and a bar on the face of the wall
    found d tiles away ("d"); "gravity" a dashed line three tiles out with
    a turn-back mark; "nope" a red cross on the next tile. Clockwise frames
    are yellow, anticlockwise ones light blue.
  tests/data/actors/smoke.png      3x3 grey dust particle.
  tests/data/actors/frames.png     96x8, 12 frames of 8x8 in one row, the
    stand-in for every animated 8x8 sheet of the enemies and items (bird,
    facer, projectile, surprise, spawner, present): frame k is filled with
    its own colour and has k + 1 dark pixels along its top row (frame 11
    fills the row and one more pixel below), so a picture shows which
    frame is drawn.
  tests/data/actors/tile.png       8x8 one-frame stand-in (warning, wisp,
    fish range marks): a white square with a dark centre.

Pixels are fully opaque or fully clear; the output is the same from run to
run. The test manifest tests/data/actors/manifest.json (written by hand)
lists these under the game's ids.

Usage: python3 tools/make_actor_fixtures.py [--out ROOT]
"""

import os

from PIL import Image

import pngout

CLEAR = (0, 0, 0, 0)
DARK = (24, 24, 32, 255)
WHITE = (255, 255, 255, 255)
POSE_COLOURS = [(64, 176, 80, 255)] * 4 + [
    (232, 208, 48, 255),   # ready
    (64, 112, 224, 255),   # wait
    (240, 144, 32, 255),   # jump
    (208, 64, 192, 255),   # spin
]
RING = (64, 224, 232, 255)


def player_sheet():
    img = Image.new("RGBA", (128, 64), CLEAR)
    for row in range(4):
        anticlockwise = row % 2 == 1
        shielded = row >= 2
        for col in range(8):
            ox, oy = col * 16, row * 16
            if shielded:
                for x in range(3, 13):
                    img.putpixel((ox + x, oy + 4), RING)
                for y in range(4, 12):
                    img.putpixel((ox + 3, oy + y), RING)
                    img.putpixel((ox + 12, oy + y), RING)
            body = POSE_COLOURS[col]
            for y in range(6, 12):
                for x in range(4, 12):
                    img.putpixel((ox + x, oy + y), body)
            if col < 4:
                img.putpixel((ox + 4 + 2 * col, oy + 11), DARK)
            eye = 5 if anticlockwise else 9
            img.putpixel((ox + eye, oy + 7), WHITE)
            img.putpixel((ox + eye + 1, oy + 7), DARK)
    return img


def indicator_sheet():
    img = Image.new("RGBA", (40, 112), CLEAR)
    for frame in range(14):
        anticlockwise = frame >= 7
        kind = frame % 7
        colour = (128, 200, 255, 255) if anticlockwise else (255, 232, 96, 255)
        oy = frame * 8
        # The tile the step ends on: a small square.
        for x in range(2, 6):
            for y in range(2, 6):
                if x in (2, 5) or y in (2, 5):
                    img.putpixel((x, oy + y), colour)
        if kind < 5:
            d = 5 - kind
            for x in range(8, 8 * d, 2):
                img.putpixel((x, oy + 3), colour)
                img.putpixel((x, oy + 4), colour)
            wall = min(8 * d, 39)
            for y in range(0, 8):
                img.putpixel((wall - 1, oy + y), colour)
        elif kind == 5:
            for x in range(8, 32):
                if (x // 2) % 2 == 0:
                    img.putpixel((x, oy + 3), colour)
            for y in range(1, 7):
                img.putpixel((31, oy + y), colour)
            img.putpixel((30, oy + 1), colour)
            img.putpixel((30, oy + 6), colour)
        else:
            red = (232, 48, 48, 255)
            for i in range(8):
                img.putpixel((8 + i, oy + i), red)
                img.putpixel((15 - i, oy + i), red)
    return img


def smoke():
    img = Image.new("RGBA", (3, 3), (160, 160, 160, 255))
    for corner in ((0, 0), (2, 0), (0, 2), (2, 2)):
        img.putpixel(corner, CLEAR)
    return img


FRAME_COLOURS = [
    (232, 64, 64, 255), (232, 144, 48, 255), (224, 208, 48, 255), (144, 208, 64, 255),
    (64, 176, 80, 255), (48, 176, 176, 255), (64, 144, 232, 255), (96, 96, 224, 255),
    (160, 80, 224, 255), (216, 80, 184, 255), (176, 128, 96, 255), (128, 128, 128, 255),
]


def frames_sheet():
    img = Image.new("RGBA", (96, 8), CLEAR)
    for k, colour in enumerate(FRAME_COLOURS):
        ox = k * 8
        for y in range(8):
            for x in range(8):
                img.putpixel((ox + x, y), colour)
        for i in range(k + 1):
            img.putpixel((ox + i % 8, i // 8), DARK)
    return img


def tile():
    img = Image.new("RGBA", (8, 8), WHITE)
    for y in range(3, 5):
        for x in range(3, 5):
            img.putpixel((x, y), DARK)
    return img


def main():
    args = pngout.parser(__doc__).parse_args()
    out = os.path.join(args.out, "tests", "data", "actors")
    pngout.save(player_sheet(), os.path.join(out, "player.png"))
    pngout.save(indicator_sheet(), os.path.join(out, "indicator.png"))
    pngout.save(smoke(), os.path.join(out, "smoke.png"))
    pngout.save(frames_sheet(), os.path.join(out, "frames.png"))
    pngout.save(tile(), os.path.join(out, "tile.png"))


if __name__ == "__main__":
    main()
