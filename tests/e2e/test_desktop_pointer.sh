#!/usr/bin/env bash
# Beside another program under a window manager (openbox), the camera holds the pointer only
# while Lumora's window has the focus, and at the middle of that window, wherever it stands.
# With the menu hidden from the start: the pointer sits at the window's middle (not at the
# screen point of the configured size); the mouse turns the view there; once the other window
# has the focus (and a click), the pointer moved over it stays where it was put while
# Lumora keeps drawing frames; with the focus back the pointer is taken to the middle again
# and turns the view again.
source "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_wm
settings width=480 height=360 fullscreen=n showMenu=0
other_window 300x200+20+700
start_lumora
wait_window Lumora
wait_drawn
# Away from the screen's corner (the frame at 600, 400; the client area a little inside).
move_window 600 400
focus_window
centre=$(window_centre "$WINDOW")
echo "window middle: $centre"

# wait_pointer_at "X Y": waits until the pointer is there.
wait_pointer_at() {
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    [ "$(pointer)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the pointer is at $(pointer), not at $1"
}
wait_pointer_at "$centre"

# K three times: mode 2, whose outline shows where the camera looks.
press Lumora k k k
view_change before turned move_mouse 120 0
[ "$MOVED" -gt 3000 ] || fail "the mouse did not turn the camera in the moved window ($MOVED pixels)"
wait_pointer_at "$centre"

# The other program takes the focus (the window manager is asked, as a taskbar would), then
# gets a click; the pointer moved over it stays there. The pointer is moved only once the
# focus has gone: a jump of the pointer while Lumora holds it is a mouse movement like any
# other, and would turn the view.
read -r ox oy <<< "$(window_centre "$OTHER")"
for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
  [ "$(focused)" = "$((OTHER))" ] && break
  xdotool windowactivate "$OTHER" 2>/dev/null
  sleep 0.1
done
expect_eq "$(focused)" "$((OTHER))" "focus on the other window"
xdotool mousemove "$ox" "$oy" click 1
xdotool mousemove $((ox + 30)) $((oy + 10))
frames_go_on || fail "lumora drew no frames with the focus elsewhere"
frames_go_on || fail "lumora drew no frames with the focus elsewhere"
expect_eq "$(pointer)" "$((ox + 30)) $((oy + 10))" "pointer over the other window"
running || fail "lumora ended"

# Focus back: the pointer is taken to the middle again, and turns the view.
xdotool windowactivate "$WINDOW" 2>/dev/null
focus_window
wait_pointer_at "$centre"
view_change back turned-back move_mouse -120 0
[ "$MOVED" -gt 3000 ] || fail "the mouse did not turn the camera after the focus came back ($MOVED pixels)"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
