#!/usr/bin/env python3
"""Presses keys in a running game with xdotool (the X test extension), as
the automated player pressed them headless.

Usage: replay_keys.py KEYS DATA WANTED

KEYS holds one key a line, as game_map_autoplayer_tests writes it: the
frame, the game seconds, the key code, 1 down or 0 up, how many items had
been taken before it, the seconds since the last of them (since the game's
first frame when none) and that item's name. DATA is the game's data
folder: a pickup saves at once, so the slot's save file "player_data_1.sol"
in it names the item from the moment it is taken (the first version of the
file stands for the game's start). Each key is pressed at the time after
its item was taken that it had headless; after the popup a pickup opens
(closed by Escape, while the game stands still) the keys go by the time
since Escape was let go instead.
Exits 0 once the slot's file holds WANTED, 1 when it does not in time.
"""

import glob
import os
import subprocess
import sys
import time
import urllib.parse

NAMES = {32: "space", 27: "Escape", 40: "Down"}
# How long to wait for a save, and for WANTED after the last key: a
# sanitizer build on a busy machine takes a while to load a region.
WAIT = 180.0


def main():
    keys_path, data, wanted = sys.argv[1:4]
    keys = []
    with open(keys_path) as f:
        for line in f:
            frame, seconds, code, down, taken, since, name = line.rstrip("\n").split(" ", 6)
            keys.append((float(seconds), int(code), down == "1", int(taken), float(since), name))
    if not keys:
        print("no keys to press")
        return 1
    # Headless time and name of each item taken that a key follows.
    take_time = {taken: seconds - since for seconds, _, _, taken, since, _ in keys}
    take_name = {taken: name for _, _, _, taken, _, name in keys}

    # Versions of the slot's file: a change that stays for a moment (the
    # file may be seen while it is being written), dated by that change.
    slot = None
    mark = None
    changed = None
    content = None
    versions = []

    def poll():
        nonlocal slot, mark, changed, content
        if slot is None:
            found = glob.glob(os.path.join(data, "**", "player_data_1.sol"), recursive=True)
            if not found:
                return
            slot = found[0]
        try:
            st = os.stat(slot)
        except OSError:
            return
        now = time.monotonic()
        current = (st.st_mtime_ns, st.st_size, st.st_ino)
        if current != mark:
            mark = current
            changed = now
            return
        if changed is None or now - changed < 0.01:
            return
        try:
            with open(slot, "rb") as f:
                text = f.read()
        except OSError:
            return
        if text and text != content:
            content = text
            # The record is serialized text inside the serialized save:
            # names come out of two rounds of URL encoding.
            plain = urllib.parse.unquote(urllib.parse.unquote(text.decode("utf-8", "replace")))
            versions.append((changed, plain))
        changed = None

    # When the slot first held the item (the first version: the start).
    def taken_at(taken):
        if taken == 0:
            return versions[0][0] if versions else None
        wanted = take_name[taken]
        for when, text in versions:
            if wanted in text:
                return when
        return None

    anchor_taken = -1
    anchor_wall = anchor_game = None
    for seconds, code, down, taken, since, name in keys:
        deadline = time.monotonic() + WAIT
        while taken_at(taken) is None:
            if time.monotonic() > deadline:
                print(f"the slot never held item {taken} ({take_name.get(taken)}) ({len(versions)} saves seen)")
                return 1
            poll()
            time.sleep(0.002)
        if taken > anchor_taken:
            anchor_taken = taken
            anchor_wall = taken_at(taken)
            anchor_game = take_time[taken]
        target = anchor_wall + (seconds - anchor_game)
        while True:
            poll()
            left = target - time.monotonic()
            if left <= 0:
                break
            time.sleep(min(left, 0.002))
        subprocess.run(["xdotool", "keydown" if down else "keyup", NAMES[code]], check=True)
        if code == 27 and not down:
            anchor_wall = time.monotonic()
            anchor_game = seconds
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        poll()
        if any(wanted in text for _, text in versions):
            print(f"the slot holds {wanted} after {len(versions)} saves")
            return 0
        time.sleep(0.05)
    print(f"the slot never held {wanted} ({len(versions)} saves seen)")
    return 1


if __name__ == "__main__":
    sys.exit(main())
