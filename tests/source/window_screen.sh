# Sourced (after window_test_common.sh) by the tests that drive the game in
# a real window: the X screen they run on, whatever the display's size.
#
# The game takes its height in game pixels from the shape of the screen
# (240 x 135 on a 16:9 screen, 240 x 150 on a 16:10 one), and the pictures
# these tests compare were taken at 240 x 135. On a display whose screen is
# not 16:9 the test therefore starts an X server of its own, 1280 x 720, and
# runs there (DISPLAY is changed for the rest of the script; the server
# never resets, see scripts/xvfb.sh); on a 16:9
# screen of any size it stays on the display it was given. Either way
# screen_w and screen_h hold the size of the screen in use, and
# pointer_away moves the pointer to the screen's far corner, off the game's
# window (which the game centres on the screen).
#
# Call window_screen_stop from the test's exit trap: it stops the server
# this file started, if any.

window_screen_xvfb_pid=
window_screen_fd_file=

window_screen_stop() {
  [ -n "$window_screen_xvfb_pid" ] && kill "$window_screen_xvfb_pid" 2>/dev/null
  [ -n "$window_screen_fd_file" ] && rm -f "$window_screen_fd_file"
  window_screen_xvfb_pid=
}

# Reads the size of the current display's screen into screen_w, screen_h.
window_screen_size() {
  read -r screen_w screen_h < <(xdotool getdisplaygeometry 2>/dev/null)
  [ -n "${screen_w:-}" ] && [ -n "${screen_h:-}" ]
}

# 16:9 within rounding: 1280 x 720, 1920 x 1080, 1366 x 768 ...
window_screen_is_wide() {
  [ $((screen_w * 100 / screen_h)) -ge 177 ] && [ $((screen_w * 100 / screen_h)) -le 178 ]
}

window_screen_start() {
  if ! window_screen_size; then
    echo "FAILED: the X display $DISPLAY cannot be read"
    return 1
  fi
  window_screen_is_wide && return 0
  echo "window test: the screen is ${screen_w} x ${screen_h}; running on an X server of 1280 x 720"
  window_screen_fd_file=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1280x720x24 -nolisten tcp -noreset 9>"$window_screen_fd_file" >/dev/null 2>&1 &
  window_screen_xvfb_pid=$!
  if ! until_true test -s "$window_screen_fd_file"; then
    echo "FAILED: Xvfb did not start within $wait_bound s"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$window_screen_fd_file" | tr -d '[:space:]')"
  if ! until_true test -e "/tmp/.X11-unix/X${DISPLAY#:}"; then
    echo "FAILED: Xvfb's socket did not appear within $wait_bound s"
    return 1
  fi
  window_screen_size && window_screen_is_wide
}

pointer_away() {
  xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
}
