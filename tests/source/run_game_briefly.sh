#!/usr/bin/env bash
# Runs the game (the program given as the first argument) in a real window
# until its title shows, then asks it to quit with SIGTERM, which ends its
# event loop as closing the window does. It must have drawn through OpenGL
# and exit with status 0; in a sanitizer build, a leak reported at exit
# fails it (only the OpenGL driver's and the desktop bus library's
# process-long allocations are suppressed, by the program itself).
set -u
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_test_common.sh"
require_display
data=$(mktemp -d)
trap 'rm -rf "$data"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null' EXIT
private_home "$data"
fail() {
  echo "FAILED: $*"
  tail -n 25 "$data/game.log"
  exit 1
}
XDG_DATA_HOME="$data" "$game" -v >"$data/game.log" 2>&1 &
pid=$!
wait_log "$data/game.log" "start-up: title at"
end_game
tail -n 25 "$data/game.log"
grep -q "render context opengl" "$data/game.log" || fail "the game drew without OpenGL"
grep -q "ERROR: LeakSanitizer" "$data/game.log" && fail "leaks reported at exit"
exit 0
