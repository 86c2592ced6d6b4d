#!/usr/bin/env bash
# `cmake --install` of the build into a throw-away prefix: the program, its data, a desktop
# entry that names the installed program and the icon. The installed program, started from a
# folder that holds some other program's data/ (with an init.txt asking for a 320-pixel
# window), reads its own installed data and settings and saves its screenshots in the folder
# it was started from, never in the data folder, also when that folder's path is longer than
# 4096 bytes; started from an empty folder it runs too.
# A copy of the program beside a data/ folder, started elsewhere, finds that one; a copy
# with no data anywhere near says on standard error where it looked, and asks about full
# screen (SIGTERM then ends it and the box with status 1). The prefix holds a blank and a %,
# which the entry's Exec line quotes and escapes so that a launcher (gio) starts the program.
source "$(dirname "$0")/lib.sh"

build=$(dirname "$LUMORA_BIN")
prefix="$WORK/pre fix 100%"
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
for file in bin/lumora share/lumora/data/init.txt share/lumora/data/font.bmp \
  share/lumora/data/bazen/{right,left,top,bottom,back,front}.jpg \
  share/applications/lumora.desktop share/icons/hicolor/scalable/apps/lumora.svg; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/lumora" ] || fail "the installed program is not executable"
desktop=$prefix/share/applications/lumora.desktop
# Quoted for the blank, the % doubled; started through env, as GLib looks for the program
# before it undoes the %%.
exec_line="Exec=env \"$WORK/pre fix 100%%/bin/lumora\""
grep -qxF "$exec_line" "$desktop" || fail "the desktop entry's Exec line is $(grep '^Exec=' "$desktop"), not $exec_line"
grep -qx "Icon=lumora" "$desktop" || fail "the desktop entry names no icon"
grep -qx "\[Desktop Entry\]" "$desktop" && grep -qx "Type=Application" "$desktop" || fail "no application entry"
icon=$prefix/share/icons/hicolor/scalable/apps/lumora.svg
head -c 5 "$icon" | grep -q '^<?xml' && grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$icon" &&
  [ "$(tail -n 1 "$icon")" = "</svg>" ] || fail "the icon is no SVG picture"

# runs_and_shoots FOLDER PROGRAM: the program started from FOLDER opens its 800 x 600 window,
# draws the pool, saves F12 in FOLDER, ends with status 0 after Escape.
runs=0
runs_and_shoots() {
  runs=$((runs + 1))
  start_in "$1" "$2"
  wait_window Lumora
  expect_eq "$(window_geometry "$WINDOW")" 800x600 "window size, started from $1"
  shot "run$runs" "$1"
  [ "$(mean_grey "run$runs")" -gt 20 ] || fail "the screenshot taken from $1 shows no pool"
  grep -q "no data folder" "$WORK/lumora.log" && fail "started from $1: no data folder found"
  press Lumora Escape
  wait_exit
  expect_eq "$EXIT_STATUS" 0 "exit status, started from $1"
}

start_x 800x600

