#!/usr/bin/python3
"""Draws the layout toolkit's built-in images into pxl/embedded/pxl-ui/img/.

The art follows the engine's own button skin (tools/make_images.py): a
one-pixel black outline with transparent outer corners, a light bevel on the
top and left edges and a dark one on the bottom and right, flat faces and no
smoothing. Grey is the colour of what a player presses, navy that of the
panels that carry white text, and the engine logo's blue and green mark what
is chosen.

Every picture that the toolkit stretches by nine slices keeps its details in
the corners of its grid: the rows and columns crossed by a grid's middle band
are uniform along it, so a panel or a button painted at any size shows the
art unstretched. The grids, by image (x1, y1, x2, y2 in the image, or in one
frame of a strip):

  button, button_toggle    6,6,11,11   (the default skins, 18x18 frames)
  button_thin              6,6,11,11 and 2,2,15,15 (drop-down, stepper)
  tab, tab_back            6,6,11,11
  box                      1,1,14,14
  hilight                  1,1,3,3
  chrome, chrome_light,    4,4,7,7 (the nine-slice sprite's default grid);
  chrome_inset, swatch     chrome_inset also 4,4,14,14 (loading screen bar)
  chrome_flat              4,4,7,7

Images (strips hold their frames stacked from the top, the tooltip arrow
side by side):

  button               18x54   normal, highlight, pressed
  button_toggle        18x108  the same three, then the three toggled states
  button_thin          18x54   a flatter button for steppers and drop-downs
  button_arrow_up/down/left/right  18x54  paging buttons with an arrow
  check_box, check_mark 16x16  the box and the mark drawn over it
  radio, radio_dot     11x11   the radio and the dot drawn over it
  plus_mark, minus_mark 6x6    stepper button labels
  dropdown_mark        10x6    the drop-down button's label
  box                  16x16   drop-down header and list panel
  invis, hilight       5x5     drop-down entry backgrounds (none, chosen)
  chrome               18x18   the default panel (popups)
  chrome_light         18x18   a light panel for dark text
  chrome_inset         18x18   a sunken well
  chrome_flat          12x12   the tab menu's panel
  tab, tab_back        18x18   the chosen tab and the others
  tooltip_arrow        60x15   four white triangles (right, down, left, up)
                               that the tooltip tints
  finger_small         12x9    the keyboard cursor's pointer for small games;
                               it points right, its tip on the right edge
  finger_big           24x18   the same for games 400 pixels high or more
  swatch               16x16   a white square with an outline, to be tinted

Usage: python3 tools/make_ui_images.py [--out ROOT] [--preview DIR]
"""

import os

from PIL import Image

from pngout import parser, save

OUT_DIR = "pxl/embedded/pxl-ui/img"

CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def grey(v):
    return (v, v, v, 255)


def rgb(value):
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, 255)


# Label text of buttons (the toolkit's default label colour).
INK = rgb(0x333333)
# Engine logo colours used as accents.
LOGO_BLUE = rgb(0x3641FF)
LOGO_GREEN = rgb(0x00B922)

# Looks of a bevelled face: face, top/left bevel, bottom/right bevel.
GREY_UP = (grey(192), grey(240), grey(128))
GREY_OVER = (grey(211), grey(255), grey(140))
GREY_DOWN = (grey(161), grey(96), grey(192))
GREY_DEPTH = grey(96)          # the extra bottom row of a raised button
GREY_DEPTH_OVER = grey(104)
ON_UP = (rgb(0xA8C8EC), rgb(0x5A78A0), rgb(0xDCECFF))    # toggled: sunken, blue
ON_OVER = (rgb(0xBCD8F6), rgb(0x6484AC), rgb(0xECF6FF))
ON_DOWN = (rgb(0x96B6DE), rgb(0x4C6890), rgb(0xCCE0F8))
NAVY = (rgb(0x30426E), rgb(0x647CB0), rgb(0x141E38))      # panels with white text
NAVY_BACK = (rgb(0x222F50), rgb(0x44587E), rgb(0x0E1528))  # tabs behind the panel
LIGHT = (rgb(0xC8D0E0), rgb(0xF0F4FC), rgb(0x8892AA))      # light panel
INSET = (rgb(0x1E2A48), rgb(0x0C1224), rgb(0x647CB0))      # sunken well


