#!/usr/bin/env bash
# The eye stays inside the pool: whatever key the user holds, for seconds, the picture (mode 6,
# the pool box around the water) shows walls and water only, never the black outside the box;
# R, whose home pose lies just inside the back wall (the pool box cuts its distance of 10 units
# to 4.75), gives a view from inside too. Each pose is checked on the program's own screenshot
# (no text), counting pixels darker than 3 %.
source "$(dirname "$0")/lib.sh"
black_pixels() {
  picture "$1" "" -colorspace Gray -threshold 3% -negate -format '%[fx:int(w*h*mean)]' info:
}
expect_inside() {
  shot "$1"
  local black
  black=$(black_pixels "$1")
  echo "$1: $black black pixels"
  [ "$black" -lt 100 ] || fail "$2: the picture shows the black outside the pool ($black pixels)"
}
start_x 800x600
start_lumora
wait_window Lumora
expect_inside start "the start pose"
press Lumora F1

hold Lumora Home 2
expect_inside home "Home held"
hold Lumora w 4
expect_inside forward "W held"
hold Lumora s 4
expect_inside backward "S held"
hold Lumora End 4
expect_inside down "End held"
hold Lumora Prior 1
hold Lumora KP_Add 3
expect_inside farther "keypad + held"
press Lumora r
expect_inside reset "R"
move_mouse 300 0
expect_inside turned "the mouse turning the reset view"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
