#!/usr/bin/env python3
"""Presses keys in a running game with xdotool (the X test extension), as
the automated player pressed them headless.

Usage: replay_keys.py KEYS DATA WANTED

KEYS holds one key a line, as game_map_autoplayer_tests writes it: the
frame, the game seconds, the key code, 1 down or 0 up, the saves the game
had made before it and the seconds since the last of them. DATA is the
game's data folder; the slot's save file "player_data_1.sol" in it changes
at every save. Each key is pressed at the time after its save that it had
headless; after the popup a pickup opens (closed by Escape, while the game
stands still) the keys go by the time since Escape was let go instead.
Exits 0 once the slot's file holds WANTED, 1 when it does not in time.
"""

import glob
import os
import subprocess
import sys
import time

NAMES = {32: "space", 27: "Escape", 40: "Down"}
# How long to wait for a save, and for WANTED after the last key.
WAIT = 30.0


def main():
    keys_path, data, wanted = sys.argv[1:4]
    keys = []
    with open(keys_path) as f:
        for line in f:
            frame, seconds, code, down, saves, since = line.split()
            keys.append((float(seconds), int(code), down == "1", int(saves), float(since)))
    if not keys:
        print("no keys to press")
        return 1
    # Headless time of each save that a key follows.
    save_time = {saves: seconds - since for seconds, _, _, saves, since in keys}

    slot = None
    seen = 0
    last = None
    save_wall = {}

    def poll():
        nonlocal slot, seen, last
        if slot is None:
            found = glob.glob(os.path.join(data, "**", "player_data_1.sol"), recursive=True)
            if not found:
                return
            slot = found[0]
        try:
            st = os.stat(slot)
        except OSError:
            return
        mark = (st.st_mtime_ns, st.st_size, st.st_ino)
        if mark != last:
            last = mark
            seen += 1
            save_wall[seen] = time.monotonic()

    anchor_save = 0
    anchor_wall = anchor_game = None
    for seconds, code, down, saves, since in keys:
        deadline = time.monotonic() + WAIT
        while seen < saves:
            if time.monotonic() > deadline:
                print(f"save {saves} never came (saw {seen})")
                return 1
            poll()
            time.sleep(0.002)
        if saves > anchor_save:
            anchor_save = saves
            anchor_wall = save_wall[saves]
            anchor_game = save_time[saves]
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
        if slot:
            with open(slot, errors="replace") as f:
                if wanted in f.read():
                    print(f"the slot holds {wanted} after {seen} saves")
                    return 0
        time.sleep(0.05)
    print(f"the slot never held {wanted} ({seen} saves seen)")
    return 1


if __name__ == "__main__":
    sys.exit(main())
