#!/usr/bin/env bash
# SIGINT and SIGTERM end the program at any moment. With a message box up (the start
# question, a missing picture) nobody may be there to answer: the program ends with status 1
# and its box goes with it. In a normal run it ends cleanly, its window closed, with the status
# of a killed run (128 + the signal number: 130 for SIGINT, 143 for SIGTERM).
# Whatever else ends it (SIGHUP, caught like SIGTERM; SIGQUIT, SIGPIPE and SIGKILL, not
# caught), the box's own process ends with it and the box goes.
source "$(dirname "$0")/lib.sh"
start_x 800x600
ulimit -c 0  # SIGQUIT would leave a core file

# box_ends_with SIGNAL STATUS: the start question is up; the signal ends the program with STATUS
# and the box's process and window go with it.
box_ends_with() {
  settings fullscreen=m
  start_lumora
  wait_window "Start FullScreen?"
  local box=$WINDOW shower
  shower=$(child_of "$LUMORA_PID")
  [ -n "$shower" ] || fail "no process shows the box"
  kill -"$1" "$LUMORA_PID"
  wait_exit
  expect_eq "$EXIT_STATUS" "$2" "exit status after SIG$1 with the start question up"
  for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
    ! kill -0 "$shower" 2>/dev/null && [ -z "$(window_id "Start FullScreen?")" ] && return 0
    sleep 0.1
  done
  kill -KILL "$shower" 2>/dev/null
  fail "the box and its process $shower stayed after SIG$1"
}
for signal in HUP:1 QUIT:131 PIPE:141 KILL:137; do
  box_ends_with "${signal%%:*}" "${signal##*:}"
done

settings fullscreen=m
start_lumora
signal_box "Start FullScreen?" TERM

start_lumora
signal_box "Start FullScreen?" INT

settings fullscreen=n
rm "$WORK/data/bazen/front.jpg"
start_lumora
signal_box "Picture not loaded" TERM
cp "$LUMORA_DATA/bazen/front.jpg" "$WORK/data/bazen/front.jpg"

for signal in INT:130 TERM:143 HUP:129; do
  start_lumora
  wait_window Lumora
  wait_drawn
  kill -"${signal%%:*}" "$LUMORA_PID"
  wait_exit
  expect_eq "$EXIT_STATUS" "${signal##*:}" "exit status after SIG${signal%%:*} in a normal run"
  [ -z "$(window_id Lumora)" ] || fail "the window stayed after SIG${signal%%:*}"
done

# Minimised (no frames drawn), the signal ends it all the same.
settings fullscreen=n
start_lumora
wait_window Lumora
wait_drawn
xdotool windowunmap "$WINDOW"
wait_unmapped "$WINDOW" "after hiding the window"
kill -TERM "$LUMORA_PID"
wait_exit
expect_eq "$EXIT_STATUS" 143 "exit status after SIGTERM with the window hidden"
pass
