#!/usr/bin/env bash
# The program in a real window under Xvfb, driven by real X pointer and key
# events (xdotool), from the data directory tests/data/game/flow/ (written by
# tools/make_flow_saves.py: slot 1 a game in progress, slot 2 a won game,
# slot 3 empty):
#  - the slots screen exports slot 1 through the real file dialog (zenity:
#    its window found, the path typed, Return) and the file holds slot 1's
#    record; the file is imported into slot 3 through the open dialog, and
#    slot 3 then holds that record;
#  - slot 1 is continued into play.
set -u
game=$1
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/../data/game/flow
if [ -z "${DISPLAY:-}" ]; then
  if [ "${QB_REQUIRE_GL:-}" = 1 ]; then
    echo "no display, but the test command promises one"
    exit 1
  fi
  echo "no display: skipped"
  exit 77
fi
if ! command -v zenity >/dev/null; then
  # The README's install commands put zenity in place: its absence is a
  # broken set-up, not a reason to skip.
  echo "FAILED: zenity is not installed (scripts/install-deps.sh installs it)"
  exit 1
fi
data=$(mktemp -d)
logs=$(mktemp -d)
files=$(mktemp -d)
trap 'rm -rf "$data" "$logs" "$files"' EXIT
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

# Starts the game; sets pid, wid and the window's place (wx, wy).
launch() {
  XDG_DATA_HOME="$data" "$game" -v --window-width=$((240 * scale)) --window-height=$((135 * scale)) \
    >"$logs/$1.log" 2>&1 &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
  [ -n "$wid" ] || fail "no window"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  wx=$X
  wy=$Y
  focus_game
}
# The game's window takes the keyboard again; the pointer goes out of the
# picture (the far corner of the 1280 x 720 screen).
focus_game() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool mousemove 1279 719
}
# A left click at game pixel (x, y), then the pointer out of the picture.
click() {
  xdotool mousemove --sync $((wx + $1 * scale + scale / 2)) $((wy + $2 * scale + scale / 2))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
  xdotool mousemove 1279 719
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
# Waits (up to 20 s: a sanitizer build is slow) until the command succeeds.
until_true() {
  for _ in $(seq 80); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}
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
answer_dialog() {
  local dialog=""
  for _ in $(seq 80); do
    dialog=$(dialog_window)
    [ -n "$dialog" ] && break
    sleep 0.25
  done
  [ -n "$dialog" ] || fail "no file dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  if [ "$1" = save ]; then xdotool key --clearmodifiers ctrl+a; else xdotool key --clearmodifiers ctrl+l; fi
  sleep 0.3
  xdotool type --delay 20 "$2"
  sleep 0.3
  xdotool key Return
  for _ in $(seq 40); do [ -z "$(dialog_window)" ] && break; sleep 0.25; done
  [ -z "$(dialog_window)" ] || fail "the $1 dialog stayed open"
  focus_game
}

launch first
sleep 3
grep 'save slot' "$logs/first.log" && fail "a fixture slot was refused"
click 120 112        # "continue": the slots screen
sleep 0.5

# Export slot 1 through the save dialog.
exported="$files/slot one export.txt"
click 76 86          # export "1"
key Return           # the question's cursor starts on "confirm"
answer_dialog save "$exported"
until_true test -s "$exported" || fail "the export wrote no file"
[ "$(cat "$exported")" = "$(record_of "$store/player_data_1.sol")" ] || fail "the export differs from slot 1's record"

# Import it into slot 3 through the open dialog.
[ -e "$store/player_data_3.sol" ] && fail "slot 3 is not empty to begin with"
click 210 86         # import "3"
key Return           # "Upload a save file...?": confirm
answer_dialog open "$exported"
sleep 0.5
key Return           # "The existing save will be erased.  Continue?": confirm
slot3_holds_it() { [ "$(record_of "$store/player_data_3.sol")" = "$(cat "$exported")" ]; }
until_true slot3_holds_it || fail "slot 3 does not hold the imported record"

# Slot 1 continued into play: the play state enters the saved region and
# writes the world memory.
rm -f "$store/world_memory.sol"
click 120 28         # slot 1
world_written() { [ -e "$store/world_memory.sol" ]; }
until_true world_written || until_true world_written || fail "continuing slot 1 did not enter play"
grep -q 'holds no game to continue' "$logs/first.log" && fail "slot 1's game was not continued"
kill -0 "$pid" 2>/dev/null || fail "the game ended in play"
kill -TERM "$pid"
wait "$pid" || fail "the game did not end cleanly"
echo "game flow in a window: passed"
exit 0
