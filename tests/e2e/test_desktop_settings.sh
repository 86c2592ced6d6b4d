#!/usr/bin/env bash
# Settings files as editors save them, and the vsync key. A UTF-8 byte-order mark before the
# first key is skipped (width = 640 applies); a negative size is the default, said on standard
# error. vsync = 1 (and no vsync line) asks for vertical sync, which Xvfb cannot give, and
# says so once; vsync = 0 asks for none and says nothing.
source "$(dirname "$0")/lib.sh"
start_x 1024x768

# run_window: starts the program, returns once its window shows, and ends it with Escape.
run_window() {
  start_lumora
  wait_window Lumora
  wait_drawn
  GEOMETRY=$(window_geometry "$WINDOW")
  press Lumora Escape
  wait_exit
  expect_eq "$EXIT_STATUS" 0 "exit status"
}

printf '\xEF\xBB\xBFwidth = 640\r\nheight = 480\r\nfullscreen = n\r\n' > "$WORK/data/init.txt"
run_window
expect_eq "$GEOMETRY" 640x480 "window size from a file with a byte-order mark"

settings width=640 height=-5 fullscreen=n
run_window
expect_eq "$GEOMETRY" 640x600 "window size with a negative height"
grep -q 'height = -5 in data/init.txt is negative' "$WORK/lumora.log" || fail "no word on the negative height"

settings fullscreen=n
run_window
expect_eq "$(grep -c 'vertical sync' "$WORK/lumora.log")" 1 "lines on vertical sync without a vsync line"
settings fullscreen=n vsync=1
run_window
expect_eq "$(grep -c 'vertical sync' "$WORK/lumora.log")" 1 "lines on vertical sync with vsync = 1"
settings fullscreen=n vsync=0
run_window
expect_eq "$(grep -c 'vertical sync' "$WORK/lumora.log")" 0 "lines on vertical sync with vsync = 0"

# --benchmark never asks for vertical sync, whatever the file says (the window is asked
# before it is shown; Escape then ends the run early, with status 3).
settings fullscreen=n vsync=1
start_lumora --benchmark
wait_window Lumora
wait_drawn
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 3 "benchmark exit status after Escape"
expect_eq "$(grep -c 'vertical sync' "$WORK/lumora.log")" 0 "lines on vertical sync in the benchmark"
pass
