#!/usr/bin/env bash
# Minimised under a window manager (openbox), the program draws nothing and sleeps: over five
# seconds it takes less than a tenth of a core (drawing, it takes most of one). Shown again,
# it draws at once: the picture moves and F12 saves a screenshot.
source "$(dirname "$0")/lib.sh"
start_x 1024x768
start_wm
settings width=640 height=480 fullscreen=n
start_lumora
wait_window Lumora
wait_drawn
frames_go_on || fail "no frames before minimising"

xdotool windowminimize "$WINDOW"
wait_unmapped "$WINDOW" "after minimising"
sleep 1  # the frame under way when the window went ends
hz=$(getconf CLK_TCK)
used=$(ticks_over 5)
echo "processor time over 5 s minimised: $used ticks of $hz per second"
[ "$used" -lt $((hz / 2)) ] || fail "minimised, lumora used $used ticks in 5 s (a tenth of a core is $((hz / 2)))"
running || fail "lumora ended while minimised"

xdotool windowactivate "$WINDOW" 2>/dev/null || xdotool windowmap "$WINDOW"
wait_window Lumora
frames_go_on || fail "no frames after the window was shown again"
shot shown-again
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
