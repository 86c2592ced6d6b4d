#!/usr/bin/env bash
# A key held down while F4 rebuilds the window, and let go only once the new window is up,
# reads as up: the camera does not fly off by itself. W is held across the switch to full
# screen and released there; with the menu hidden, R puts the camera home and N keeps the
# water flat, so two screenshots taken some frames apart must show the same picture.
source "$(dirname "$0")/lib.sh"
start_x 800x600
start_lumora
wait_window Lumora
wait_drawn
focus_window
xdotool keydown w
sleep "$PRESS_HOLD"
press Lumora F4
wait_fullscreen yes
wait_drawn
focus_window
xdotool keyup w

press Lumora F1
keys_down n
press Lumora r
shot still1
shot still2
shot still3
keys_up n
for later in still2 still3; do
  moved=$(differing_pixels still1 "$later")
  echo "pixels changed from still1 to $later: $moved"
  [ "$moved" -lt 3000 ] || fail "the camera moved by itself after W was let go in the new window ($moved pixels)"
done

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
