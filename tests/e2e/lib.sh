# Helpers for the end-to-end tests: a private Xvfb, a throw-away working folder with a copy of
# data/, the real lumora started in it, and xdotool to drive it. Tests wait for windows and
# files instead of sleeping fixed times. On failure the working folder (screenshots, output,
# a capture of the screen) is kept under $LUMORA_E2E_OUT and what was seen is printed.
set -uo pipefail

: "${LUMORA_BIN:?LUMORA_BIN must name the lumora executable}"
: "${LUMORA_DATA:?LUMORA_DATA must name the data folder}"
E2E_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)
E2E_OUT=${LUMORA_E2E_OUT:-/tmp/lumora-e2e}/$E2E_NAME
E2E_TIMEOUT=${E2E_TIMEOUT:-30}
XVFB_PID=
WM_PID=
OTHER_PID=
LUMORA_PID=
WORK=$(mktemp -d "/tmp/lumora-$E2E_NAME.XXXXXX")
cp -r "$LUMORA_DATA" "$WORK/data"
# The tests start from the program's own start values with the menu shown, in a window
# (plain_settings), not from the shipped file's first look (its menu hidden, caustics on,
# rain): shipped_settings puts the shipped file back for the tests of that look; settings
# writes a test's own lines.
plain_settings() {
  printf '%s\n' "width = 800" "height = 600" "colorbit = 32" "fullscreen = n" "language = 0" \
    "filterForTexture = 2" "showMenu = 1" "caustics = 0" > "$WORK/data/init.txt"
}
shipped_settings() { cp "$LUMORA_DATA/init.txt" "$WORK/data/init.txt"; }
plain_settings
# notes_gone: waits out the short note that answers a key (Space, F12, C, K, Control+L), on the
# screen for about two seconds, before a capture that is compared as a whole.
notes_gone() { sleep 2.5; }