# launch_entry DESKTOP PROGRAM: gio starts the entry; its window shows, belongs to PROGRAM,
# and Escape ends it.
launch_entry() {
  (cd "$WORK" && gio launch "$1" >"$WORK/gio.log" 2>&1) || fail "gio launch refused $1: $(cat "$WORK/gio.log")"
  local id pid
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    id=$(window_id Lumora)
    [ -n "$id" ] && [ "$(map_state "$id")" = IsViewable ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window after gio launch $1"
  WINDOW=$id
  pid=$(xdotool getwindowpid "$id")
  expect_eq "$(readlink "/proc/$pid/exe")" "$2" "the program gio started from $1"
  wait_drawn
  focus_window
  xdotool key Escape
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill "$pid"
  fail "the program gio started did not end after Escape"
}
launch_entry "$desktop" "$prefix/bin/lumora"

# A prefix with a blank alone: the path quoted, no env.
plain="$WORK/two words"
cmake --install "$build" --prefix "$plain" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
exec_line="Exec=\"$plain/bin/lumora\""
grep -qxF "$exec_line" "$plain/share/applications/lumora.desktop" || fail "Exec line for a prefix with a blank: $(grep '^Exec=' "$plain/share/applications/lumora.desktop")"
launch_entry "$plain/share/applications/lumora.desktop" "$plain/bin/lumora"
rm -rf "$plain"

elsewhere=$WORK/elsewhere
mkdir -p "$elsewhere/data"
echo "some other program's notes" >"$elsewhere/data/notes.txt"
printf 'width = 320\nheight = 200\n' >"$elsewhere/data/init.txt"
runs_and_shoots "$elsewhere" "$prefix/bin/lumora"
[ -z "$(find "$prefix" -name 'screen*.bmp')" ] || fail "a screenshot went into the installed folder"

empty=$WORK/empty
mkdir -p "$empty"
runs_and_shoots "$empty" "$prefix/bin/lumora"

# Started from a folder whose path is longer than the 4096 bytes a path may have: the
# screenshot goes there all the same (the program holds the folder open), never into the
# data folder.
component=$(printf 'd%.0s' $(seq 1 200))
mkdir "$WORK/deep"
(cd "$WORK/deep" && for _ in $(seq 1 25); do mkdir "$component" && cd "$component" || exit 1; done) ||
  fail "cannot make the deep folder"
fail_on_gl_errors
(cd "$WORK/deep" && for _ in $(seq 1 25); do cd "$component" || exit 1; done &&
  exec "$prefix/bin/lumora" >"$WORK/lumora.log" 2>&1) &
LUMORA_PID=$!
wait_window Lumora
deep_shot=
for _ in $(seq 1 $((E2E_TIMEOUT / 5))); do
  press Lumora F12
  for _ in $(seq 1 50); do
    deep_shot=$(find "$WORK/deep" -name screen000.bmp)
    [ -n "$deep_shot" ] && break 2
    sleep 0.1
  done
done
[ -n "$deep_shot" ] || fail "no screenshot in the deep start folder"
[ "$(printf '%s' "$deep_shot" | wc -c)" -gt 4096 ] || fail "the screenshot is not in the deep folder: $deep_shot"
[ -z "$(find "$prefix" -name 'screen*.bmp')" ] || fail "a screenshot went into the installed folder from the deep folder"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status, started from the deep folder"
rm -rf "$WORK/deep"

# A copy of the program beside a copy of the data, started from elsewhere.
mkdir -p "$WORK/beside"
cp "$LUMORA_BIN" "$WORK/beside/lumora"
cp -r "$LUMORA_DATA" "$WORK/beside/data"
runs_and_shoots "$empty" "$WORK/beside/lumora"
[ -z "$(find "$WORK/beside" -name 'screen*.bmp')" ] || fail "a screenshot went beside the copied program"

# A copy with no data near it: one line naming every folder looked at, nearest first. (The
# working folder's own copy of data/ would be found above the copy: moved away first.)
mv "$WORK/data" "$WORK/data-away"
mkdir -p "$WORK/lonely/bin"
cp "$LUMORA_BIN" "$WORK/lonely/bin/lumora"
start_in "$empty" "$WORK/lonely/bin/lumora"
for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
  grep -q "no data folder" "$WORK/lumora.log" && break
  sleep 0.1
done
line=$(grep "no data folder" "$WORK/lumora.log") || fail "no line on standard error about the missing data folder"
case $line in
  *"$WORK/lonely/bin/data, $WORK/lonely/share/lumora/data, $empty/data, $WORK/lonely/data, $WORK/data"*) ;;
  *) fail "the line does not name the folders looked at, nearest first: $line" ;;
esac
# Without its settings the program goes on to ask about full screen (a box); SIGTERM ends it
# and its box.
signal_box "Start FullScreen?" TERM
pass
