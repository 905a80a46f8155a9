#!/usr/bin/env bash
# Runs the game (the program given as the first argument) in a real window
# until its title shows, then asks it to quit with SIGTERM, which ends its
# event loop as closing the window does; twice: left to choose its renderer,
# and told to draw through OpenGL (--window-renderer=opengl). Each run must
# exit with status 0; both draw as the engine does with OpenGL ("render
# context opengl"); the first through the driver, or with the software
# renderer where (as under Xvfb) the driver is a software rasteriser and -v
# says so; the second through the driver. In a sanitizer build, a leak reported at exit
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

# Runs the game with the given arguments until its title, then ends it;
# its output is in $out.
run() {
  XDG_DATA_HOME="$data" "$game" -v "$@" >"$data/game.log" 2>&1 &
  pid=$!
  wait_log "$data/game.log" "start-up: title at"
  end_game
  out=$(cat "$data/game.log")
  echo "$out" | tail -n 25
  if grep -q "ERROR: LeakSanitizer" <<<"$out"; then fail "leaks reported at exit ($*)"; fi
}

run
if ! grep -q "render context opengl$" <<<"$out"; then
  if ! grep -q "render context opengl drawn by the software renderer$" <<<"$out" ||
    ! grep -q "^window: OpenGL here is drawn by a software rasteriser" <<<"$out"; then
    fail "the game drew neither through OpenGL's driver nor OpenGL's pictures in software for a software rasteriser"
  fi
fi
run --window-renderer=opengl
grep -q "render context opengl$" <<<"$out" || fail "the game told to draw through OpenGL drew without its driver"
exit 0
