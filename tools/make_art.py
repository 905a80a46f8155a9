#!/usr/bin/python3
"""Draws every picture of the game into the checkout (or --out ROOT):
assets/images/ (player sheets, indicator, creatures and items, icons,
tutorials, zone patterns, the tileset, the decor pictures, the map
silhouette), assets/data/ (map.png, goal_bg.png, goal_fg.png, end.png),
assets/gfx/ui/ (title card, mirror, cursors, input hints, button skins, the
pause screen's item icons) and desktop/icons/ (the desktop icon at each
installed size).

The drawing lives in the `tools/art/` package, one module per kind of
picture; every run writes the same bytes.

Usage: python3 tools/make_art.py [--out ROOT] [--only NAME...]"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pngout  # noqa: E402
from art import actors, canvas, creature, decor, icon, level, screens, tiles  # noqa: E402


def pictures():
    """(path under the root, function drawing it)."""
    img = "assets/images/"
    out = [(img + name + ".png", lambda n=name: creature.player_sheet(n)) for name in creature.SHEETS]
    out.append((img + "indicator.png", creature.indicator))
    for name in ("present", "checkpoint", "pushme", "spikes", "spikes_small", "facer", "slime", "bird",
                 "projectile", "surprise", "spawner", "aimer", "warning", "smoke", "fish_range",
                 "smoke_grey", "leaf", "caret", "notes", "level", "drag", "cursor_simple"):
        out.append((img + name + ".png", getattr(actors, name)))
    out.append((img + "light.png", lambda: actors.light(True)))
    out.append((img + "light_white.png", lambda: actors.light(False)))
    for name, picture in actors.icons():
        out.append((img + name + ".png", lambda p=picture: p))
    out.append((img + "beam.png", screens.beam))
    for large, stem in ((False, "plant"), (True, "plant_large")):
        out.append((img + stem + "_bg.png", lambda l=large: screens.plants(l)[0]))
        out.append((img + stem + "_fg.png", lambda l=large: screens.plants(l)[1]))
    for name in ("tutorial_overlay", "tutorials", "cancel", "frame_new", "goal_frame"):
        out.append((img + name + ".png", getattr(screens, name)))
    out.append((img + "tileset3.png", tiles.tileset))
    for zone in ("dungeon", "courtyard", "entryway", "archive", "gallery", "tribunal"):
        out.append((img + "bg_" + zone + ".png", lambda z=zone: tiles.zone_pattern(z)))
    for name, draw in decor.DECOR.items():
        out.append((img + "decor_" + name + ".png", draw))
    out.append((img + "silhouette.png", lambda: level.silhouette(ROOT_FOR_LEVEL[0])))
    out.append(("assets/data/map.png", lambda: level.map_picture(ROOT_FOR_LEVEL[0])))
    for name in ("goal_bg", "goal_fg", "end"):
        out.append(("assets/data/" + name + ".png", getattr(screens, name)))
    ui = "assets/gfx/ui/"
    out.append((ui + "splash.png", screens.splash))
    out.append((ui + "mirror.png", screens.mirror))
    for tone in ("muted", "bright", "dark"):
        out.append((ui + "cursor_" + tone + ".png", lambda t=tone: actors.cursor(t)))
    for device in ("gamepad", "keyboard"):
        for action in ("jump", "cancel"):
            out.append((ui + device + "_" + action + ".png", lambda d=device, a=action: screens.input_hint(d, a)))
    out.append((ui + "buttons/button_secondary.png", screens.button_secondary))
    for on, name in ((True, "button_on"), (False, "button_off")):
        out.append((ui + "buttons/" + name + ".png", lambda o=on: screens.button_switch(o)))
    for name, picture in screens.item_icons():
        out.append((ui + "items/" + name + ".png", lambda p=picture: p))
    for size in icon.SIZES:
        out.append(("desktop/icons/%dx%d.png" % (size, size), lambda s=size: icon.icon(s)))
    return out


ROOT_FOR_LEVEL = [pngout.ROOT]


def main():
    ap = pngout.parser(__doc__)
    ap.add_argument("--only", nargs="*", help="draw only the files whose name contains one of these")
    args = ap.parse_args()
    ROOT_FOR_LEVEL[0] = args.out
    for rel, draw in pictures():
        if args.only and not any(o in rel for o in args.only):
            continue
        picture = draw()
        canvas.save(picture, args.out, rel)
        print("wrote", rel, picture.size)
    print("level pictures from", "assets/data/map.tmx" if level.used_level_file(args.out) else "the stand-in plan")


if __name__ == "__main__":
    main()
