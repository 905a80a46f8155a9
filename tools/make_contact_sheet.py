#!/usr/bin/python3
"""Draws every asset built into the program onto one contact sheet.

Walks pxl/embedded/ (the files the build compiles in, each known to the
program as "pxl/" + its path there; licence and read-me files are skipped as
the build skips them), so a file added there shows up on the next run. Each
asset gets a tile with its id and a note, drawn four times enlarged:

  .png  the image on a checkerboard (transparent pixels show it)
  .ttf  sample text in the font at its native size (8)
  .ogg  the waveform (decoded with oggdec) and the duration
  .xml  the layout's top-level elements, one line each
  other the size in bytes

Output: docs/builtin-assets.png (shown in README.md).

Usage: python3 tools/make_contact_sheet.py [--out FILE]
"""

import argparse
import os
import re
import subprocess
import tempfile
import wave
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
EMBEDDED = os.path.join(ROOT, "pxl", "embedded")
# The build's own rule (pxl/CMakeLists.txt) for files it does not embed.
SKIP = re.compile(r"(^|/)(LICENSE|README)[^/]*$")
LABEL_FONT = os.path.join(EMBEDDED, "fonts", "pxl_small.ttf")

SCALE = 4
SHEET_WIDTH = 1664
PAD = 16
BACKGROUND = (44, 48, 58)
TILE = (60, 66, 80)
CAPTION = (236, 236, 236)
NOTE = (150, 160, 184)
CHECKER = ((176, 176, 176), (144, 144, 144))
WAVE = (4, 205, 251)
TEXT = (255, 255, 255)

FONT_SAMPLE = ["ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789 !?.,:;()+-*/=%$#"]


def embedded_files():
    out = []
    for folder, dirs, files in os.walk(EMBEDDED):
        dirs.sort()
        for f in sorted(files):
            rel = os.path.relpath(os.path.join(folder, f), EMBEDDED).replace(os.sep, "/")
            if not SKIP.search(rel):
                out.append(rel)
    return sorted(out)


def label_font():
    return ImageFont.truetype(LABEL_FONT, 8)


def text_image(lines, font, colour, background=None):
    """Lines of text at the font's own pixel size, without smoothing."""
    ascent, descent = font.getmetrics()
    line_h = ascent + descent
    width = max([int(font.getlength(s)) for s in lines] + [1])
    img = Image.new("RGBA", (width, line_h * len(lines)), background or (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.fontmode = "1"
    for i, s in enumerate(lines):
        draw.text((0, i * line_h), s, font=font, fill=colour)
    return img


def enlarge(img, factor=SCALE):
    w, h = img.size
    return img.resize((w * factor, h * factor), Image.NEAREST)


def checker(w, h, cell=8):
    img = Image.new("RGBA", (w, h))
    draw = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range(0, w, cell):
            draw.rectangle((x, y, x + cell - 1, y + cell - 1), fill=CHECKER[((x // cell) + (y // cell)) % 2])
    return img


def draw_png(path):
    src = Image.open(path).convert("RGBA")
    big = enlarge(src)
    img = checker(*big.size)
    img.alpha_composite(big)
    return img, "%dx%d" % src.size


def draw_ttf(path):
    font = ImageFont.truetype(path, 8)
    name = font.getname()[0]
    return enlarge(text_image([name] + FONT_SAMPLE, font, TEXT)), "font \"%s\", size 8" % name


def decode_ogg(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        with wave.open(wav, "rb") as w:
            channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
            data = w.readframes(w.getnframes())
    if width != 2:
        raise SystemExit("%s: expected 16-bit samples from oggdec" % path)
    samples = [int.from_bytes(data[i:i + 2], "little", signed=True)
               for i in range(0, len(data), 2 * channels)]
    return samples, rate


def draw_ogg(path):
    samples, rate = decode_ogg(path)
    w, h = 120, 20
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    mid = h // 2
    per = max(1, len(samples) // w)
    for x in range(w):
        chunk = samples[x * per:(x + 1) * per] or [0]
        hi = max(chunk) * (h // 2 - 1) // 32768
        lo = min(chunk) * (h // 2 - 1) // 32768
        for y in range(mid - hi, mid - lo + 1):
            img.putpixel((x, y), WAVE + (255,))
    return enlarge(img), "%.2f s, %d Hz" % (len(samples) / rate, rate)


def draw_xml(path):
    root = ET.parse(path).getroot()
    lines = ["<%s>" % root.tag]
    for child in root:
        name = child.get("id") or child.get("name") or ""
        count = len(list(child.iter())) - 1
        lines.append("  %s %s%s" % (child.tag, name, " (%d inside)" % count if count else ""))
    img = text_image(lines, label_font(), TEXT)
    return enlarge(img), "layout, %d elements" % (len(list(root.iter())) - 1)


def draw_other(path):
    return Image.new("RGBA", (SCALE * 8, SCALE * 8), (0, 0, 0, 0)), "%d bytes" % os.path.getsize(path)


DRAWERS = {".png": draw_png, ".ttf": draw_ttf, ".ogg": draw_ogg, ".xml": draw_xml}


def tile(asset_id, picture, note):
    font = label_font()
    caption = enlarge(text_image([asset_id], font, CAPTION), 2)
    remark = enlarge(text_image([note], font, NOTE), 2)
    w = max(picture.size[0], caption.size[0], remark.size[0]) + 2 * PAD
    h = caption.size[1] + remark.size[1] + picture.size[1] + 3 * PAD
    img = Image.new("RGBA", (w, h), TILE + (255,))
    img.alpha_composite(caption, (PAD, PAD))
    img.alpha_composite(remark, (PAD, PAD + caption.size[1]))
    img.alpha_composite(picture, (PAD, 2 * PAD + caption.size[1] + remark.size[1]))
    return img


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "builtin-assets.png"))
    args = ap.parse_args()

    tiles = []
    for rel in embedded_files():
        draw = DRAWERS.get(os.path.splitext(rel)[1].lower(), draw_other)
        picture, note = draw(os.path.join(EMBEDDED, rel))
        tiles.append(tile("pxl/" + rel, picture, note))

    title = enlarge(text_image(["Assets built into the program: %d files under pxl/embedded/, drawn %d times enlarged"
                                % (len(tiles), SCALE)], label_font(), CAPTION), 3)
    # shelves, left to right, in id order
    x, y, shelf = PAD, 2 * PAD + title.size[1], 0
    places = []
    for t in tiles:
        w, h = t.size
        if x > PAD and x + w > SHEET_WIDTH - PAD:
            x, y, shelf = PAD, y + shelf + PAD, 0
        places.append((t, x, y))
        x += w + PAD
        shelf = max(shelf, h)
    height = y + shelf + PAD
    width = max([SHEET_WIDTH] + [px + t.size[0] + PAD for t, px, _ in places])
    sheet = Image.new("RGBA", (width, height), BACKGROUND + (255,))
    sheet.alpha_composite(title, (PAD, PAD))
    for t, px, py in places:
        sheet.alpha_composite(t, (px, py))
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    sheet.convert("RGB").save(args.out, "PNG", optimize=True)
    print("wrote", args.out, sheet.size, "with", len(tiles), "assets")


if __name__ == "__main__":
    main()
