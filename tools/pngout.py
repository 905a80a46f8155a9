"""What the image generators share: the command line that names the checkout
to write into, and writing a picture as an optimised PNG."""

import argparse
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def parser(doc):
    """An argument parser described by the first line of `doc`, with --out."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--out", default=ROOT, help="repository root to write into (default: this checkout)")
    return ap


def save(img, path):
    """Writes `img` to `path` as an optimised PNG, making its folder."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)
    print("wrote", path, img.size)
