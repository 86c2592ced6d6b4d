#!/usr/bin/env bash
# lumora --benchmark opens its window (no full-screen question, whatever data/init.txt says),
# runs every draw mode at 100 and at 500 points per side in rounds, prints the table with a
# row per mode (median frames per second, the ratio to mode 2 and its range over the rounds,
# for each grid) and the peak memory, and exits with status 0. Escape ends it early with
# status 3 and "-" for the cases not measured; SIGINT and SIGTERM end it as they end a normal
# run (130, 143). Hidden, it draws nothing and sleeps, as a normal run does.
# Seconds per case: LUMORA_BENCH_SECONDS (default 0.2, to keep the test short).
source "$(dirname "$0")/lib.sh"
E2E_TIMEOUT=${E2E_TIMEOUT_BENCH:-180}
seconds=${LUMORA_BENCH_SECONDS:-0.2}
start_x 1024x768
settings "width = 640" "height = 480" "fullscreen = m" "showMenu = 1"

start_lumora --benchmark --benchmark-seconds "$seconds"
wait_window Lumora
expect_eq "$(window_geometry "$WINDOW")" 640x480 "window size"
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
log=$WORK/lumora.log
grep -q "^Lumora benchmark: 640 x 480 window, $seconds s per mode and grid in [0-9]* rounds" "$log" \
  || fail "no table header"
grep -qE '^grid +100 x 100 +500 x 500 *$' "$log" || fail "no grid header"
for row in "0 points" "1 lines" "2 lit triangles" "3 Fresnel view" "4 reflection" "5 refraction" \
           "6 reflection + refraction"; do
  line=$(grep "^$row " "$log") || fail "no row for mode $row"
  # Per grid: frames per second, ratio to mode 2, its range "low-high" around the ratio.
  echo "${line#"$row"}" | awk '
    function bad(fps, ratio, range,   r) {
      if (split(range, r, "-") != 2) return 1
      return fps <= 0 || ratio <= 0 || r[1] + 0 > ratio + 0 || r[2] + 0 < ratio + 0
    }
    NF != 6 || bad($1, $2, $3) || bad($4, $5, $6) { exit 1 }' || fail "row \"$line\""
done
grep -qE '^2 lit triangles +[0-9.]+ +1\.00 +1\.00-1\.00 +[0-9.]+ +1\.00 +1\.00-1\.00$' "$log" \
  || fail "mode 2 is not its own reference: $(grep '^2 lit' "$log")"
grep -qE "^peak memory once the window and scene were built: [0-9]+\.[0-9] MB\$" "$log" \
  || fail "no peak memory after the build"
for side in 100 500; do
  grep -qE "^peak memory after the $side x $side cases: [0-9]+\.[0-9] MB\$" "$log" || fail "no peak memory at $side"
done

# Escape while the first cases run: status 3, the cases not reached shown as "-".
start_lumora --benchmark --benchmark-seconds 5
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 3 "exit status after Escape"
grep -qE '^6 reflection \+ refraction +- +- +- +- +- +-$' "$log" || fail "mode 6 measured in spite of Escape"

for signal in INT:130 TERM:143; do
  start_lumora --benchmark --benchmark-seconds 5
  wait_window Lumora
  wait_drawn
  kill -"${signal%%:*}" "$LUMORA_PID"
  wait_exit
  expect_eq "$EXIT_STATUS" "${signal##*:}" "exit status after SIG${signal%%:*} in a benchmark run"
  [ -z "$(window_id Lumora)" ] || fail "the window stayed after SIG${signal%%:*}"
done

# Hidden: less than a tenth of a core over three seconds (drawing, it takes a whole one).
start_lumora --benchmark --benchmark-seconds 30
wait_window Lumora
wait_drawn
xdotool windowunmap "$WINDOW"
wait_unmapped "$WINDOW" "after hiding the benchmark's window"
sleep 1  # the frame under way when the window went ends
hz=$(getconf CLK_TCK)
used=$(ticks_over 3)
echo "processor time over 3 s hidden: $used ticks of $hz per second"
[ "$used" -lt $((hz * 3 / 10)) ] || fail "hidden, the benchmark used $used ticks in 3 s"
kill -TERM "$LUMORA_PID"
wait_exit
expect_eq "$EXIT_STATUS" 143 "exit status after SIGTERM with the benchmark's window hidden"
pass
