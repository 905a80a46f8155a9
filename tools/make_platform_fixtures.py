#!/usr/bin/env python3
"""Writes the PNG fixtures of the platform bitmap tests into
tests/data/platform/bitmap/: small valid images with known pixels and broken
files for the error paths, and crafted files for the size bounds: 16384 x
16384 black images of one bit per pixel, plain and interlaced (about 32 KB
each, 1 GiB once decoded), and headers that declare 4096 x 4096 and 4097 x
4096 RGBA pixels, each followed by one row. Pure Python (zlib, struct); byte-identical
output from run to run."""

import argparse
import os
import struct
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, color_type, rows, bit_depth=8, extra=b""):
    raw = b"".join(b"\x00" + r for r in rows)  # filter 0 on every row
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# Pass starts and steps of Adam7 interlacing: (first row, row step, first
# column, column step).
ADAM7 = [(0, 8, 0, 8), (0, 8, 4, 8), (4, 8, 0, 4), (0, 4, 2, 4), (2, 4, 0, 2), (0, 2, 1, 2), (1, 2, 0, 1)]


def black_1bit(side, interlaced):
    """A side x side greyscale image of one bit per pixel, every pixel 0."""
    if not interlaced:
        raw = (b"\x00" + bytes((side + 7) // 8)) * side
    else:
        raw = b""
        for row0, rstep, col0, cstep in ADAM7:
            rows = (side - row0 + rstep - 1) // rstep
            cols = (side - col0 + cstep - 1) // cstep
            if rows and cols:
                raw += (b"\x00" + bytes((cols + 7) // 8)) * rows
    ihdr = struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 1 if interlaced else 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def declares_rgba(width, height):
    """A header for width x height RGBA pixels, then the data of one row only."""
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = zlib.compressobj(9)
    first = data.compress(b"\x00" + bytes(4 * width)) + data.flush(zlib.Z_SYNC_FLUSH)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", first)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()
    out = os.path.join(args.out, "tests", "data", "platform", "bitmap")
    os.makedirs(out, exist_ok=True)

    # 3x2 RGBA: opaque red, half-transparent green, clear blue / white,
    # black, 25% grey-ish.
    rgba = png(3, 2, 6, [
        bytes([255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0]),
        bytes([255, 255, 255, 255, 0, 0, 0, 255, 16, 32, 48, 64]),
    ])
    # 4x1 palette with transparency: index 0 clear, 1 red, 2 green, 3 blue
    # at alpha 0x80.
    plte = chunk(b"PLTE", bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255]))
    trns = chunk(b"tRNS", bytes([0, 255, 255, 128]))
    palette = png(4, 1, 3, [bytes([0, 1, 2, 3])], extra=plte + trns)
    # 2x1 RGB without alpha: every pixel opaque.
    rgb = png(2, 1, 2, [bytes([10, 20, 30, 200, 100, 50])])

    files = {
        "rgba3x2.png": rgba,
        "palette4x1.png": palette,
        "rgb2x1.png": rgb,
        # Cut inside the image data.
        "truncated.png": rgba[: len(rgba) - 30],
        # Not a PNG at all.
        "notpng.png": b"GIF89a this is not a PNG file\n",
        # Header chunk whose checksum does not match.
        "badcrc.png": rgba[:29] + bytes([rgba[29] ^ 0xFF]) + rgba[30:],
        # A valid header announcing 20000 x 1 pixels.
        "huge.png": png(20000, 1, 6, [bytes(4 * 20000)]),
        "empty.png": b"",
        "black16384.png": black_1bit(16384, False),
        "black16384_interlaced.png": black_1bit(16384, True),
        "declares4096.png": declares_rgba(4096, 4096),
        "declares4097x4096.png": declares_rgba(4097, 4096),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
