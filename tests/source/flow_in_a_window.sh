#!/usr/bin/env bash
# The program in a real window under Xvfb, driven by real X pointer and key
# events (xdotool), from the data directory tests/data/game/flow/ (written by
# tools/make_flow_saves.py: slot 1 a game in progress, slot 2 a won game,
# slot 3 empty):
#  - the slots screen exports slot 1 through the real file dialog (zenity:
#    its window found, the path typed, Return) and the file holds slot 1's
#    record; the file is imported into slot 3 through the open dialog, and
#    slot 3 then holds that record;
#  - slot 1 is continued into play; Escape opens the options screen (its
#    picture against the headless golden tests/data/options/revealed.png:
#    the fixture shows the same area name, share, track and items, so only
#    the map window, the cursor and the play state showing through differ);
#    an owned item's button opens its tutorial (against
#    tests/data/game/popups/tutorial.png, seen through where that golden
#    shows its black backdrop); "close" closes it; the next-track button
#    changes the track line; "menu" and the question's "yes" go back to the
#    title with slot 1 left as it was;
#  - the won slot's marker opens the end screen (against
#    tests/data/game/popups/win.png once its ten lines stand: the fixture's
#    record gives the same lines); Escape and "yes" go back to the title.
# Window pictures of this test's own (the title with saves) are in
# tests/data/game/golden/, written with QB_UPDATE_GOLDEN=1.
set -u
game=$1
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/../data/game/flow
testdata=$here/../data
source "$here/window_test_common.sh"
require_display
if ! command -v zenity >/dev/null; then
  # The README's install commands put zenity in place: its absence is a
  # broken set-up, not a reason to skip.
  echo "FAILED: zenity is not installed (scripts/install-deps.sh installs it)"
  exit 1
