#!/usr/bin/env bash
# A window moved partly off the screen under a window manager (openbox) has its middle where
# the pointer cannot go. With the menu hidden the camera holds the pointer at the middle of the
# window's part on the screen instead: with the water paused and no input the view holds
# still (two screenshots half a second apart are the same), and the mouse still turns it.
source "$(dirname "$0")/lib.sh"
start_x 800x600
start_wm
settings width=480 height=360 fullscreen=n showMenu=0
start_lumora
wait_window Lumora
wait_drawn
# The frame's corner at (600, 400): the window's middle lies right of and below the screen.
move_window 600 400
read -r wx wy <<< "$(window_origin "$WINDOW")"
read -r mx my <<< "$(window_centre "$WINDOW")"
[ "$mx" -ge 800 ] && [ "$my" -ge 600 ] || fail "the window's middle ($mx, $my) lies on the screen"
focus_window
press Lumora space  # the water paused; mode 6 draws the pool box too, so any turn shows
sleep 0.5
shot still-a
sleep 0.5
shot still-b
# A view turned up to the pole and spinning there would show only the ceiling: the start
# view shows the water, which is darker.
[ "$(mean_grey still-a)" -gt 20 ] || fail "the screenshot shows no pool"
changed=$(differing_pixels still-a still-b)
echo "pixels changed in half a second without input: $changed"
expect_eq "$changed" 0 "pixels changed with the water paused and no input"
read -r px py <<< "$(pointer)"
echo "pointer held at $px, $py"
[ "$px" -gt "$wx" ] && [ "$px" -lt 799 ] && [ "$py" -gt "$wy" ] && [ "$py" -lt 599 ] ||
  fail "the pointer is held at $px, $py: not inside the window's part on the screen"

shot before
move_mouse -120 0
shot turned
moved=$(differing_pixels before turned)
echo "pixels changed by a turn of the mouse: $moved"
[ "$moved" -gt 10000 ] || fail "the mouse did not turn the camera in the window partly off the screen ($moved pixels)"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
