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
wait_window Lumora
for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
  [ "$(window_geometry "$WINDOW")" = 1024x768 ] && break
  sleep 0.1
done
expect_eq "$(window_geometry "$WINDOW")" 1024x768 "full screen without a 640 x 480 mode"
[ -z "$(window_id "The graphics mode could not be set")" ] || fail "a box about the missing mode"
grep -q "no mode of 640 x 480" "$WORK/lumora.log" || fail "no reason for the refused mode on standard error"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"

# A window wider than SDL makes: the box "The window could not be created.", SDL's reason on standard
# error beside it, and status 1.
settings "fullscreen = n" "width = 20000" "height = 480"
start_lumora
answer_box ERROR
wait_exit
expect_eq "$EXIT_STATUS" 1 "exit status after the window could not be made"
grep -q "the window could not be created: ." "$WORK/lumora.log" || fail "no reason from SDL on standard error"
pass
