#!/usr/bin/python3
"""Writes the asset manifest `manifest/default.json` from the files in the
checkout, so that it always lists every run-time file with its true size.

- Every file under `pxl/embedded/` (licence and read-me files aside) is a
  built-in asset: id and class name "pxl/" + its path there, no path or size.
- Every file under `assets/` (licence and read-me files aside) is listed
  under its path, which is also its id, with its type and size in bytes.

Types by place and extension: .png IMAGE; .ttf/.otf FONT; .wav SOUND, and
.ogg SOUND except under `assets/music/`, which is MUSIC (songs stream);
.xml, .tmx, .tsx, .json and .txt TEXT. A file of any other kind is an error.

Entries are sorted by id within each part (built-ins first), so the output
does not depend on the order the file system lists files in.

Usage: python3 tools/make_manifest.py [--out ROOT] [--check]
  --check  exits 1 and names the difference when the committed manifest is
           not what this would write (nothing is written).
"""

import argparse
import json
import os
import sys

SKIP_NAMES = {"LICENSE", "LICENSE.txt", "README", "README.md", "COPYING"}


def kind(rel):
    ext = os.path.splitext(rel)[1].lower()
    if ext == ".png":
        return "IMAGE"
    if ext in (".ttf", ".otf"):
        return "FONT"
    if ext == ".wav":
        return "SOUND"
    if ext == ".ogg":
        return "MUSIC" if rel.startswith("assets/music/") else "SOUND"
    if ext in (".xml", ".tmx", ".tsx", ".json", ".txt"):
        return "TEXT"
    raise SystemExit(f"make_manifest: {rel}: no asset type for '{ext}' files")


def walk(root, top):
    out = []
    base = os.path.join(root, top)
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames.sort()
        for name in sorted(filenames):
            if name in SKIP_NAMES or name.startswith("."):
                continue
            full = os.path.join(dirpath, name)
            out.append(os.path.relpath(full, root).replace(os.sep, "/"))
    return sorted(out)


def builtin_order_key(rel):
    # Fonts, images, sounds, then the toolkit's files: the order the engine
    # registered them in before this file was generated.
    sub = rel[len("pxl/embedded/"):]
    rank = 0 if sub.startswith("fonts/") else 1 if sub.startswith("images/") else \
        2 if sub.startswith("sounds/") else 3
    return (rank, sub)


def manifest_text(root):
    lines = []
    for rel in sorted(walk(root, "pxl/embedded"), key=builtin_order_key):
        ident = "pxl/" + rel[len("pxl/embedded/"):]
        lines.append(json.dumps({"id": ident, "type": kind(rel), "className": ident}))
    for rel in walk(root, "assets"):
        size = os.path.getsize(os.path.join(root, rel))
        lines.append(json.dumps({"id": rel, "path": rel, "type": kind(rel), "size": size}))
    body = ",\n".join("    " + l.replace('{"', '{ "').replace('}', ' }').replace('", "', '", "')
                      .replace('": ', '": ') for l in lines)
    return ('{\n  "name": "default",\n  "rootPath": "../",\n  "version": 3,\n'
            '  "assets": [\n' + body + "\n  ]\n}\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    text = manifest_text(args.out)
    path = os.path.join(args.out, "manifest", "default.json")
    if args.check:
        with open(path, encoding="utf-8") as f:
            old = f.read()
        if old != text:
            import difflib
            sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), text.splitlines(True),
                                                       "committed", "generated"))
            return 1
        return 0
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
