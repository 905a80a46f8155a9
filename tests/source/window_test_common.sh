# Sourced by the tests that run the game in a real window on an X display:
# the display check, the environment and the waits they share.
#
# Every step waits for the condition it needs (a log line, a window, a file,
# a picture that holds still), never for a fixed time, and every wait has a
# bound long enough for a sanitizer build on a busy machine, after which
# the test fails saying what it waited for. The waits that fail the test
# call the test's own `fail`, which prints its logs; while the game runs
# (`pid` is set), a wait fails at once when the game has ended.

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

# No session bus to start: without an address, the desktop bus library
# would fork its launcher when the game's video starts.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/qb-no-bus

# How long one wait may take, in seconds: what takes a second normally can
# take a minute in a sanitizer build on two busy cores.
wait_bound=180

# Runs COMMAND (quietly) until it succeeds; false once wait_bound seconds
# have passed without.
until_true() {
  local deadline=$((SECONDS + wait_bound))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.25
  done
}

# wait_for WHAT COMMAND...: runs COMMAND until it succeeds; the test fails
# when wait_bound seconds pass first, or when the game ends meanwhile.
# COMMAND runs in this shell (a function may set variables), its output
# discarded.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + wait_bound))
  until "$@" >/dev/null 2>&1; do
    if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
      fail "the game ended while the test waited for $what"
    fi
    [ "$SECONDS" -ge "$deadline" ] && fail "waited $wait_bound s for $what"
    sleep 0.25
  done
}

# True when FILE holds at least COUNT (default 1) lines matching PATTERN.
log_has() {
  [ "$(grep -c -e "$2" "$1" 2>/dev/null)" -ge "${3:-1}" ]
}

# wait_log FILE PATTERN [COUNT]: waits until the log holds the line(s).
wait_log() {
  wait_for "\"$2\" in $(basename "$1")" log_has "$@"
}

# Sets wid to the game's visible window, if it has one yet: the window
# carrying the game's pid, else the one visible window with the game's
# title (a rare search by pid has found nothing for minutes while the game
# ran at its title; the fallback is logged).
find_game_window() {
  wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
  [ -n "$wid" ] && return 0
  local named
  named=$(xdotool search --onlyvisible --name '^quillbramble$' 2>/dev/null)
  [ -n "$named" ] && [ "$(wc -l <<<"$named")" -eq 1 ] || return 1
  wid=$named
  echo "window_test_common: the game's window found by its title, not its pid ($(game_window_report | tr '\n' ';'))" >&2
}

# What the X server says of the game's windows, for a failed wait: the
# search's own errors (a refused connection shows there) and the windows
# that carry the game's pid, visible or not.
game_window_report() {
  echo "xdotool search --pid $pid: $(xdotool search --pid "$pid" 2>&1 | head -n 5 | tr '\n' ' ')"
  echo "xdotool search --onlyvisible --pid $pid: $(xdotool search --onlyvisible --pid "$pid" 2>&1 | head -n 5 | tr '\n' ' ')"
  echo "top-level windows: $(xwininfo -root -children 2>&1 | grep -c '^ *0x')"
  # Which X server the game talks to, beside the one this test asks: the
  # game's display and its connections, and the servers listening for
  # this test's display.
  echo "DISPLAY here $DISPLAY, the game's $(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep '^DISPLAY=')"
  local peer peers=
  for peer in $(ss -xp 2>/dev/null | grep "pid=$pid," | awk '{print $8}' | head -n 8); do
    peers+="$peer:$(ss -xp 2>/dev/null | awk -v p="$peer" '$6 == p {print $5, $NF}' | head -n 1) "
  done
  echo "the game's sockets' peers: $peers"
  echo "listening for $DISPLAY: $(ss -xlp 2>/dev/null | grep "X11-unix/X${DISPLAY#:} " | awk '{print $5, $6, $NF}' | tr '\n' ' ')"
}

# Waits for the game's ($pid) window; sets wid.
wait_game_window() {
  local deadline=$((SECONDS + wait_bound))
  until find_game_window; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended while the test waited for its window"
    [ "$SECONDS" -ge "$deadline" ] &&
      fail "waited $wait_bound s for the game's window ($(game_window_report | tr '\n' ';'))"
    sleep 0.25
  done
}

# True when the window has the keyboard focus, asked for once more if not.
has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
  xdotool windowfocus "$1" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Gives the window the keyboard, asking until it has it.
focus_window() {
  wait_for "window $1 to take the keyboard focus" has_focus "$1"
}

# launch_game LOG: starts the game ($game, with its data in $data) with -v
# in a window of 240 x 135 game pixels at $scale, its output in LOG; waits
# for its window, gives it the keyboard (the game pauses while it has no
# focus, and with the focus left to the pointer, moving the pointer out of
# the picture would take it away), puts the pointer off the window (it is
# drawn into the picture; pointer_away, from window_screen.sh) and waits
# for the title. Sets pid, wid and the window's corner wx, wy. The words of
# the array game_args, when the test sets it, go to the game too.
launch_game() {
  XDG_DATA_HOME="$data" "$game" -v ${game_args[@]+"${game_args[@]}"} --window-width=$((240 * scale)) \
    --window-height=$((135 * scale)) >"$1" 2>&1 &
  pid=$!
  wait_game_window
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  wx=$X
  wy=$Y
  focus_window "$wid"
  pointer_away
  wait_log "$1" "start-up: title at"
}

# Runs an xdotool command that waits for the X server (--sync), bounded.
xdo_sync() {
  timeout "$wait_bound" xdotool "$@" || fail "xdotool $* did not complete within $wait_bound s"
}

# Waits until the game ($pid) has ended, killing it after wait_bound
# seconds (the test then fails); its exit status goes to game_status and
# pid is cleared.
wait_game_end() {
  local deadline=$((SECONDS + wait_bound))
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      pid=
      fail "the game did not end within $wait_bound s"
    fi
    sleep 0.25
  done
  wait "$pid"
  game_status=$?
  pid=
}

# still NAME [--differs-from=FILE] [mask ...]: waits until the game's
# picture holds still outside the masks ("x,y,w,h" in game pixels, over
# what animates) and keeps it as $logs/NAME.png; with --differs-from, until
# it has also changed from that picture (the new screen after a click or a
# key). The test sets here, logs, and the game's place and scale in its
# window: wx, wy (the window's corner), scale (a 240 x 135 picture).
still() {
  /usr/bin/python3 "$here/game_picture.py" grab "$logs/$1.png" "$wx" "$wy" $((240 * scale)) $((135 * scale)) 135 \
    "${@:2}" >"$logs/still.txt" || fail "picture $1: $(cat "$logs/still.txt")"
}

# Asks the game to end (SIGTERM, as closing its window does) and waits for
# it; the test fails unless it ends with status 0.
end_game() {
  kill -TERM "$pid" 2>/dev/null || fail "the game had ended before it was asked to"
  wait_game_end
  [ "$game_status" -eq 0 ] || fail "the game ended with status $game_status"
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
