#!/usr/bin/env bash
# The caustics in the real program: switched on by the settings file, the pool's floor (the
# water hidden by J in mode 5) shows light that moves with the waves; C switches them off from
# the keyboard, and the floor then stands still and plain whatever the water does.
source "$(dirname "$0")/lib.sh"
sed -i 's/^showMenu = .*/showMenu = 0/; s/^caustics = .*/caustics = 1/' "$WORK/data/init.txt"
grep -q '^caustics = 1' "$WORK/data/init.txt" || echo 'caustics = 1' >>"$WORK/data/init.txt"
start_x 800x600
start_lumora
press Lumora k k k k k k   # 6 -> 0 -> ... -> 5
press Lumora b
xdotool keydown j
shot lit1
sleep 0.5
shot lit2
press Lumora c
shot plain1
sleep 0.5
shot plain2
xdotool keyup j

moving=$(differing_pixels lit1 lit2 4)
still=$(differing_pixels plain1 plain2 2)
changed=$(differing_pixels lit2 plain1 4)
echo "lit floor: $moving pixels moved; plain floor: $still; lit against plain: $changed"
[ "$moving" -gt 2000 ] || fail "the lit floor did not move with the waves ($moving pixels)"
[ "$still" -lt 200 ] || fail "with the caustics off the floor still changed ($still pixels)"
[ "$changed" -gt 5000 ] || fail "C did not switch the caustics off ($changed pixels changed)"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
