#!/usr/bin/env bash
# Soak under load: the real program at 500 x 500 grid points, mode 6, rain at 10 drops per
# second, under a seeded random stream of its own keys, mouse moves and clicks for
# SOAK_SECONDS (default 60), with two F4 rebuilds at chosen moments. It passes when the
# program still answers at the end (F12 writes a screenshot), ends with status 0 on Escape,
# and its resident memory grows by less than 5 % after the first minute (after the first
# half in runs of two minutes or less), or else by less than 2 % in 30 s more of the same.
# Before that point every draw mode and overlay has been shown at least once, so the
# driver's compiled-state caches hold most of what the run will need.
# Usage: soak.sh [seconds] [seed]
source "$(dirname "$0")/../e2e/lib.sh"
SECONDS_TOTAL=${1:-${SOAK_SECONDS:-60}}
RANDOM=${2:-${SOAK_SEED:-20261222}}
E2E_TIMEOUT=60

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$LUMORA_PID/status" 2>/dev/null; }

# The heavy settings, made through the menu as a user would (they return to their start
# values after every F4): grid 500 by the arrows on "Divide", rain 10 per second by dragging
# the "Raindrops per second" slider to its right end.
heavy_settings() {
  wait_window Lumora
  xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1
  xdotool mousemove --window "$WINDOW" 200 "$(menu_y 24)"  # "Divide"
  sleep 0.3
  local i
  for i in $(seq 1 9); do xdotool keydown Right; sleep 0.12; xdotool keyup Right; sleep 0.12; done
  xdotool mousemove --window "$WINDOW" 300 "$(menu_y "$ITEM_RAIN")"
  sleep 0.3
  xdotool mousedown 1
  for i in $(seq 1 20); do xdotool mousemove_relative -- 20 0; sleep 0.05; done
  xdotool mouseup 1
}

# Every draw mode with the menu shown and hidden, and the help page.
warm_up() {
  local mode
  for mode in 0 1 2 3 4 5 6; do
    press Lumora k F1
    xdotool keydown h; sleep 0.2; xdotool keyup h
    press Lumora F1
  done
}

# One random action from the program's own keys and the mouse; never Escape or F4.
KEYS=(w s a d Up Down Left Right Prior Next Home End Insert Delete k b n h F1 F12 BackSpace 1 2 3 shift+w)
random_action() {
  case $((RANDOM % 10)) in
    0|1|2|3|4|5)
      local key=${KEYS[$((RANDOM % ${#KEYS[@]}))]}
      xdotool keydown "$key"; sleep "0.0$((RANDOM % 9 + 1))"; xdotool keyup "$key" ;;
    6) keys_down ctrl+l; sleep 0.05; keys_up ctrl+l ;;
    7|8) xdotool mousemove --window "$WINDOW" $((RANDOM % 800)) $((RANDOM % 600)) ;;
    9) xdotool mousemove --window "$WINDOW" $((RANDOM % 800)) $((RANDOM % 600)) click $((RANDOM % 2 * 2 + 1)) ;;
  esac
}

start_x 800x600
start_lumora
heavy_settings
start=$(date +%s)
rebuilds=(0 $((SECONDS_TOTAL / 8)) $((SECONDS_TOTAL / 4)))
next_rebuild=1
baseline=
baseline_at=$((SECONDS_TOTAL > 120 ? 60 : SECONDS_TOTAL / 2))
while :; do
  now=$(( $(date +%s) - start ))
  [ "$now" -ge "$SECONDS_TOTAL" ] && break
  running || fail "lumora ended during the soak after ${now}s"
  if [ "$next_rebuild" -lt ${#rebuilds[@]} ] && [ "$now" -ge "${rebuilds[$next_rebuild]}" ]; then
    press Lumora F4
    sleep 1
    heavy_settings
    next_rebuild=$((next_rebuild + 1))
  fi
  if [ -z "$baseline" ] && [ "$now" -ge "$baseline_at" ] && [ "$next_rebuild" -ge ${#rebuilds[@]} ]; then
    warm_up
    baseline=$(rss_kb)
  fi
  wait_window Lumora
  random_action
done
[ -n "$baseline" ] || baseline=$(rss_kb)
final=$(rss_kb)
echo "resident memory: ${baseline} kB after ${baseline_at}s, ${final} kB after ${SECONDS_TOTAL}s"
if [ "$final" -ge $((baseline * 105 / 100)) ]; then
  # The driver compiles its code for each new combination of state the random input reaches
  # and keeps it, a few MB at a time, which in a short run can fall after the baseline. Such
  # memory stops growing and a leak does not: another 30 s of the same input must add less
  # than 2 % (a step of that cache is about 1.5 %).
  settled=$final
  until_at=$(( $(date +%s) + 30 ))
  while [ "$(date +%s)" -lt "$until_at" ]; do
    running || fail "lumora ended during the soak's last 30 s"
    wait_window Lumora
    random_action
  done
  final=$(rss_kb)
  echo "resident memory: ${settled} kB, then ${final} kB after 30 s more"
  [ "$final" -lt $((settled * 102 / 100)) ] || fail "resident memory grew from ${baseline} kB to ${settled} kB and on to ${final} kB"
fi

# Still answering: a screenshot on request.
rm -f "$WORK"/screen*.bmp
keys_up shift ctrl
shot answer
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status after Escape"
pass
