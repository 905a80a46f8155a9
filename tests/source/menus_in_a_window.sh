#!/usr/bin/env bash
# The program in a real window under Xvfb, from an empty data directory,
# driven by real X pointer and key events (xdotool): the title, the sprite
# chooser (its "right" button clicked twice, then Escape), a new game in
# slot 1 through the intro into play (the new game saved in the slot);
# started again, "continue" and slot 1 play the slot's game; started a third
# time, "quit" ends it with status 0. The title, chooser and slots screens
# are compared with golden pictures (tests/data/game/golden/, written with
# QB_UPDATE_GOLDEN=1), with the animated parts masked. Each step waits for
# what it needs: the title's log line, a picture that holds still, a file.
# Arguments after the program go to it (the test command runs it once as it
# chooses its renderer and once told to draw through OpenGL).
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
private_home "$data"
window_screen_start || exit 1
scale=4
fail() {
  echo "FAILED: $*"
  for f in "$logs"/*.log; do echo "--- $f"; tail -n 20 "$f"; done
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Starts the game and waits for its title (launch_game); its log is
# $logs/NAME.log, named in log.
launch() {
  log=$logs/$1.log
  launch_game "$log"
}
# A left click at game pixel (x, y), then the pointer out of the picture.
# The pauses let the game draw a few frames with the pointer on the spot
# (it reads the pointer's place at each step).
click() {
  xdo_sync mousemove --sync $((wx + $1 * scale + scale / 2)) $((wy + $2 * scale + scale / 2))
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
# The window matches the golden picture once it holds still (taken again
# while the screen is on its way there).
golden() {
  if [ "${QB_UPDATE_GOLDEN:-}" = 1 ]; then
    /usr/bin/python3 "$here/screen_golden.py" "$wx" "$wy" "$scale" "$goldens/$1.png" "${@:2}"
    return
  fi
  /usr/bin/python3 "$here/screen_golden.py" "$wx" "$wy" "$scale" "$goldens/$1.png" "${@:2}" >"$logs/golden.txt" ||
    fail "picture $1: $(cat "$logs/golden.txt")"
}
options_hold() { grep -q "$1" <<<"$(options)"; }
options() { cat "$(find "$data" -name 'options_memory.sol' | head -n1)" 2>/dev/null; }
# The title's walking character animates.
character=15,88,16,16

launch first
# A fresh data folder: the title read every slot and found none.
log_has "$log" 'No save data found: ' 5 || fail "the title did not find the slots empty"
golden title "$character"
# Independent of the window's own goldens: the title in the window is the
# title drawn headless (game/title_switches.png, pinned by its own checks)
# within GL's rounding, but for the animated character and the sound
# switch's lamp (sound is off there, on here).
env -u QB_UPDATE_GOLDEN /usr/bin/python3 "$here/screen_golden.py" "$wx" "$wy" "$scale" \
  "$here/../data/game/title_switches.png" --tolerance=8 "$character" 200,4,10,10 >"$logs/golden.txt" ||
  fail "the title in the window differs from the title drawn headless: $(cat "$logs/golden.txt")"
click 22 9           # "looks"
golden chooser "$character" 100,58,40,26
click 151 64         # "right"
click 151 64         # "right"
key Escape
wait_for "the chooser to store its look" options_hold small_bowler.png
click 44 112         # "new game"
golden slots "$character"
click 120 28         # slot 1 (empty: no question)
wait_for "slot 1 to be recorded in the options" options_hold player_data_1
# The intro runs about 6.4 s of game time, then the play state builds the
# level and saves the new game quietly in slot 1.
slot_saved() { [ -n "$(find "$data" -name 'player_data_1.sol' | head -n1)" ]; }
wait_for "the new game to be saved in slot 1" slot_saved
end_game

# Continuing: the play state enters the saved game's region again, which
# writes the world memory anew.
rm -f "$(find "$data" -name 'world_memory.sol' | head -n1)"
launch second
# Slot 1 now holds a game: the title reads it without complaint.
log_has "$log" 'No save data found: ' && fail "slot 1 read as empty"
still title "$character"
click 120 112        # "continue"
still slots --differs-from="$logs/title.png" "$character"
click 120 28         # slot 1
world_written() { [ -n "$(find "$data" -name 'world_memory.sol' | head -n1)" ]; }
wait_for "continuing slot 1 to enter play (the world memory written)" world_written
log_has "$log" 'holds no game to continue' && fail "slot 1's game was not continued"
end_game

launch third
still title "$character"
before=$(options)
click 196 112        # "quit"
wait_game_end
[ "$game_status" -eq 0 ] || fail "quit ended with status $game_status"
[ "$(options)" = "$before" ] || fail "quit changed the options"
echo "menus in a window: passed"
exit 0
