#!/usr/bin/env bash
# The solver's route played in the program itself, in a real window under
# Xvfb with real X key events (xdotool), from a new game to the first boots:
# the opening lines, two notes with their tutorials, the start corridor's
# bomb passed between explosions, and the JumpyBoots. The keys are those the
# automated player pressed headless (game_map_autoplayer_tests writes them),
# each pressed at the time after the save before it (or after the Escape
# that closed a popup) that it had there (replay_keys.py watches the slot's
# file); the slot must then hold the boots, and the game's log must show no
# death. The window is 480 x 270; the menus are worked by keys, not clicks,
# as the picture's width (and so where the buttons stand) follows the
# screen's shape, and the pointer is put in the screen's far corner,
# whatever the screen's size.
set -u
game=$1
autoplayer=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_test_common.sh"
require_display
data=$(mktemp -d)
logs=$(mktemp -d)
trap 'rm -rf "$data" "$logs"' EXIT
private_home "$data"
fail() {
  echo "FAILED: $*"
  # The screen at the failure, kept where QB_PLAY_SCREEN names a file.
  [ -n "${QB_PLAY_SCREEN:-}" ] && /usr/bin/python3 -c "
import os, sys
from PIL import ImageGrab
ImageGrab.grab(xdisplay=os.environ['DISPLAY']).save(sys.argv[1])" "$QB_PLAY_SCREEN"
  for f in "$logs"/*.log; do echo "--- $f"; grep -v 'dconf\|^$' "$f" | tail -n 20; done
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# The keys, from the headless run of the same stretch.
QB_AUTOPLAY_KEYS="$data/keys.txt" "$autoplayer" --gtest_filter='AutoPlay.TheFirstStretchIsReplayedFromItsKeysAlone' \
  >"$logs/headless.log" 2>&1 || fail "the headless stretch failed"
[ -s "$data/keys.txt" ] || fail "no keys were written"

eval "$(xdotool getdisplaygeometry --shell)"
corner_x=$((WIDTH - 1))
corner_y=$((HEIGHT - 1))
XDG_DATA_HOME="$data" "$game" -v --window-width=480 --window-height=270 \
  >"$logs/game.log" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
[ -n "$wid" ] || fail "no window"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove "$corner_x" "$corner_y"
# A key held for a few frames (a press and release within one frame could
# be missed by the menus' just-pressed checks).
key() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.5
}
title_ready() { [ "$(grep -c 'No save data found: ' "$logs/game.log")" -ge 5 ]; }
options_hold() { grep -q "$1" "$(find "$data" -name 'options_memory.sol' | head -n1)"; }
until_true title_ready || fail "no title"
sleep 1.5
key Return           # "new game", where the title's cursor starts
key Return           # slot 1, where the slots' cursor starts (empty: no question)
until_true options_hold player_data_1 || fail "the slot was not recorded"
# The intro, then play: the keys go by the slot's file from its first
# version (the new game's save at its start) on.
/usr/bin/python3 "$here/replay_keys.py" "$data/keys.txt" "$data" JumpyBoots >"$logs/replay.log" 2>&1 ||
  fail "the replay did not reach the first boots: $(cat "$logs/replay.log")"
cat "$logs/replay.log"
kill -0 "$pid" 2>/dev/null || fail "the game ended in play"
kill -TERM "$pid"
wait "$pid" || fail "the game did not end cleanly"
# The route dies nowhere: the game logs every death (at -v).
if grep -q '^play: the player died' "$logs/game.log"; then
  fail "the player died: $(grep -m1 '^play: the player died' "$logs/game.log")"
fi
echo "play in a window: passed"
exit 0