e2e_cleanup() {
  [ -n "$LUMORA_PID" ] && kill "$LUMORA_PID" 2>/dev/null
  [ -n "$OTHER_PID" ] && kill "$OTHER_PID" 2>/dev/null
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap e2e_cleanup EXIT

# Prints what the test saw and keeps the working folder, then fails the test.
fail() {
  local where="" depth=0 frame
  while frame=$(caller "$depth"); do
    where="$where ${frame##*/}:${frame%% *}"
    depth=$((depth + 1))
  done
  echo "FAIL ($where ): $*" >&2
  mkdir -p "$E2E_OUT"
  if [ -n "${DISPLAY:-}" ]; then
    echo "--- windows on $DISPLAY:" >&2
    xwininfo -root -tree 2>&1 | grep -vE '^ *$' | head -20 >&2
    import -window root "$E2E_OUT/screen-at-failure.png" 2>/dev/null
  fi
  cp -r "$WORK"/. "$E2E_OUT"/ 2>/dev/null
  if running && command -v gdb >/dev/null 2>&1; then
    echo "--- lumora runs on $(tr '\0' '\n' < /proc/"$LUMORA_PID"/environ | grep '^DISPLAY=')" >&2
    echo "--- sockets: $(ls -l /proc/"$LUMORA_PID"/fd 2>/dev/null | grep -c socket); xvfb alive: $(kill -0 "$XVFB_PID" 2>/dev/null && echo yes || echo no)" >&2
    ss -xp 2>/dev/null | grep "pid=$LUMORA_PID," | head -5 >&2
    echo "--- where lumora is:" >&2
    gdb -p "$LUMORA_PID" -batch -ex "bt 15" 2>/dev/null | grep -E '^#' >&2
  fi
  if [ -s "$WORK/openbox.log" ]; then
    echo "--- openbox output:" >&2
    tail -n 20 "$WORK/openbox.log" >&2
  fi
  echo "--- lumora output:" >&2
  cat "$WORK/lumora.log" >&2 2>/dev/null
  echo "kept in $E2E_OUT" >&2
  [ -n "${E2E_PAUSE_ON_FAIL:-}" ] && sleep "$E2E_PAUSE_ON_FAIL"
  exit 1
}

# start_x WIDTHxHEIGHT [XVFB OPTION...]: a private X server of that screen size, started with
# the options given. Servers started at the same moment by parallel tests can pick the same
# display number, so the choice is serialised with a lock shared by every test. Its root
# window is black (-br), so a window not drawn yet shows black rather than the
# white-speckled default pattern. Without -noreset the server resets whenever its last client
# leaves, and a client connecting during the reset is refused: the program's message boxes
# (each its own connection) come right after it closed its window, and would fail now and
# then.
start_x() {
  local size=${1:-1024x768}
  [ $# -gt 0 ] && shift
  local fdfile="$WORK/display"
  exec 8>/tmp/lumora-e2e-xvfb.lock
  flock 8
  exec 9>"$fdfile"
  Xvfb -displayfd 9 -screen 0 "${size}x24" -br -noreset -nolisten tcp "$@" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 9>&-
  for _ in $(seq 1 300); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  flock -u 8
  exec 8>&-
  [ -s "$fdfile" ] || fail "Xvfb did not start"
  export DISPLAY=":$(tr -d '\n' < "$fdfile")"
}

# settings KEY=VALUE ...: writes data/init.txt with these lines (no file at all with "none").
settings() {
  if [ "${1:-}" = none ]; then
    rm -f "$WORK/data/init.txt"
    return
  fi
  printf '%s\n' "$@" > "$WORK/data/init.txt"
}

# start_lumora [ARGS]: starts the program in the working folder.
start_lumora() { start_in "$WORK" "$LUMORA_BIN" "$@"; }

# start_in FOLDER PROGRAM [ARGS]: starts PROGRAM (lumora or a copy of it) with FOLDER as its
# working directory; its output goes to the working folder's lumora.log all the same.
start_in() {
  fail_on_gl_errors  # the output of a run before this one is about to be replaced
  (cd "$1" && exec "$2" "${@:3}" >"$WORK/lumora.log" 2>&1) &
  LUMORA_PID=$!
}

# window_id TITLE: id of a top-level window with exactly this title (empty when none).
window_id() {
  xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\"" '$1 ~ /^0x/ && index($0, t) { print $1; exit }'
}

# window_geometry ID: WIDTHxHEIGHT of a window.
window_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# map_state ID: a window's map state as xwininfo reports it (IsViewable, IsUnMapped, ...).
map_state() { xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ { print $3 }'; }

# wait_unmapped ID WHAT: waits until the window is unmapped (hidden, minimised); WHAT names the
# moment in the failure.
wait_unmapped() {
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    [ "$(map_state "$1")" = IsUnMapped ] && return 0
    sleep 0.1
  done
  fail "map state $2: expected IsUnMapped, got '$(map_state "$1")'"
}

# wait_window TITLE: waits until the window exists and is shown; its id is left in WINDOW.
WINDOW=
wait_window() {
  local id
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    id=$(window_id "$1")
    if [ -n "$id" ] && [ "$(map_state "$id")" = IsViewable ]; then
      WINDOW=$id
      return 0
    fi
    running || fail "lumora ended while waiting for window \"$1\""
    sleep 0.1
  done
  fail "no window \"$1\" after ${E2E_TIMEOUT}s"
}

# wait_drawn: waits until window WINDOW shows a drawn frame. The program shows each window
# before it builds the scene (loading the pool pictures takes a while), and a key pressed and
# released before the first frame would never be seen held. Checked before every press: X
# hands a rebuilt window (F4, a new run) the same id again. Gives up quietly after the
# timeout (a picture that stays black only slows the test down).
wait_drawn() {
  local brightest
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    brightest=$(import -window "$WINDOW" -format '%[fx:maxima]' info: 2>/dev/null)
    [ -n "$brightest" ] && [ "$brightest" != 0 ] && return 0
    running || return 0
    sleep 0.1
  done
}

# focus_window [ID]: gives the window (WINDOW unless given) the keyboard focus, asking again
# until the X server reports it focused: keys typed before would go elsewhere.
focus_window() {
  local id=${1:-$WINDOW}
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    xdotool windowfocus --sync "$id" >/dev/null 2>&1 || xdotool windowfocus "$id" >/dev/null 2>&1
    [ "$(focused)" = "$((id))" ] && return 0
    sleep 0.1
  done
  fail "window $id never took the keyboard focus"
}

# press TITLE KEY...: focuses the window and types the keys (xdotool key names), once the
# window shows a frame. Each key is held for PRESS_HOLD seconds, as a person holds a key (the
# program also sees a tap shorter than a frame, once: test_quick_taps.sh).
PRESS_HOLD=${PRESS_HOLD:-0.25}
press() {
  wait_window "$1"
  wait_drawn
  shift
  focus_window
  local k
  for k in "$@"; do
    xdotool keydown "$k"
    sleep "$PRESS_HOLD"
    xdotool keyup "$k"
    sleep 0.1
  done
}

# hold TITLE KEY SECONDS: holds a key down for a while (once the window shows a frame).
hold() {
  wait_window "$1"
  wait_drawn
  focus_window
  xdotool keydown "$2"
  sleep "$3"
  xdotool keyup "$2"
}

running() { [ -n "$LUMORA_PID" ] && kill -0 "$LUMORA_PID" 2>/dev/null; }

# wait_exit: waits for lumora to end; its exit status is left in EXIT_STATUS.
EXIT_STATUS=
wait_exit() {
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    if ! running; then
      wait "$LUMORA_PID"
      EXIT_STATUS=$?
      LUMORA_PID=
      return 0
    fi
    sleep 0.1
  done
  fail "lumora still running after ${E2E_TIMEOUT}s"
}

# wait_file PATH: waits until a file exists and has stopped growing.
wait_file() {
  local size=-1
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    if [ -f "$1" ]; then
      local now
      now=$(stat -c %s "$1")
      [ "$now" -gt 0 ] && [ "$now" = "$size" ] && return 0
      size=$now
    fi
    sleep 0.1
  done
  fail "file $1 did not appear"
}

expect_eq() {
  [ "$1" = "$2" ] || fail "${3:-value}: expected '$2', got '$1'"
}

# fail_on_gl_errors: fails the test when the program reported a GL error (LUMORA_GL_CHECK).
fail_on_gl_errors() {
  grep -q "GL error" "$WORK/lumora.log" 2>/dev/null && fail "lumora reported GL errors"
  return 0
}

pass() {
  fail_on_gl_errors
  echo "PASS: $E2E_NAME"
  exit 0
}

# shot NAME [FOLDER]: F12 in the program, again every few seconds until the screenshot it
# writes (under the first free name, in FOLDER: the working folder unless given) appears (a
# press the program never saw held makes none); it is moved to NAME.bmp of the working folder.
shot() {
  local file index=0 attempt
  while file=$(printf '%s/screen%03d.bmp' "${2:-$WORK}" "$index"); [ -e "$file" ]; do index=$((index + 1)); done
  for attempt in $(seq 1 $((E2E_TIMEOUT / 5))); do
    press Lumora F12
    for _ in $(seq 1 50); do
      if [ -e "$file" ]; then
        wait_file "$file"
        mv "$file" "$WORK/$1.bmp"
        return 0
      fi
      running || fail "lumora ended while waiting for screenshot $1"
      sleep 0.1
    done
    echo "shot $1: no screenshot after F12 press $attempt, pressing again" >&2
  done
  fail "no screenshot $1 after pressing F12 for ${E2E_TIMEOUT}s"
}

# differing_pixels A B [FUZZ%]: how many pixels of two screenshots differ by more than FUZZ.
differing_pixels() {
  compare -metric AE -fuzz "${3:-2}%" "$WORK/$1.bmp" "$WORK/$2.bmp" null: 2>&1 | awk '{ print int($1) }'
}

# picture NAME GEOMETRY ARGS...: runs convert on NAME.bmp, cut to GEOMETRY (WxH+X+Y) unless
# that is empty, followed by ARGS.
picture() {
  local name=$1 geometry=$2
  shift 2
  if [ -n "$geometry" ]; then
    convert "$WORK/$name.bmp" -crop "$geometry" "$@"
  else
    convert "$WORK/$name.bmp" "$@"
  fi
}

# mean_grey NAME [GEOMETRY]: mean brightness 0..255 of a screenshot or of a WxH+X+Y part of it.
mean_grey() {
  picture "$1" "${2:-}" -colorspace Gray -format '%[fx:int(255*mean)]' info:
}

# mean_rgb NAME [GEOMETRY]: "R G B" means 0..255 of a screenshot or a part of it.
mean_rgb() {
  picture "$1" "${2:-}" -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:
}

# capture NAME: the whole X screen as the user sees it (text overlays included), as NAME.bmp.
capture() {
  import -window root "BMP3:$WORK/$1.bmp"
}

# mask NAME [PERCENT]: NAME-mask.bmp, white where the screenshot is brighter than PERCENT
# (default 4%), so the outline of what is drawn can be compared while the water moves inside.
mask() {
  convert "$WORK/$1.bmp" -colorspace Gray -threshold "${2:-4}%" "BMP3:$WORK/$1-mask.bmp"
}

# outline_change A B: pixels in which the outlines (masks) of two screenshots differ.
outline_change() {
  mask "$1"
  mask "$2"
  differing_pixels "$1-mask" "$2-mask"
}

# view_change BEFORE AFTER COMMAND...: screenshots BEFORE and AFTER taken around COMMAND; the
# pixels in which their outlines differ (outline_change) are printed and left in MOVED.
MOVED=
view_change() {
  shot "$1"
  "${@:3}"
  shot "$2"
  MOVED=$(outline_change "$1" "$2")
  echo "$1 -> $2: outline change: $MOVED pixels"
}

# white_pixels NAME [GEOMETRY]: pixels of a capture that are (almost) pure white: text.
white_pixels() {
  picture "$1" "${2:-}" -colorspace Gray -threshold 97% -format '%[fx:int(w*h*mean)]' info:
}

# capture_until NAME CHECK [ARG...]: captures the screen as NAME.bmp, again every quarter
# second until `CHECK NAME ARG...` succeeds: the frame that shows a key's effect may not be
# drawn yet. False after the timeout (or when lumora has ended).
capture_until() {
  local name=$1
  shift
  for _ in $(seq 1 $((E2E_TIMEOUT * 4))); do
    capture "$name"
    "$1" "$name" "${@:2}" && return 0
    running || return 1
    sleep 0.25
  done
  return 1
}
# text_shown NAME GEOMETRY / no_text NAME GEOMETRY: checks for capture_until (text means more
# than 3000 white pixels in GEOMETRY, none fewer than 1500).
text_shown() { [ "$(white_pixels "$1" "$2")" -gt 3000 ]; }
no_text() { [ "$(white_pixels "$1" "$2")" -lt 1500 ]; }

# keys_down KEY...: presses and keeps keys held (release with keys_up).
keys_down() { local k; for k in "$@"; do xdotool keydown "$k"; done; }
keys_up() { local k; for k in "$@"; do xdotool keyup "$k"; done; }

# spread NAME [GEOMETRY]: standard deviation of the brightness 0..255 of a screenshot or of a
# part of it. A flat surface in mode 2 is one even grey (0); ripples raise it.
spread() {
  picture "$1" "${2:-}" -colorspace Gray -format '%[fx:int(255*standard_deviation)]' info:
}

# yellow_pixels NAME [GEOMETRY]: pixels whose red and green both exceed blue by more than half
# the range: the yellow of the normal vectors (grey, white and red stay out).
yellow_pixels() {
  picture "$1" "${2:-}" +repage -write mpr:picture +delete \
    \( mpr:picture -channel R -separate +channel \) \( mpr:picture -channel G -separate +channel \) \
    -compose darken -composite \( mpr:picture -channel B -separate +channel \) -compose minus_src -composite \
    -threshold 50% -format '%[fx:int(w*h*mean)]' info:
}

# red_pixels NAME [GEOMETRY]: pixels of a capture that are clearly red: the selected menu row
# (red text over a light picture keeps the picture's green, so "clearly" is a third more red).
red_pixels() {
  picture "$1" "${2:-}" +repage -write mpr:picture +delete \
    \( mpr:picture -channel R -separate +channel \) \( mpr:picture -channel G -separate +channel \) \
    -compose minus_src -composite -threshold 35% -format '%[fx:int(w*h*mean)]' info:
}

# The menu of an 800 x 600 window: 29 items, item 0 on text row MENU_TOP (4: the menu is
# centred, row (35 - items) / 2 + 1), text row r covering
# pixel rows 16r to 16r + 15; the English item texts start at x 77, the suffixes (":", value,
# hotkey) of both languages lie between x 560 and 715.
MENU_TOP=4
ITEM_HELP=1 ITEM_NORMALS=9 ITEM_AMPLITUDE=14 ITEM_RAIN=15 ITEM_VELOCITY=19 ITEM_DAMPING=20 ITEM_RESET=22
menu_y() { echo $((16 * (MENU_TOP + $1) + 8)); }
# menu_row ITEM: the geometry of an item's whole row; menu_suffix ITEM: of its value and hotkey.
menu_row() { echo "630x16+77+$((16 * (MENU_TOP + $1)))"; }
menu_suffix() { echo "155x16+560+$((16 * (MENU_TOP + $1)))"; }

# text_change A B GEOMETRY: pixels of a part of two captures where the text differs. Text is
# drawn white, or red on the selected row, so its red channel is at full strength; the water
# under the darkened menu panel never gets that bright, so its motion does not count (only
# along the soft edges of the letters, which are therefore left out by the high threshold).
text_change() {
  local name
  for name in "$1" "$2"; do
    convert "$WORK/$name.bmp" -crop "$3" +repage -channel R -separate +channel -threshold 99.5% "BMP3:$WORK/$name-text.bmp"
  done
  differing_pixels "$1-text" "$2-text" 0
}

# Without a window manager a full-screen SDL window installs its own colour map: that is what
# tells it apart from a framed window of the same size here.
is_fullscreen() { xwininfo -id "$1" 2>/dev/null | grep -q 'Colormap: .*(installed)'; }

# wait_fullscreen yes|no: waits until the program's window (rebuilt by F4) is or is not full
# screen; WINDOW is then that window.
wait_fullscreen() {
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    wait_window Lumora
    if is_fullscreen "$WINDOW"; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
    sleep 0.1
  done
  fail "the window did not become full screen = $1"
}

# wait_size WIDTHxHEIGHT [WHAT]: waits until the program's window (rebuilt by F4) has that size;
# WINDOW is then it. WHAT names the size in the failure.
wait_size() {
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    wait_window Lumora
    [ "$(window_geometry "$WINDOW")" = "$1" ] && return 0
    sleep 0.1
  done
  fail "${2:-window size}: the window is $(window_geometry "$WINDOW"), not $1"
}

# wait_menu NAME: captures the screen as NAME.bmp until the menu's text is on it (the first
# frames of a new window may not be drawn yet). The part looked at lies inside the menu panel
# of both languages, where the panel darkens the water below any white.
INSIDE_MENU=580x433+110+72
wait_menu() {
  for _ in $(seq 1 $((E2E_TIMEOUT * 4))); do
    capture "$1"
    [ "$(white_pixels "$1" "$INSIDE_MENU")" -gt 3000 ] && return 0
    running || fail "lumora ended while waiting for its menu"
    sleep 0.25
  done
  fail "no menu on the screen after ${E2E_TIMEOUT}s"
}

# move_mouse DX DY: moves the pointer by DX, DY pixels in ten steps, as a hand does. While the
# menu is hidden the program reads the cursor and puts it back to the screen centre every
# frame; a step made between the two is lost, so no single step carries the whole movement.
move_mouse() {
  local i
  for i in $(seq 1 10); do
    xdotool mousemove_relative -- $(($1 / 10)) $(($2 / 10))
    sleep 0.03
  done
  sleep 0.3
}

# point_at X Y: moves the pointer to a pixel of the program's window (WINDOW).
point_at() { xdotool mousemove --window "$WINDOW" "$1" "$2"; sleep 0.2; }

# click: the left button pressed and released, held long enough for a frame to see it.
click() { xdotool mousedown 1; sleep "$PRESS_HOLD"; xdotool mouseup 1; sleep 0.2; }

# answer_box CAPTION [KEY]: waits for a message box and presses KEY (Return by default) in it,
# again every two seconds until the box is gone: a box under load may not take the first key,
# and a next box with the same caption must not be taken for this one. The key is sent to the
# box's own window, so it needs no focus and can reach no other window. SDL shows each box
# from a child process of lumora: the box is gone when that process has ended (where there
# is none, when its window is no longer shown; X may give a next box the same id).
answer_box() {
  wait_window "$1"
  local box=$WINDOW shower
  shower=$(child_of "$LUMORA_PID")
  for _ in $(seq 1 $((E2E_TIMEOUT / 2))); do
    xdotool key --window "$box" "${2:-Return}" >/dev/null 2>&1
    for _ in $(seq 1 20); do
      box_gone "$box" "$shower" && return 0
      sleep 0.1
    done
  done
  fail "box \"$1\" still open after ${E2E_TIMEOUT}s"
}

# signal_box CAPTION SIGNAL: the box with this caption is up; the signal ends the program and
# the box, with status 1 (nobody may be there to answer it).
signal_box() {
  wait_window "$1"
  local box=$WINDOW shower
  shower=$(child_of "$LUMORA_PID")
  kill -"$2" "$LUMORA_PID"
  wait_exit
  expect_eq "$EXIT_STATUS" 1 "exit status after SIG$2 with \"$1\" up"
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    box_gone "$box" "$shower" && [ -z "$(window_id "$1")" ] && return 0
    sleep 0.1
  done
  fail "the box \"$1\" stayed after SIG$2"
}

# child_of PID: the id of a child process of PID (empty when it has none), from /proc.
child_of() {
  local parent=$1 stat line
  for stat in /proc/[0-9]*/stat; do
    { read -r line < "$stat"; } 2>/dev/null || continue
    line=${line##*) }  # after the command name, which may hold blanks: state, parent, ...
    set -- $line
    if [ "${2:-}" = "$parent" ]; then
      stat=${stat#/proc/}
      echo "${stat%/stat}"
      return 0
    fi
  done
}

# box_gone ID [PID]: whether the box shown by process PID (window ID) is gone.
box_gone() {
  if [ -n "${2:-}" ]; then
    ! kill -0 "$2" 2>/dev/null
  else
    [ "$(map_state "$1")" != IsViewable ]
  fi
}

# box_picture NAME: the message box WINDOW as NAME.bmp, once its text is drawn.
box_picture() {
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    import -window "$WINDOW" "BMP3:$WORK/$1.bmp" 2>/dev/null
    [ "$(box_text_width "$1")" -gt 10 ] && return 0
    sleep 0.1
  done
  fail "box \"$1\" shows no text"
}

# box_text_width NAME: width in pixels of the text line of a message box picture (the button
# lies below its top 50 rows).
box_text_width() {
  convert "$WORK/$1.bmp" -crop x50+0+0 +repage -fuzz 20% -trim -format '%w' info: 2>/dev/null || echo 0
}

# drag_slider ROW PIXELS: drags the menu slider on text row ROW (800 x 600 window) by PIXELS
# to the right (negative: left), holding the left button, in small steps.
drag_slider() {
  wait_window Lumora
  wait_drawn
  focus_window
  local x=$(( $2 < 0 ? 650 : 150 )) steps=20 i
  xdotool mousemove --window "$WINDOW" "$x" $((16 * $1 + 8))
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  for i in $(seq 1 "$steps"); do
    xdotool mousemove_relative -- $(( $2 / steps )) 0
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.2
}

# plain_pool_walls: replaces the six pool pictures of the working folder by one plain colour
# each, given in `colour` ("r g b" by wall name), so a screenshot tells which wall is where.
declare -A colour=([right]="230 40 40" [left]="40 200 40" [top]="40 200 220"
                   [bottom]="230 220 40" [back]="200 40 200" [front]="40 40 230")
plain_pool_walls() {
  local wall r g b
  for wall in right left top bottom back front; do
    read -r r g b <<< "${colour[$wall]}"
    convert -size 32x32 "xc:rgb($r,$g,$b)" -quality 95 "$WORK/data/bazen/$wall.jpg"
  done
}

# start_wm: openbox on the private X server, as users run the program: it frames, places and
# focuses windows. Waits until it manages the screen (its check window is named on the root).
start_wm() {
  HOME="$WORK" openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

# other_window GEOMETRY: another program's window (xmessage titled "other"), at +X+Y; its
# id is left in OTHER.
OTHER=
other_window() {
  xmessage -name other -title other -geometry "$1" "another program" >/dev/null 2>&1 &
  OTHER_PID=$!
  local id tries=0
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    id=$(window_id other)
    if [ -n "$id" ] && [ "$(map_state "$id")" = IsViewable ]; then
      OTHER=$id
      return 0
    fi
    # Now and then the window manager, just started, drops xmessage's request to map its
    # window: the window stays unmapped and unframed. Asking again every 2 s maps it.
    tries=$((tries + 1))
    if [ -n "$id" ] && [ $((tries % 20)) -eq 0 ]; then
      echo "the other window is still unmapped after $((tries / 10)) s: asking to map it again" >&2
      xdotool windowmap "$id" 2>/dev/null
    fi
    sleep 0.1
  done
  fail "no other window${id:+ (window $id: $(map_state "$id"))}"
}

# window_origin ID / window_centre ID: "X Y" of a window's top-left corner / middle on the screen.
window_origin() { xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }'; }
window_centre() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x + int(w / 2), y + int(h / 2) }'
}

# move_window X Y: moves the program's window (WINDOW) so that its frame's corner is at X, Y,
# and waits until the window manager has put it there.
move_window() {
  local wx wy
  xdotool windowmove "$WINDOW" "$1" "$2"
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    read -r wx wy <<< "$(window_origin "$WINDOW")"
    [ "$wx" -ge "$1" ] && [ "$wy" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "the window did not move: at $wx, $wy"
}

# pointer: "X Y" of the pointer on the screen.
pointer() { xdotool getmouselocation 2>/dev/null | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/'; }

# focused: the id of the window with the keyboard focus, in decimal.
focused() { xdotool getwindowfocus 2>/dev/null; }

# frames_go_on: waits until the program's window (WINDOW) shows a new frame (its picture
# changes: the rain keeps the water moving), so whatever the program does every frame has
# been done by now. False after the timeout.
frames_go_on() {
  import -window "$WINDOW" "BMP3:$WORK/frame-a.bmp" 2>/dev/null
  for _ in $(seq 1 $((E2E_TIMEOUT * 4))); do
    sleep 0.25
    import -window "$WINDOW" "BMP3:$WORK/frame-b.bmp" 2>/dev/null
    [ "$(differing_pixels frame-a frame-b 1)" -gt 50 ] && return 0
  done
  return 1
}

# ticks_over SECONDS: the processor time (clock ticks, user + system) the program
# (LUMORA_PID) takes over that many seconds from now.
ticks_over() {
  local before
  before=$(cpu_ticks "$LUMORA_PID")
  sleep "$1"
  echo $(( $(cpu_ticks "$LUMORA_PID") - before ))
}

# cpu_ticks PID: user + system time of a process so far, in clock ticks.
cpu_ticks() {
  local line
  read -r line < "/proc/$1/stat"
  line=${line##*) }
  set -- $line
  echo $(( ${12} + ${13} ))
}
