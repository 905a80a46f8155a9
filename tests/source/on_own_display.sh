#!/usr/bin/env bash
# on_own_display.sh WIDTHxHEIGHT [--window-manager] -- COMMAND...
# Runs COMMAND on an X server of its own (Xvfb, with GLX) whose screen is
# WIDTH x HEIGHT, so that a window test sees the same screen whatever display
# the test command has; with --window-manager a window manager (openbox)
# runs on it first. The server and the window manager end with the command,
# whose status is this script's. The server never resets (see
# scripts/xvfb.sh).
set -u
size=$1
shift
manager=0
if [ "${1:-}" = --window-manager ]; then
  manager=1
  shift
fi
[ "${1:-}" = -- ] && shift
source "$(cd "$(dirname "$0")" && pwd)/window_test_common.sh"
missing() {
  if [ "${QB_REQUIRE_GL:-}" = 1 ]; then
    echo "FAILED: $1 is not installed (scripts/install-deps.sh installs it)"
    exit 1
  fi
  echo "$1 is not installed: skipped"
  exit 77
}
command -v Xvfb >/dev/null || missing Xvfb
[ "$manager" = 1 ] && ! command -v openbox >/dev/null && missing openbox

source "$(cd "$(dirname "$0")" && pwd)/window_test_common.sh"
fd_file=$(mktemp)
home_dir=$(mktemp -d)
private_home "$home_dir"
Xvfb -displayfd 9 -screen 0 "${size}x24" -nolisten tcp -noreset 9>"$fd_file" >/dev/null 2>&1 &
server=$!
manager_pid=
stop() {
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null
  kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$fd_file" "$home_dir"
}
trap stop EXIT
until_true test -s "$fd_file" || { echo "FAILED: Xvfb did not start within $wait_bound s"; exit 1; }
export DISPLAY=":$(head -n1 "$fd_file" | tr -d '[:space:]')"
until_true test -e "/tmp/.X11-unix/X${DISPLAY#:}" || { echo "FAILED: Xvfb's socket did not appear within $wait_bound s"; exit 1; }

if [ "$manager" = 1 ]; then
  openbox >/dev/null 2>&1 &
  manager_pid=$!
  # Running once it answers for the desktops.
  until_true xdotool get_desktop || { echo "FAILED: the window manager did not start within $wait_bound s"; exit 1; }
fi

"$@"
status=$?
exit "$status"
