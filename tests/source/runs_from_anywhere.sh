#!/usr/bin/env bash
# The game runs from any folder and installs like a Linux game, in a real
# window on the test command's display (any screen size):
#   runs_from_anywhere.sh built <program>
#     the build tree's program, started in an empty folder, reaches the
#     title, reading the source tree's data;
#   runs_from_anywhere.sh installed <build dir> <cmake>
#     `cmake --install` into a fresh prefix whose name holds a blank: the
#     installed tree holds the program, the manifest and exactly the files
#     it lists, the desktop entry (accepted by desktop-file-validate, its
#     Exec the program's name, its icon installed), the icon and the fonts'
#     licences, and nothing else. The tree is then moved as a whole to
#     another folder, and the entry's Exec, started from / with the moved
#     bin/ on the PATH, runs the moved program, which reads only the moved
#     data folder and reaches the title.
# The title is reached when its slot reads are logged (a fresh user data
# folder has no save) and the game then runs on with no asset missing; a
# SIGTERM then ends it with status 0 (no leak reported in a sanitizer build).
set -u
mode=$1
target=$2
cmake=${3:-cmake}
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
source "$here/window_test_common.sh"
require_display
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null' EXIT
private_home "$work/data"
fail() {
  echo "FAILED: $*"
  [ -f "$work/game.log" ] && tail -n 30 "$work/game.log"
  exit 1
}

# Starts `program` in `folder` with a fresh user data folder and waits for
# the title, drawing through OpenGL whatever draws it (the driver is found
# from any folder); the log is $work/game.log.
reaches_title() {
  local program=$1 folder=$2
  mkdir -p "$work/data"
  (cd "$folder" && exec env XDG_DATA_HOME="$work/data" "$program" -v --window-renderer=opengl) >"$work/game.log" 2>&1 &
  pid=$!
  local wid=
  wait_game_window
  wait_log "$work/game.log" 'No save data found: '
  # The title runs on for a while.
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "the game ended at the title"
  end_game
  grep -q "render context opengl" "$work/game.log" || fail "the game drew without OpenGL"
  # An asset the title asks for and cannot have is logged by the library
  # or the sound front end.
  grep -E "^assets: |^sound: there is no |plays nothing|^Error" "$work/game.log" |
    grep -v "^assets: the data folder is " && fail "the title missed data"
  grep -q "ERROR: LeakSanitizer" "$work/game.log" && fail "leaks reported at exit"
  return 0
}

# The data folder the program logged.
data_folder() { sed -n 's/^assets: the data folder is \(.*\) (the program is in .*)$/\1/p' "$work/game.log"; }

case "$mode" in
built)
  mkdir -p "$work/elsewhere"
  reaches_title "$target" "$work/elsewhere"
  [ "$(realpath "$(data_folder)")" = "$(realpath "$source_tree")" ] ||
    fail "the data folder is \"$(data_folder)\", not the source tree"
  ;;
installed)
  prefix="$work/a prefix"
  "$cmake" --install "$target" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    fail "the install step failed"
  }
  # What the tree must hold, from the manifest itself.
  /usr/bin/python3 - "$source_tree" >"$work/expected" <<'EOF' || fail "the manifest does not read"
import json, os, sys
root = sys.argv[1]
manifest = json.load(open(os.path.join(root, "manifest/default.json")))
library = os.path.normpath(os.path.join(root, "manifest", manifest.get("rootPath", "")))
files = {"bin/quillbramble", "share/quillbramble/manifest/default.json",
         "share/applications/quillbramble.desktop"}
for entry in manifest["assets"]:
    for path in ([entry["path"]] if entry.get("path") else []) + entry.get("pathGroup", []):
        files.add("share/quillbramble/" + os.path.relpath(os.path.join(library, path), root))
for size in (16, 32, 48, 64, 128, 256):
    files.add("share/icons/hicolor/%dx%d/apps/quillbramble.png" % (size, size))
for licence in ("assets/fonts/LICENSE.txt", "pxl/embedded/fonts/LICENSE.txt"):
    files.add("share/doc/quillbramble/" + licence)
print("\n".join(sorted(files)))
EOF
  (cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
  LC_ALL=C sort -o "$work/expected" "$work/expected"
  diff "$work/expected" "$work/installed" || fail "the installed tree differs from the expected files (< expected, > installed)"
  while read -r f; do
    case "$f" in share/quillbramble/*)
      cmp -s "$source_tree/${f#share/quillbramble/}" "$prefix/$f" || fail "$f differs from the source tree's" ;;
    esac
  done <"$work/expected"

  entry="$prefix/share/applications/quillbramble.desktop"
  command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is not installed (scripts/install-deps.sh installs it)"
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  program=$(/usr/bin/python3 -c 'import shlex, sys; print(shlex.split(sys.argv[1])[0])' "$exec_line")
  # By name, so that a moved tree still runs from its menu entry.
  [ "$program" = "quillbramble" ] || fail "the entry runs \"$program\", not the program by its name"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$prefix/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "the entry's icon \"$icon\" is not installed"

  moved="$work/moved tree"
  mv "$prefix" "$moved" || fail "the installed tree cannot be moved"
  [ "$(PATH="$moved/bin:$PATH" command -v "$program")" = "$moved/bin/quillbramble" ] ||
    fail "the entry's \"$program\" is not the moved program with its bin/ on the PATH"
  PATH="$moved/bin:$PATH" reaches_title "$program" /
  [ "$(realpath "$(data_folder)")" = "$(realpath "$moved/share/quillbramble")" ] ||
    fail "the data folder is \"$(data_folder)\", not the moved tree's"
  # Nothing was written into the installed tree (saves go to the user's
  # data folder).
  (cd "$moved" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) | diff -q - "$work/installed" >/dev/null ||
    fail "the game wrote into its installed tree"
  [ -n "$(find "$work/data" -name '*.sol' | head -n1)" ] || fail "the game wrote no save into the user's data folder"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "runs from anywhere ($mode): passed"
exit 0
