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

# Points HOME and the XDG folders at folders inside $1, a folder of the test
# that its exit trap removes, so that neither the game nor what it starts
# (the file dialog, the window manager) reads or writes the user's own
# files. The game's saves go to $1 itself (XDG_DATA_HOME).
private_home() {
  export HOME="$1/.home"
  export XDG_DATA_HOME="$1" XDG_CONFIG_HOME="$1/.home/.config" XDG_CACHE_HOME="$1/.home/.cache"
  export XDG_STATE_HOME="$1/.home/.local/state" XDG_RUNTIME_DIR="$1/.runtime"
  mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # shellcheck disable=SC2016 # $HOME is for the reader of the file
  echo 'XDG_DOCUMENTS_DIR="$HOME/Documents"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
}
