#!/usr/bin/env bash
# The camera moves only while the menu is hidden: with the menu shown, holding W changes
# nothing of the picture's outline; after F1 hides it, W, S, A, D and the mouse move the view,
# and R puts it back to its home pose (whatever the pose before); F1 again freezes it. Mode 2
# (K three times from mode 6) draws the lit surface, whose outline against the black
# background shows where the camera looks while the water moves inside.
# The rain is turned off first (its drops near the edge would move the outline too): the
# "Raindrops per second" slider dragged to its left end.
source "$(dirname "$0")/lib.sh"
start_x 800x600
start_lumora
wait_window Lumora
press Lumora k k k
drag_slider $((MENU_TOP + ITEM_RAIN)) -400

view_change shown1 shown2 hold Lumora w 1
[ "$MOVED" -lt 3000 ] || fail "W moved the camera while the menu was shown ($MOVED pixels)"

press Lumora F1
# The mouse first, while the far edge of the water is in sight: W, along the view down towards
# the water, soon fills the picture with water, whose outline no turn then changes.
view_change hidden1 turned move_mouse 120 0
[ "$MOVED" -gt 10000 ] || fail "the mouse did not turn the camera ($MOVED pixels)"

hold Lumora w 1
shot hidden2
moved=$(outline_change turned hidden2)
echo "outline change: $moved pixels"
[ "$moved" -gt 10000 ] || fail "W did not move the camera with the menu hidden ($moved pixels)"

for key in s a d; do
  view_change "before-$key" "after-$key" hold Lumora "$key" 1
  [ "$MOVED" -gt 10000 ] || fail "$key did not move the camera ($MOVED pixels)"
done

# R from two different poses, in mode 6 (K four times from mode 2): the home pose looks along
# the water from just inside the pool's near wall at its far wall, so both views must be the
# same picture; N keeps the water flat.
press Lumora k k k k
home_view() {
  press Lumora r
  keys_down n; sleep 0.5
  shot "$1"
  keys_up n
}
home_view home1
hold Lumora w 1
move_mouse -90 40
shot elsewhere
home_view home2
moved=$(differing_pixels home1 home2)
[ "$moved" -lt 3000 ] || fail "R gave two different views ($moved pixels)"
moved=$(differing_pixels home1 elsewhere)
[ "$moved" -gt 100000 ] || fail "the view before R was already the home view ($moved pixels)"
press Lumora k k k
move_mouse 0 80  # back to mode 2, looking down at the water again

press Lumora F1
walk_and_turn() {
  hold Lumora w 1
  xdotool mousemove_relative -- 120 0
  sleep 0.3
}
view_change frozen1 frozen2 walk_and_turn
[ "$MOVED" -lt 3000 ] || fail "the camera moved after F1 showed the menu again ($MOVED pixels)"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
