#!/usr/bin/env bash
# F4 pressed twice quickly under a window manager (openbox): the second press comes while the
# first rebuild is under way, and is not lost. The window goes to full screen and back, and
# stays a window.
source "$(dirname "$0")/lib.sh"
start_x 800x600
start_wm
settings fullscreen=n
start_lumora
wait_window Lumora
focus_window
xdotool key F4
# The second press as soon as the new window is up, full screen and focused (the program
# hands its focus on to it; nobody else gives it here), while its scene is built: never
# within the same pass as the first, however slow the machine (that would make the two one
# tap).
for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
  id=$(window_id Lumora)
  [ -n "$id" ] && [ "$(focused)" = "$((id))" ] &&
    xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN && break
  sleep 0.02
done
[ -n "$id" ] && [ "$(focused)" = "$((id))" ] || fail "the full-screen window never had the focus"
xdotool key F4

# The first press gives a full-screen window, shown while its scene is built; the second a
# framed window again. Full screen is what the window manager is told (_NET_WM_STATE).
# wait_state yes|no [NOT]: waits until the program's window (other than window NOT) is shown
# and is (not) full screen; its id in `id`. The window a switch leaves stays up until its
# successor is shown, and may still bear the title while it goes.
wait_state() {
  local state
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    id=$(window_id Lumora)
    if [ -n "$id" ] && [ "$id" != "${2:-}" ] && [ "$(map_state "$id")" = IsViewable ]; then
      state=no
      xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN && state=yes
      [ "$state" = "$1" ] && return 0
    fi
    running || fail "lumora ended while waiting for full screen = $1"
    sleep 0.05
  done
  fail "the window never became full screen = $1"
}
wait_state yes
wait_state no "$id"
# Settled: frames go on (F12 saves a screenshot), and the window is still the framed one.
# No `import` of the window here: with openbox resizing a window as large as the screen, it
# can grab the server and wait for ever.
window=$id
focus_window "$window"
for attempt in $(seq 1 10); do
  xdotool keydown F12; sleep "$PRESS_HOLD"; xdotool keyup F12
  for _ in $(seq 1 30); do [ -e "$WORK/screen000.bmp" ] && break 2; sleep 0.1; done
done
wait_file "$WORK/screen000.bmp"
wait_state no
expect_eq "$id" "$window" "the window after the two presses"
# Ended by SIGTERM rather than Escape: openbox now and then keeps the focus from a window just
# back from full screen for good, which says nothing of the two presses.
kill -TERM "$LUMORA_PID"
wait_exit
expect_eq "$EXIT_STATUS" 143 "exit status after SIGTERM"
pass