fi
source "$here/window_screen.sh"
data=$(mktemp -d)
logs=$(mktemp -d)
files=$(mktemp -d)
trap 'rm -rf "$data" "$logs" "$files"; window_screen_stop' EXIT
private_home "$data"
window_screen_start || exit 1
cp -r "$fixture/." "$data/"
store=$data/q3lun/quillbramble
scale=4
fail() {
  echo "FAILED: $*"
  # The screen at the failure, kept where QB_FLOW_SCREEN names a file.
  [ -n "${QB_FLOW_SCREEN:-}" ] && /usr/bin/python3 -c "
import os, sys
from PIL import ImageGrab
ImageGrab.grab(xdisplay=os.environ['DISPLAY']).save(sys.argv[1])" "$QB_FLOW_SCREEN"
  for f in "$logs"/*.log; do echo "--- $f"; grep -v 'dconf\|^$' "$f" | tail -n 30; done
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Starts the game and waits for its title (launch_game); its log is
# $logs/NAME.log, named in log.
launch() {
  log=$logs/$1.log
  launch_game "$log"
}
# The game's window takes the keyboard again (asked until it has it: the
# game pauses while it has no focus, and with the focus left to the pointer
# moving the pointer out of the picture would take it away); the pointer
# goes out of the picture (the screen's far corner).
focus_game() {
  focus_window "$wid"
  pointer_away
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
# A key of the game held for a few frames (a press and release within one
# frame could be missed by its just-pressed checks): Return, Escape.
key() {
  xdotool keydown --clearmodifiers "$1"
  sleep 0.15
  xdotool keyup --clearmodifiers "$1"
  sleep 0.4
}
# The window matches a golden picture once it holds still (taken again
# while the screen is on its way there):
# golden <path under tests/data> [screen_golden.py options and masks].
# QB_UPDATE_GOLDEN=1 rewrites only this test's own window pictures.
golden() {
  if [ "${QB_UPDATE_GOLDEN:-}" = 1 ] && [ "${1#game/golden/}" != "$1" ]; then
    /usr/bin/python3 "$here/screen_golden.py" "$wx" "$wy" "$scale" "$testdata/$1" "${@:2}"
    return
  fi
  env -u QB_UPDATE_GOLDEN /usr/bin/python3 "$here/screen_golden.py" "$wx" "$wy" "$scale" "$testdata/$1" "${@:2}" \
    >"$logs/golden.txt" || fail "picture $1: $(cat "$logs/golden.txt")"
}
# A digest of the window's game pixels in the box x y w h.
digest() {
  /usr/bin/python3 - "$wx" "$wy" "$scale" "$@" <<'EOF'
import hashlib, os, sys
from PIL import ImageGrab
wx, wy, scale, x, y, w, h = (int(v) for v in sys.argv[1:8])
screen = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB").load()
pixels = [screen[wx + (x + i) * scale + scale // 2, wy + (y + j) * scale + scale // 2] for j in range(h) for i in range(w)]
print(hashlib.sha1(repr(pixels).encode()).hexdigest())
EOF
}
# Waits until a question popup is on show (its text masked: the questions
# differ), so a key meant for it is not pressed before it opens.
question() { golden game/popups/confirm.png --see-through=000000 10,44,220,14 64,64,12,20; }
# The record text a slot's save file holds (its "player" text, decoded).
record_of() {
  /usr/bin/python3 - "$1" <<'EOF'
import re, sys, urllib.parse
text = open(sys.argv[1], encoding="ascii").read()
m = re.match(r"oy6:playery(\d+):", text)
if not m:
    sys.exit("no record in " + sys.argv[1])
start = m.end()
sys.stdout.write(urllib.parse.unquote(text[start:start + int(m.group(1))]))
EOF
}
# The file dialog's window (zenity, started by the game).
dialog_window() { xdotool search --onlyvisible --class zenity | head -n1; }
# Answers the file dialog: the path typed into its name field (the save
# dialog) or its location field (ctrl+L, the open dialog), then Return.
dialog_open() { dialog=$(dialog_window) && [ -n "$dialog" ]; }
dialog_closed() { [ -z "$(dialog_window)" ]; }
answer_dialog() {
  local dialog=""
  wait_for "the $1 dialog" dialog_open
  focus_window "$dialog"
  # A moment for the dialog's own widgets to take keys.
  sleep 0.5
  if [ "$1" = save ]; then xdotool key --clearmodifiers ctrl+a; else xdotool key --clearmodifiers ctrl+l; fi
  sleep 0.3
  xdotool type --delay 20 "$2"
  sleep 0.3
  xdotool key Return
  wait_for "the $1 dialog to close" dialog_closed
  focus_game
}
# The title's walking character animates.
character=15,88,16,16

launch first
grep 'save slot' "$log" && fail "a fixture slot was refused"
still title "$character"
click 120 112        # "continue": the slots screen
still slots --differs-from="$logs/title.png" "$character"

# Export slot 1 through the save dialog.
exported="$files/slot one export.txt"
click 76 86          # export "1"
question             # "Download save data?"
key Return           # the question's cursor starts on "confirm"
answer_dialog save "$exported"
wait_for "the export's file" test -s "$exported"
[ "$(cat "$exported")" = "$(record_of "$store/player_data_1.sol")" ] || fail "the export differs from slot 1's record"

# Import it into slot 3 through the open dialog.
[ -e "$store/player_data_3.sol" ] && fail "slot 3 is not empty to begin with"
click 210 86         # import "3"
question             # "Upload a save file...?"
key Return
answer_dialog open "$exported"
question             # "The existing save will be erased.  Continue?"
key Return
slot3_holds_it() { [ "$(record_of "$store/player_data_3.sol")" = "$(cat "$exported")" ]; }
wait_for "slot 3 to hold the imported record" slot3_holds_it

# Slot 1 continued into play: the play state enters the saved region and
# writes the world memory.
rm -f "$store/world_memory.sol"
cp "$store/player_data_1.sol" "$files/slot1.sol"
click 120 28         # slot 1
world_written() { [ -e "$store/world_memory.sol" ]; }
wait_for "continuing slot 1 to enter play (the world memory written)" world_written
grep -q 'holds no game to continue' "$log" && fail "slot 1's game was not continued"

# The options screen. Masked: the map window (the real level's map), the
# cursor on "back" (animated), the rim outside "container" (the play state
# beneath); the play state shows faintly through "container" too.
options_masks=(--tolerance=24 11,21,104,91 196,36,20,20 0,0,240,2 0,0,4,135 236,0,4,135 0,133,240,2)
key Escape
golden options/revealed.png "${options_masks[@]}"
click 134 62         # the JumpyBoots button (owned)
# The tutorial over it: the picture (animated) and the cursor masked.
golden game/popups/tutorial.png --see-through=000000 88,43,64,48 110,106,20,20
click 120 114        # "close"
golden options/revealed.png "${options_masks[@]}"
track=$(digest 122 5 110 12)
click 212 24         # next track: 3 "rust and rainwater"
track_changed() { [ "$(digest 122 5 110 12)" != "$track" ]; }
wait_for "the next-track button to change the track line" track_changed
click 148 43         # "menu"
# The question (its text differs from the golden's: masked) and its cursor.
golden game/popups/confirm.png --see-through=000000 10,44,220,14 64,64,12,20
key Return           # "yes": after the select sound, the title
golden game/golden/title_saved.png "$character"
cmp -s "$store/player_data_1.sol" "$files/slot1.sol" || fail "leaving by the menu saved slot 1"

# The won slot's marker: the end screen.
still title_saved "$character"
click 120 112        # "continue"
still slots_saved --differs-from="$logs/title_saved.png" "$character"
click 207 48         # slot 2's "won"
# The ten lines stand after about 2 + 9 s, the last tween 5.5 s later: the
# picture matches once they do. Masked: the floor (it scrolls under the
# walking character) with the closing line on it, and the character, its
# frame and its notes.
golden game/popups/win.png --tolerance=24 0,95,240,17 170,50,70,45
key Escape
golden game/popups/confirm.png --see-through=000000 64,64,12,20
key Return
golden game/golden/title_saved.png "$character"

kill -0 "$pid" 2>/dev/null || fail "the game ended"
end_game
echo "game flow in a window: passed"
exit 0
