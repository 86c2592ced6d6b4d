#!/usr/bin/env bash
# F4 pressed faster than the window is rebuilt, under a window manager: every press is one
# switch, those made during a rebuild (while no window of the program exists) included, so the
# program ends in the mode the number of presses says. The screen is larger than the window,
# so every switch to full screen says so on standard error ("full screen at the desktop's own
# size"): the count of those lines is the count of switches to full screen.
source "$(dirname "$0")/lib.sh"
start_x 1024x768
start_wm
settings fullscreen=n

# presses COUNT: COUNT taps of F4 30 ms apart, sent to whatever has the focus, as a user's
# keyboard does; then waits until the program has made as many switches to full screen as an
# odd COUNT asks for ((COUNT + 1) / 2), none more, and shows a full-screen window.
presses() {
  local count=$1 wanted=$((($1 + 1) / 2)) entered
  start_lumora
  wait_window Lumora
  wait_drawn
  focus_window
  for _ in $(seq 1 "$count"); do
    xdotool keydown --delay 0 F4 keyup --delay 0 F4
    sleep 0.03
  done
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    entered=$(grep -c "full screen at the desktop" "$WORK/lumora.log")
    [ "$entered" -ge "$wanted" ] && break
    running || fail "lumora ended after $count F4 presses"
    sleep 0.1
  done
  # Settled: no further switch comes.
  sleep 2
  entered=$(grep -c "full screen at the desktop" "$WORK/lumora.log")
  echo "$count presses: $entered switches to full screen (wanted $wanted)"
  expect_eq "$entered" "$wanted" "switches to full screen after $count F4 presses 30 ms apart"
  local id
  id=$(window_id Lumora)
  xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN ||
    fail "after $count presses the window is not full screen"
  kill -TERM "$LUMORA_PID"
  wait_exit
  expect_eq "$EXIT_STATUS" 143 "exit status after SIGTERM"
}

presses 3
presses 11
pass
