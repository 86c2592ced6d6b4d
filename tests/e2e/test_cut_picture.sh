#!/usr/bin/env bash
# A pool picture cut short, as an interrupted copy leaves it (front.jpg without its last
# third): the program starts and draws the pool as usual, shows no box, and standard error
# holds one line in the program's own words naming the file, though a scene build reads each
# pool picture five times and F4 builds the scene anew; the JPEG library's own warnings
# ("Premature end of JPEG file", "Corrupt JPEG data") never appear.
source "$(dirname "$0")/lib.sh"
start_x 800x600
pool=$WORK/data/bazen
size=$(stat -c %s "$pool/front.jpg")
head -c $((size * 2 / 3)) "$pool/front.jpg" > "$WORK/front.jpg"
mv "$WORK/front.jpg" "$pool/front.jpg"

start_lumora
wait_window Lumora
press Lumora F4
wait_fullscreen yes
press Lumora F4
wait_fullscreen no
wait_drawn
shot cut-front
[ -z "$(window_id "Picture not loaded")" ] || fail "a box says the cut picture was not loaded"
[ "$(mean_grey cut-front 40x40+0+0)" -gt 20 ] || fail "no pool drawn"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"

expect_eq "$(grep -c 'the picture' "$WORK/lumora.log")" 1 "lines about pictures on standard error"
grep -qxF "lumora: the picture $WORK/data/bazen/front.jpg is cut short; the part it holds is shown" "$WORK/lumora.log" ||
  fail "no line naming $WORK/data/bazen/front.jpg as cut short: $(cat "$WORK/lumora.log")"
grep -q "JPEG" "$WORK/lumora.log" && fail "the JPEG library's own words reached the terminal: $(cat "$WORK/lumora.log")"
pass
