#!/usr/bin/env bash
# The shipped settings open an 800 x 600 window titled "Lumora". F4 rebuilds it full screen
# (the X screen has exactly that size, so the display mode exists) and back; Escape then ends
# the program with status 0. A full-screen request for a mode the screen lacks goes full screen
# at the screen's own size.
# Each failed step also gives its reason on standard error.
source "$(dirname "$0")/lib.sh"

start_x 800x600
start_lumora
wait_window Lumora
expect_eq "$(window_geometry "$WINDOW")" 800x600 "window size"
is_fullscreen "$WINDOW" && fail "the first window is already full screen"

press Lumora F4
wait_fullscreen yes
expect_eq "$(window_geometry "$WINDOW")" 800x600 "full-screen size"

press Lumora F4
wait_fullscreen no
running || fail "lumora ended after two F4 switches"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status after Escape"
kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null

# Full screen at 640 x 480 on a 1024 x 768 screen, which has no such mode: full screen at the
# screen's own size instead, without a box, and the reason on standard error.
start_x 1024x768
settings "fullscreen = y" "width = 640" "height = 480"
start_lumora
wait_size 1024x768 "full screen without a 640 x 480 mode"
[ -z "$(window_id "The graphics mode could not be set")" ] || fail "a box about the missing mode"
grep -q "no mode of 640 x 480" "$WORK/lumora.log" || fail "no reason for the refused mode on standard error"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"

# A window wider than SDL makes: the box "The window could not be created." in English, "Chyba
# pri tvorbe okna." in Slovak, SDL's reason on standard error beside it (English in both), and
# status 1. The box text is drawn in a fixed-width font, so the widths of the two texts (32
# and 22 characters) tell which language the box speaks.
declare -A box_width
for language in 0 1; do
  settings "fullscreen = n" "width = 20000" "height = 480" "language = $language"
  start_lumora
  wait_window ERROR
  box_picture "window-failure-$language"
  box_width[$language]=$(box_text_width "window-failure-$language")
  answer_box ERROR
  wait_exit
  expect_eq "$EXIT_STATUS" 1 "exit status after the window could not be made (language = $language)"
  grep -q "the window could not be created: ." "$WORK/lumora.log" || fail "no reason from SDL on standard error"
done
english=${box_width[0]} slovak=${box_width[1]}
# Within one character of 32 : 22.
[ $((22 * english - 32 * slovak)) -le "$slovak" ] && [ $((32 * slovak - 22 * english)) -le "$slovak" ] ||
  fail "box texts $english and $slovak pixels wide: not the English and the Slovak text (32 and 22 characters)"
pass
