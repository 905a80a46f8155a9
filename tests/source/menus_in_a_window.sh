#!/usr/bin/env bash
# The program in a real window under Xvfb, from an empty data directory,
# driven by real X pointer and key events (xdotool): the title, the sprite
# chooser (its "right" button clicked twice, then Escape), a new game in
# slot 1 through the intro into play (the new game saved in the slot);
# started again, "continue" and slot 1 play the slot's game; started a third
# time, "quit" ends it with status 0. The title, chooser and slots screens are compared with golden pictures
# (tests/data/game/golden/, written with QB_UPDATE_GOLDEN=1), with the
# animated parts masked. Arguments after the program go to it (the test
# command runs it once as it chooses its renderer and once told to draw
# through OpenGL).
set -u
game=$1
shift
game_args=("$@")
here=$(cd "$(dirname "$0")" && pwd)
goldens=$here/../data/game/golden
source "$here/window_test_common.sh"
require_display
source "$here/window_screen.sh"
data=$(mktemp -d)
logs=$(mktemp -d)
trap 'rm -rf "$data" "$logs"; window_screen_stop' EXIT
window_screen_start || exit 1
scale=4
fail() {
  echo "FAILED: $*"
  for f in "$logs"/*.log; do echo "--- $f"; tail -n 20 "$f"; done
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Starts the game; sets pid, wid and the window's place (wx, wy).
launch() {
  XDG_DATA_HOME="$data" "$game" -v "${game_args[@]}" --window-width=$((240 * scale)) --window-height=$((135 * scale)) \
    >"$logs/$1.log" 2>&1 &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
  [ -n "$wid" ] || fail "no window"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  wx=$X
  wy=$Y
  # The window takes the keyboard, asked until it has it: the game pauses
  # while it has no focus, and with the focus left to the pointer, moving
  # the pointer out of the picture after each click would take it away.
  for _ in $(seq 40); do
    xdotool windowfocus --sync "$wid" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && break
    sleep 0.25
  done
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] || fail "the game's window does not take the focus"
  # Out of the picture (the screen's far corner): the pointer is drawn
  # into the screen.
  pointer_away
}
# A left click at game pixel (x, y), then the pointer out of the picture.
click() {
  xdotool mousemove --sync $((wx + $1 * scale + scale / 2)) $((wy + $2 * scale + scale / 2))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
  pointer_away
  sleep 0.3
}
key() {
  xdotool key --clearmodifiers "$1"
  sleep 0.4
}
# The window matches the golden picture (retried while the screen settles).
golden() {
  if [ "${QB_UPDATE_GOLDEN:-}" = 1 ]; then
    /usr/bin/python3 "$here/screen_golden.py" "$wx" "$wy" "$scale" "$goldens/$1.png" "${@:2}"
    return
  fi
  until_true /usr/bin/python3 "$here/screen_golden.py" "$wx" "$wy" "$scale" "$goldens/$1.png" "${@:2}" && return
  /usr/bin/python3 "$here/screen_golden.py" "$wx" "$wy" "$scale" "$goldens/$1.png" "${@:2}" || fail "picture $1"
}
title_ready() { [ "$(grep -c 'No save data found: ' "$logs/$1.log")" -ge 5 ]; }
options_hold() { grep -q "$1" <<<"$(options)"; }
options() { cat "$(find "$data" -name 'options_memory.sol' | head -n1)" 2>/dev/null; }

launch first
until_true title_ready first || fail "no title"
# The title's animation ends within a second.
sleep 1.5
# The title's character animates.
golden title 15,88,16,16
# Independent of the window's own goldens: the title in the window is the
# title drawn headless (game/title_switches.png, pinned by its own checks)
# within GL's rounding, but for the animated character and the sound
# switch's lamp (sound is off there, on here).
until_true env -u QB_UPDATE_GOLDEN /usr/bin/python3 "$here/screen_golden.py" "$wx" "$wy" "$scale" \
  "$here/../data/game/title_switches.png" --tolerance=8 15,88,16,16 200,4,10,10 ||
  fail "the title in the window differs from the title drawn headless"
click 22 9           # "looks"
sleep 0.5
golden chooser 15,88,16,16 100,58,40,26
click 151 64         # "right"
click 151 64         # "right"
key Escape
until_true options_hold small_bowler.png || fail "the chooser did not store its look: $(options)"
click 44 112         # "new game"
sleep 0.5
golden slots 15,88,16,16
click 120 28         # slot 1 (empty: no question)
until_true options_hold player_data_1 || fail "the slot was not recorded: $(options)"
# The intro runs about 6.4 s, then the play state builds the level and
# saves the new game quietly in slot 1.
slot_saved() { [ -n "$(find "$data" -name 'player_data_1.sol' | head -n1)" ]; }
until_true slot_saved || until_true slot_saved || fail "the new game was not saved in slot 1"
kill -0 "$pid" 2>/dev/null || fail "the game ended in play"
kill -TERM "$pid"
wait "$pid" || fail "the first run did not end cleanly"

# Continuing: the play state enters the saved game's region again, which
# writes the world memory anew.
rm -f "$(find "$data" -name 'world_memory.sol' | head -n1)"
launch second
# Slot 1 now holds a game: the title reads it without complaint.
sleep 3
grep -q 'No save data found: ' "$logs/second.log" && fail "slot 1 read as empty"
click 120 112        # "continue"
sleep 0.5
click 120 28         # slot 1
world_written() { [ -n "$(find "$data" -name 'world_memory.sol' | head -n1)" ]; }
until_true world_written || until_true world_written || fail "continuing slot 1 did not enter play"
grep -q 'holds no game to continue' "$logs/second.log" && fail "slot 1's game was not continued"
kill -TERM "$pid"
wait "$pid" || fail "the second run did not end cleanly"

launch third
sleep 3
before=$(options)
click 196 112        # "quit"
for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$pid" 2>/dev/null && fail "quit did not end the game"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "quit ended with status $status"
[ "$(options)" = "$before" ] || fail "quit changed the options"
echo "menus in a window: passed"
exit 0
