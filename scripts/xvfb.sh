# Sourced by the scripts that need a display: when none is set, starts Xvfb
# on a free display number for the rest of the calling script (stopped when it
# exits) and exports DISPLAY. The server never resets (-noreset): by
# default it resets each time its last client leaves, and a program that
# connects while it does (a test's game starting as an xdotool call ends)
# may find its connection closed, which SDL takes for no X display at all.
if [ -z "${DISPLAY:-}" ]; then
  xvfb_fd_file=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1280x720x24 -nolisten tcp -noreset 9>"$xvfb_fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$xvfb_fd_file"' EXIT
  # Up to two minutes each: a busy machine may be slow to start it.
  for _ in $(seq 1200); do [ -s "$xvfb_fd_file" ] && break; sleep 0.1; done
  [ -s "$xvfb_fd_file" ] || echo "xvfb.sh: Xvfb did not start within two minutes" >&2
  export DISPLAY=":$(head -n1 "$xvfb_fd_file" | tr -d '[:space:]')"
  for _ in $(seq 1200); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi
