#!/usr/bin/env bash
# Takes the README's screenshots from the real program under an X server
# (run it inside `source scripts/xvfb.sh` or on a desktop): the title, and a
# new game's first room a few seconds in, from an empty data directory; then
# the map screen (the options screen opened from play) of the game in
# progress of tests/data/game/flow/ (tools/make_flow_saves.py). Usage:
#   bash tools/make_screenshots.sh build/source/quillbramble
# Writes docs/screenshot-title.png, docs/screenshot-play.png and
# docs/screenshot-map.png (960 x 540, the game's 240 x 135 picture at 4x).
set -eu
game=$1
root=$(cd "$(dirname "$0")/.." && pwd)
docs=$root/docs
data=$(mktemp -d)
saves=$(mktemp -d)
trap 'rm -rf "$data" "$saves"' EXIT
launch() {
  XDG_DATA_HOME="$1" "$game" --window-width=960 --window-height=540 >/dev/null 2>&1 &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}
shot() {
  /usr/bin/python3 -c "
import os, sys
from PIL import ImageGrab
ImageGrab.grab(xdisplay=os.environ['DISPLAY']).crop(($X, $Y, $X + 960, $Y + 540)).save(sys.argv[1])" "$1"
}
# A click at game pixel (x, y), then the pointer out of the window.
click() {
  xdotool mousemove --sync $((X + $1 * 4 + 2)) $((Y + $2 * 4 + 2))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
  xdotool mousemove 1279 719
  sleep 0.3
}
# A key held for a few frames, so the game sees it pressed.
key() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.4
}
launch "$data"
xdotool mousemove 1279 719
sleep 3
shot "$docs/screenshot-title.png"
click 44 112   # "new game"
sleep 1
click 120 28   # slot 1
sleep 10       # the intro, then the first room
shot "$docs/screenshot-play.png"
kill -TERM "$pid"
wait "$pid"

cp -r "$root/tests/data/game/flow/." "$saves/"
launch "$saves"
xdotool mousemove 1279 719
sleep 3
click 120 112  # "continue"
sleep 1
click 120 28   # slot 1: the game in progress
sleep 6        # the region entered, the player standing
key Escape     # the options screen with the map
sleep 2        # the cursor and the map settled
shot "$docs/screenshot-map.png"
kill -TERM "$pid"
wait "$pid"
