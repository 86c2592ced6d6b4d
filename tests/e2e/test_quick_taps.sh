#!/usr/bin/env bash
# Keys tapped faster than a frame: xdotool sends the press and the release back to back, so
# both usually arrive between the same two frames. Each must still act once: F12 saves a
# screenshot, K steps the drawing mode from 6 (both mixed) to 0 (points, a dark lattice).
source "$(dirname "$0")/lib.sh"
water=400x300+200+220
start_x 800x600
start_lumora
wait_window Lumora
wait_drawn
focus_window

# tap KEY: press and release in one xdotool call, without waiting in between.
tap() { xdotool keydown --delay 0 "$1" keyup --delay 0 "$1"; }

tap F12
for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
  [ -e "$WORK/screen000.bmp" ] && break
  running || fail "lumora ended after the F12 tap"
  sleep 0.1
done
[ -e "$WORK/screen000.bmp" ] || fail "a tapped F12 saved no screenshot"
wait_file "$WORK/screen000.bmp"
mv "$WORK/screen000.bmp" "$WORK/mixed.bmp"

tap k
sleep 0.5
shot points
[ "$(mean_grey points "$water")" -lt 30 ] ||
  fail "a tapped K did not step to the points mode (water brightness $(mean_grey points "$water"), mixed $(mean_grey mixed "$water"))"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
