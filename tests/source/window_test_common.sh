# Sourced by the tests that run the game in a real window on an X display:
# the display check and the retry helper they share.

# The test command promises a display (QB_REQUIRE_GL=1), so there a missing
# one fails the test; run by hand without one, the test is skipped (77).
require_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  if [ "${QB_REQUIRE_GL:-}" = 1 ]; then
    echo "no display, but the test command promises one"
    exit 1
  fi
  echo "no display: skipped"
  exit 77
}

# Waits (up to 20 s: a sanitizer build is slow) until the command succeeds.
until_true() {
  for _ in $(seq 80); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}
