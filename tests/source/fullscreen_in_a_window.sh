#!/usr/bin/env bash
# Full screen on and off with the F key on the title, in a real window on
# the X server the caller gives (tests/source/on_own_display.sh makes one of
# a chosen size, with or without a window manager). Full screen: the window
# covers the whole screen and the game's picture is the windowed one scaled
# to it (nothing off the window); F again: the window is back at 960 x 540
# where it stood, with the same picture. The title's walking character and
# the corner under the pointer are masked. Each picture is taken once it
# holds still, and taken again while it differs, within a generous bound:
# a slow machine takes a while to redraw the game at its new size.
set -u
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_test_common.sh"
require_display
data=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$data" "$work"' EXIT
private_home "$data"
fail() {
  echo "FAILED: $*"
  tail -n 30 "$work/game.log"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

eval "$(xdotool getdisplaygeometry --shell)"
screen_w=$WIDTH
screen_h=$HEIGHT
# The game's height for the screen's shape, as the program picks it.
case $((screen_w * 100 / screen_h)) in
  177 | 178) game_h=135 ;;
  160) game_h=150 ;;
  *) fail "no game height known here for a ${screen_w}x${screen_h} screen" ;;
esac
echo "screen ${screen_w}x${screen_h}, game height $game_h"

XDG_DATA_HOME="$data" "$game" -v --window-width=960 --window-height=540 >"$work/game.log" 2>&1 &
pid=$!
wait_game_window
wait_log "$work/game.log" "start-up: title at"
focus_window "$wid"
# The pointer at the screen's far corner: outside the window, then in the
# full-screen picture's last pixels (masked).
xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
# The walking character, the title's caret, and the corner under the
# pointer; of the rest at most 1% may differ: the edges of things placed on
# half pixels fall differently at another scale, while a picture drawn for
# another window size differs nearly everywhere.
masks="15,88,16,16 30,88,8,12 216,$((game_h - 24)),24,24"
at_most=--at-most=$((240 * game_h / 100))

# The window's place and size (xwininfo: xdotool's place is off by the
# frame under a window manager that reparents).
geometry() {
  local info
  info=$(xwininfo -id "$wid") || return 1
  X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  WIDTH=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  HEIGHT=$(awk '/^ *Height:/ {print $2}' <<<"$info")
}
is_at() { geometry && [ "$X $Y $WIDTH $HEIGHT" = "$1" ]; }
# The game's picture, once it holds still.
picture() {
  geometry
  # shellcheck disable=SC2086
  /usr/bin/python3 "$here/game_picture.py" grab "$work/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$game_h" $masks
}
same_picture() {
  picture "$2" || return 1
  # shellcheck disable=SC2086
  /usr/bin/python3 "$here/game_picture.py" compare "$work/$1.png" "$work/$2.png" $masks "$at_most"
}

geometry
windowed="$X $Y $WIDTH $HEIGHT"
[ "$WIDTH $HEIGHT" = "960 540" ] || fail "the window opened at ${WIDTH}x${HEIGHT}"
picture windowed || fail "windowed: $(picture windowed)"

xdotool key --clearmodifiers f
until_true is_at "0 0 $screen_w $screen_h" || fail "full screen: the window is at $X,$Y ${WIDTH}x${HEIGHT}"
until_true same_picture windowed full || fail "full screen: $(same_picture windowed full)"
grep -q "cannot" "$work/game.log" && fail "the window complained"

xdotool key --clearmodifiers f
until_true is_at "$windowed" || fail "back from full screen: the window is at $X,$Y ${WIDTH}x${HEIGHT}, not $windowed"
until_true same_picture windowed back || fail "back from full screen: $(same_picture windowed back)"

# And once more both ways.
xdotool key --clearmodifiers f
until_true is_at "0 0 $screen_w $screen_h" || fail "full screen again: the window is at $X,$Y ${WIDTH}x${HEIGHT}"
until_true same_picture windowed full2 || fail "full screen again: $(same_picture windowed full2)"
xdotool key --clearmodifiers f
until_true is_at "$windowed" || fail "back again: the window is at $X,$Y ${WIDTH}x${HEIGHT}, not $windowed"

end_game
grep -q "ERROR: LeakSanitizer" "$work/game.log" && fail "leaks reported at exit"
echo "full screen in a window: passed"
exit 0
