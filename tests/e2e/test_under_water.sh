#!/usr/bin/env bash
# From under the water in the real program (mode 6 at start, one plain colour per pool
# picture): the camera turned to look straight down (Page Down held until it stops), moved
# along its view down to the floor (W held) and turned to look straight up (Page Up held until
# it stops) sees the ceiling's colour through Snell's window, tinted by the water, in the
# middle of its F12 screenshot.
source "$(dirname "$0")/lib.sh"

start_x 800x600
plain_pool_walls
start_lumora
wait_window Lumora
press Lumora F1

hold Lumora Next 3
hold Lumora w 3
hold Lumora Prior 3
shot below
read -r r g b <<< "$(mean_rgb below 200x150+300+225)"
echo "under the water, looking up: the middle of the picture is $r $g $b"
# The ceiling is 40 200 220; the water's tint keeps its blue-green and takes some of its
# brightness. Nothing else in the pool is blue-green without red: the floor is yellow, the
# walls red, green, magenta and blue.
[ "$r" -lt 90 ] && [ "$g" -gt 110 ] && [ "$b" -gt 120 ] ||
  fail "the middle of the view from below is not the sky through the window ($r $g $b)"
# Tinted: not the ceiling's own colour.
[ "$b" -lt 210 ] || fail "the sky seen from under the water is not tinted by the water ($r $g $b)"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
