#!/usr/bin/env bash
# Xvfb refuses vertical sync. A visible, still window with the menu open then draws as fast as
# the processor goes with maxfps = 0; by default the frame limiter paces it at the display's
# refresh rate (60 where the display does not say), which costs at least a third less
# processor time. Both figures are printed. The limited window still draws: the rain keeps
# the picture moving.
source "$(dirname "$0")/lib.sh"
start_x 1024x768
start_wm
hz=$(getconf CLK_TCK)

# Processor ticks of the running program over 4 s, once it draws, left in TICKS.
TICKS=
measure() {
  wait_window Lumora
  wait_drawn
  frames_go_on || fail "no frames ($1)"
  sleep 1
  local before after
  before=$(cpu_ticks "$LUMORA_PID")
  sleep 4
  after=$(cpu_ticks "$LUMORA_PID")
  running || fail "lumora ended while measured ($1)"
  TICKS=$((after - before))
}

finish() {
  press Lumora Escape
  wait_exit
  expect_eq "$EXIT_STATUS" 0 "exit status ($1)"
}

settings width=320 height=240 fullscreen=n showMenu=1 maxfps=0
start_lumora
measure "maxfps = 0"
unlimited=$TICKS
frames_go_on || fail "no frames after the measurement (maxfps = 0)"
finish "maxfps = 0"
grep -q 'frames paced' "$WORK/lumora.log" && fail "maxfps = 0 still paced"

settings width=320 height=240 fullscreen=n showMenu=1
start_lumora
measure "default"
limited=$TICKS
frames_go_on || fail "no frames after the measurement (default)"
grep -o "frames paced at [0-9]* a second" "$WORK/lumora.log"
finish "default"
grep -q 'frames paced at [0-9]* a second' "$WORK/lumora.log" || fail "no word on the pacing"

echo "processor time over 4 s, menu open, unsynced: maxfps = 0 $unlimited ticks, default $limited ticks ($hz a second)"
[ "$unlimited" -gt 0 ] || fail "no processor time measured without the limit"
[ $((limited * 3)) -le $((unlimited * 2)) ] ||
  fail "the limiter saved less than a third: $limited ticks against $unlimited"
pass
