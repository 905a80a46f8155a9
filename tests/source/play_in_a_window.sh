#!/usr/bin/env bash
# The solver's route played in the program itself, in a real window under
# Xvfb with real X key events (xdotool), from a new game to the first boots:
# the opening lines, two notes with their tutorials, the start corridor's
# bomb passed between explosions, and the JumpyBoots. The keys are those the
# automated player pressed headless (game_map_autoplayer_tests writes them),
# each pressed at the time after the save before it (or after the Escape
# that closed a popup) that it had there (replay_keys.py watches the slot's
# file); the slot must then hold the boots, and the game's log must show no
# death. The window is 480 x 270 on a 16:9 screen
# (tests/source/window_screen.sh), the game's picture 240 x 135 at scale 2;
# the menus are worked by keys, and the pointer is put in the screen's far
# corner. Each key of the menus waits for its screen to stand.
set -u
game=$1
autoplayer=$2
# The suites' environment (NAME=VALUE words, tests/CMakeLists.txt's
# QB_TEST_ENV), for the headless stretch.
suite_env=("${@:3}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_test_common.sh"
require_display
source "$here/window_screen.sh"
data=$(mktemp -d)
logs=$(mktemp -d)
trap 'rm -rf "$data" "$logs"; window_screen_stop' EXIT
private_home "$data"
window_screen_start || exit 1
scale=2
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

# The keys, from the headless run of the same stretch, run as the test
# command runs that suite: with the suites' environment (SDL's dummy video,
# the sanitizers' options, no session bus) and a home and XDG folders of
# its own. It takes two minutes in a sanitizer build on a busy machine.
[ "${#suite_env[@]}" -gt 0 ] || fail "the suites' environment was not given"
headless=$logs/headless
mkdir -p "$headless"/{home,config,data,cache,state,runtime} && chmod 700 "$headless/runtime" ||
  fail "no folders for the headless stretch"
env HOME="$headless/home" XDG_CONFIG_HOME="$headless/config" XDG_DATA_HOME="$headless/data" \
  XDG_CACHE_HOME="$headless/cache" XDG_STATE_HOME="$headless/state" XDG_RUNTIME_DIR="$headless/runtime" \
  "${suite_env[@]}" QB_AUTOPLAY_KEYS="$data/keys.txt" timeout $((2 * wait_bound)) \
  "$autoplayer" --gtest_filter='AutoPlay.TheFirstStretchIsReplayedFromItsKeysAlone' >"$logs/headless.log" 2>&1
status=$?
[ "$status" -eq 124 ] && fail "the headless stretch did not end within $((2 * wait_bound)) s"
[ "$status" -eq 0 ] || fail "the headless stretch failed"
[ -s "$data/keys.txt" ] || fail "no keys were written"

launch_game "$logs/game.log"
# A key held for a few frames (a press and release within one frame could
# be missed by the menus' just-pressed checks).
key() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.5
}
options_hold() { grep -q "$1" "$(find "$data" -name 'options_memory.sol' | head -n1)"; }
# The title's walking character animates.
character=15,88,16,16
still title "$character"
key Return           # "new game", where the title's cursor starts
still slots --differs-from="$logs/title.png" "$character"
key Return           # slot 1, where the slots' cursor starts (empty: no question)
wait_for "slot 1 to be recorded in the options" options_hold player_data_1
# The intro, then play: the keys go by the slot's file from its first
# version (the new game's save at its start) on.
/usr/bin/python3 "$here/replay_keys.py" "$data/keys.txt" "$data" JumpyBoots >"$logs/replay.log" 2>&1 ||
  fail "the replay did not reach the first boots: $(cat "$logs/replay.log")"
cat "$logs/replay.log"
kill -0 "$pid" 2>/dev/null || fail "the game ended in play"
end_game
# The route dies nowhere: the game logs every death (at -v).
if grep -q '^play: the player died' "$logs/game.log"; then
  fail "the player died: $(grep -m1 '^play: the player died' "$logs/game.log")"
fi
echo "play in a window: passed"
exit 0
