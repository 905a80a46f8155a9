#!/usr/bin/env bash
# Runs the game (the program given as the first argument) in a real window
# for a few seconds, then asks it to quit with SIGTERM, which ends its event
# loop as closing the window does. It must have drawn through OpenGL and
# exit with status 0; in a sanitizer build, a leak reported at exit fails
# it (only the OpenGL driver's and the desktop bus library's process-long
# allocations are suppressed, by the program itself).
set -u
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_test_common.sh"
require_display
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
private_home "$data"
out=$(XDG_DATA_HOME="$data" timeout --preserve-status -s TERM 8 "$game" -v 2>&1)
status=$?
echo "$out" | tail -n 25
if [ "$status" -ne 0 ]; then
  echo "the game exited with status $status"
  exit 1
fi
if ! grep -q "render context opengl" <<<"$out"; then
  echo "the game drew without OpenGL"
  exit 1
fi
if grep -q "ERROR: LeakSanitizer" <<<"$out"; then
  echo "leaks reported at exit"
  exit 1
fi
exit 0
