#!/usr/bin/env bash
# SIGINT and SIGTERM end the program at any moment. With a message box up (the start
# question, a missing picture) nobody may be there to answer: the program ends with status 1
# and its box goes with it. In a normal run it ends cleanly, its window closed, with the status
# of a killed run (128 + the signal number: 130 for SIGINT, 143 for SIGTERM).
source "$(dirname "$0")/lib.sh"
start_x 800x600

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

for signal in INT:130 TERM:143; do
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