def new(w, h, colour=CLEAR):
    return Image.new("RGBA", (w, h), colour)


def hline(img, x0, x1, y, colour):
    for x in range(x0, x1 + 1):
        img.putpixel((x, y), colour)


def vline(img, x, y0, y1, colour):
    for y in range(y0, y1 + 1):
        img.putpixel((x, y), colour)


def clear_corners(img, depth=1):
    """Rounds the outer corners: none (depth 0), one transparent pixel each
    (depth 1), or three with the outline turning inside them (depth 2)."""
    w, h = img.size
    if depth == 0:
        return
    for cx, cy, dx, dy in ((0, 0, 1, 1), (w - 1, 0, -1, 1), (0, h - 1, 1, -1), (w - 1, h - 1, -1, -1)):
        img.putpixel((cx, cy), CLEAR)
        if depth == 2:
            img.putpixel((cx + dx, cy), CLEAR)
            img.putpixel((cx, cy + dy), CLEAR)
            img.putpixel((cx + dx, cy + dy), BLACK)


def bevel(w, h, look, depth=None, corners=1):
    """A bevelled face in a black outline: `look` is (face, top/left bevel,
    bottom/right bevel). With `depth`, the face stands one row higher on a
    dark bottom row, as a key does."""
    face, top, bottom = look
    img = new(w, h, face)
    hline(img, 0, w - 1, 0, BLACK)
    hline(img, 0, w - 1, h - 1, BLACK)
    vline(img, 0, 0, h - 1, BLACK)
    vline(img, w - 1, 0, h - 1, BLACK)
    low = h - 2
    if depth is not None:
        hline(img, 1, w - 2, h - 2, depth)
        low = h - 3
    hline(img, 1, w - 2, 1, top)
    vline(img, 1, 1, low, top)
    hline(img, 1, w - 2, low, bottom)
    vline(img, w - 2, 1, low, bottom)
    # the two corners where the bevels meet take the face colour
    img.putpixel((w - 2, 1), face)
    img.putpixel((1, low), face)
    clear_corners(img, corners)
    return img


def flat(w, h, face, corners=1):
    """A flat face in a black outline."""
    img = new(w, h, face)
    hline(img, 0, w - 1, 0, BLACK)
    hline(img, 0, w - 1, h - 1, BLACK)
    vline(img, 0, 0, h - 1, BLACK)
    vline(img, w - 1, 0, h - 1, BLACK)
    clear_corners(img, corners)
    return img


def stack(frames):
    """Frames one below the other, from the top."""
    w = frames[0].size[0]
    img = new(w, sum(f.size[1] for f in frames))
    y = 0
    for f in frames:
        img.paste(f, (0, y))
        y += f.size[1]
    return img


def side_by_side(frames):
    h = frames[0].size[1]
    img = new(sum(f.size[0] for f in frames), h)
    x = 0
    for f in frames:
        img.paste(f, (x, 0))
        x += f.size[0]
    return img


def art(rows, palette):
    """An image from rows of characters, one per pixel; '.' is transparent."""
    img = new(len(rows[0]), len(rows))
    for y, row in enumerate(rows):
        assert len(row) == len(rows[0]), row
        for x, c in enumerate(row):
            if c != ".":
                img.putpixel((x, y), palette[c])
    return img


def stamp(img, glyph, x, y):
    """Draws the opaque pixels of `glyph` onto `img` at (x, y)."""
    gw, gh = glyph.size
    for gy in range(gh):
        for gx in range(gw):
            p = glyph.getpixel((gx, gy))
            if p[3]:
                img.putpixel((x + gx, y + gy), p)


# Buttons

def button_frames():
    """Normal and highlight stand raised on a dark bottom row; pressed sinks."""
    return [bevel(18, 18, GREY_UP, depth=GREY_DEPTH), bevel(18, 18, GREY_OVER, depth=GREY_DEPTH_OVER),
            bevel(18, 18, GREY_DOWN)]


def make_button():
    return stack(button_frames())


def make_button_toggle():
    """The button's three states, then the toggled ones: sunken and blue."""
    return stack(button_frames() + [bevel(18, 18, ON_UP), bevel(18, 18, ON_OVER), bevel(18, 18, ON_DOWN)])


def thin_frames():
    return [bevel(18, 18, GREY_UP), bevel(18, 18, GREY_OVER), bevel(18, 18, GREY_DOWN)]


