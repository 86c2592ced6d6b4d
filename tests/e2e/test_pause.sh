#!/usr/bin/env bash
# Space pauses the water and the rain: with the rain at its top (ten drops a second) two
# screenshots a second apart are equal while paused; Space again and the rain goes on, so a
# screenshot a second later differs.
source "$(dirname "$0")/lib.sh"
start_x 800x600
start_lumora
wait_window Lumora
drag_slider $((MENU_TOP + ITEM_RAIN)) 500
press Lumora space
shot paused-1
sleep 1
shot paused-2
cmp -s "$WORK/paused-1.bmp" "$WORK/paused-2.bmp" ||
  fail "the water moved while paused ($(differing_pixels paused-1 paused-2 0) pixels differ)"

press Lumora space
sleep 1
shot resumed
cmp -s "$WORK/paused-2.bmp" "$WORK/resumed.bmp" && fail "the water stands still after Space again"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