def make_button_thin():
    return stack(thin_frames())


# Arrow glyph of the paging buttons, pointing up; the other directions are
# its rotations.
ARROW_UP = [
    "...##...",
    "..####..",
    ".######.",
    "########",
]


def make_button_arrow(direction):
    glyph = art(ARROW_UP, {"#": INK})
    turn = {"left": Image.ROTATE_90, "down": Image.ROTATE_180, "right": Image.ROTATE_270}.get(direction)
    if turn is not None:
        # the transposes turn anticlockwise
        glyph = glyph.transpose(turn)
    gw, gh = glyph.size
    frames = []
    for i, f in enumerate(thin_frames()):
        # the glyph sinks one pixel with the pressed face
        press = 1 if i == 2 else 0
        stamp(f, glyph, (18 - gw) // 2 + press, (18 - gh) // 2 + press)
        frames.append(f)
    return stack(frames)


# Marks and small controls

def make_check_box():
    img = new(16, 16)
    box = bevel(14, 14, (WHITE, grey(176), grey(232)))
    img.paste(box, (1, 1))
    return img


CHECK_MARK = [
    "................",
    "................",
    "................",
    "...........gg...",
    "..........gGg...",
    ".........gGGg...",
    "...gg...gGGg....",
    "...gGg.gGGg.....",
    "...gGGgGGg......",
    "....gGGGg.......",
    ".....gGg........",
    "......g.........",
    "................",
    "................",
    "................",
    "................",
]


def make_check_mark():
    return art(CHECK_MARK, {"G": LOGO_GREEN, "g": rgb(0x00641A)})


RADIO = [
    "...KKKKK...",
    ".KKsssssKK.",
    ".KsWWWWWWK.",
    "KsWWWWWWWlK",
    "KsWWWWWWWlK",
    "KsWWWWWWWlK",
    "KsWWWWWWWlK",
    "KsWWWWWWWlK",
    ".KWWWWWWlK.",
    ".KKllllKKK.",
    "...KKKKK...",
]

RADIO_DOT = [
    "...........",
    "...........",
    "...........",
    "....bbb....",
    "...bBWBb...",
    "...bBBBb...",
    "...bBBBb...",
    "....bbb....",
    "...........",
    "...........",
    "...........",
]


def make_radio():
    return art(RADIO, {"K": BLACK, "s": grey(176), "W": WHITE, "l": grey(232)})


def make_radio_dot():
    return art(RADIO_DOT, {"B": LOGO_BLUE, "b": rgb(0x1C2390), "W": rgb(0xB4BAFF)})


PLUS = [
    "..##..",
    "..##..",
    "######",
    "######",
    "..##..",
    "..##..",
]

MINUS = [
    "......",
    "......",
    "######",
    "######",
    "......",
    "......",
]

DROPDOWN = [
    "##......##",
    "###....###",
    ".###..###.",
    "..######..",
    "...####...",
    "....##....",
]


def make_glyph(rows):
    return art(rows, {"#": INK})


# Panels

def make_box():
    img = flat(16, 16, WHITE, corners=0)
    # a faint inner shade along the bottom and right edges
    hline(img, 1, 14, 14, grey(224))
    vline(img, 14, 1, 14, grey(224))
    return img


def make_invis():
    return new(5, 5)


def make_hilight():
    img = new(5, 5, LOGO_BLUE)
    dark = rgb(0x1C2390)
    hline(img, 0, 4, 0, dark)
    hline(img, 0, 4, 4, dark)
    vline(img, 0, 0, 4, dark)
    vline(img, 4, 0, 4, dark)
    return img


def make_chrome(look):
    return bevel(18, 18, look)


def make_chrome_flat():
    return flat(12, 12, NAVY[0])


def make_tab(look, front):
    """A tab with rounded top corners. The chosen tab (front) has no bottom
    edge: its last two rows cover the top of the panel it stands on, so tab
    and panel read as one."""
    face, top, bottom = look
    img = bevel(18, 18, look, corners=2)
    if front:
        for y in (16, 17):
            hline(img, 1, 16, y, face)
        vline(img, 1, 1, 17, top)
        vline(img, 16, 2, 17, bottom)
        img.putpixel((0, 17), BLACK)
        img.putpixel((17, 17), BLACK)
    return img


def make_swatch():
    return flat(16, 16, WHITE, corners=0)


# Tooltip arrow

def make_tooltip_arrow():
    """Four 15x15 white triangles pointing right, down, left and up. The
    right-pointing one has its base on the frame's left edge and its tip in
    the middle of the right edge, so the tip touches what it points at."""
    right = new(15, 15)
    for y in range(15):
        for x in range(15 - 2 * abs(y - 7)):
            right.putpixel((x, y), WHITE)
    # the transposes turn anticlockwise: down is right turned a quarter clockwise
    frames = [right, right.transpose(Image.ROTATE_270), right.transpose(Image.ROTATE_180),
              right.transpose(Image.ROTATE_90)]
    return side_by_side(frames)


# Pointer

FINGER_SMALL = [
    "....KKKKKKK.",
    "...KWWWWWWWK",
    "KKKWWWKKKKK.",
    "KssWWWWWK...",
    "KssWWKKKK...",
    "KssWWWWWK...",
    "KssWWKKK....",
    "KssWWWWK....",
    "KKKKKKK.....",
]

FINGER_BIG = [
    "........KKKKKKKKKKKKK...",
    ".......KWWWWWWWWWWWWWK..",
    "......KWWWWWWWWWWWWWWWK.",
    "......KWWWWWWWWWWWWWWWWK",
    "KKKKKKWWWWWGGGGGGGGGGGK.",
    "KsssKWWWWWWKKKKKKKKKKK..",
    "KsssKWWWWWWWWWWWWK......",
    "KsssKWWWWWWWWWWWWWK.....",
    "KsssKWWWWWWGGGGGGGK.....",
    "KsssKWWWWWKKKKKKKK......",
    "KsssKWWWWWWWWWWWWK......",
    "KsssKWWWWWWWWWWWWWK.....",
    "KsssKWWWWWWGGGGGGGK.....",
    "KsssKWWWWWKKKKKKKK......",
    "KsssKWWWWWWWWWWWK.......",
    "KsssKWWWWWWWWWWWWK......",
    "KsssKWWWWWGGGGGGK.......",
    "KKKKKKKKKKKKKKKK........",
]


def make_finger(rows):
    return art(rows, {"K": BLACK, "W": WHITE, "G": grey(200), "s": LOGO_BLUE})


# Output

IMAGES = [
    ("box", make_box),
    ("button", make_button),
    ("button_arrow_down", lambda: make_button_arrow("down")),
    ("button_arrow_left", lambda: make_button_arrow("left")),
    ("button_arrow_right", lambda: make_button_arrow("right")),
    ("button_arrow_up", lambda: make_button_arrow("up")),
    ("button_thin", make_button_thin),
    ("button_toggle", make_button_toggle),
    ("check_box", make_check_box),
    ("check_mark", make_check_mark),
    ("chrome", lambda: make_chrome(NAVY)),
    ("chrome_flat", make_chrome_flat),
    ("chrome_inset", lambda: make_chrome(INSET)),
    ("chrome_light", lambda: make_chrome(LIGHT)),
    ("dropdown_mark", lambda: make_glyph(DROPDOWN)),
    ("finger_big", lambda: make_finger(FINGER_BIG)),
    ("finger_small", lambda: make_finger(FINGER_SMALL)),
    ("hilight", make_hilight),
    ("invis", make_invis),
    ("minus_mark", lambda: make_glyph(MINUS)),
    ("plus_mark", lambda: make_glyph(PLUS)),
    ("radio", make_radio),
    ("radio_dot", make_radio_dot),
    ("swatch", make_swatch),
    ("tab", lambda: make_tab(NAVY, True)),
    ("tab_back", lambda: make_tab(NAVY_BACK, False)),
    ("tooltip_arrow", make_tooltip_arrow),
]


def main():
    ap = parser(__doc__)
    ap.add_argument("--preview", help="also write each image enlarged 8 times into this directory")
    args = ap.parse_args()
    root = os.path.abspath(args.out)
    for name, make in IMAGES:
        img = make()
        save(img, os.path.join(root, OUT_DIR, name + ".png"))
        if args.preview:
            w, h = img.size
            os.makedirs(args.preview, exist_ok=True)
            img.resize((w * 8, h * 8), Image.NEAREST).save(os.path.join(args.preview, name + ".png"))


if __name__ == "__main__":
    main()
