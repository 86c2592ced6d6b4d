#!/usr/bin/env bash
# The sun of the settings file lights the walls below the water in the real program: with
# `sun = 40 270` (over the left wall) the light goes down towards the right wall, which the
# pool box (the water hidden by J in mode 5, the surface flat while N is held) shows lit, the
# left wall in the shade; a drop (B) moves the light on the right wall. C switches them off.
source "$(dirname "$0")/lib.sh"
sed -i 's/^showMenu = .*/showMenu = 0/; s/^caustics = .*/caustics = 1/; s/^sun = .*/sun = 40 270/' "$WORK/data/init.txt"
grep -q '^sun = 40 270' "$WORK/data/init.txt" || echo 'sun = 40 270' >>"$WORK/data/init.txt"
grep -q '^caustics = 1' "$WORK/data/init.txt" || echo 'caustics = 1' >>"$WORK/data/init.txt"
# The lower walls in the start view: the right wall's band below the water on the right, the
# left wall's, its mirror image, on the left.
right=90x150+700+300
left=90x150+10+300
start_x 800x600
start_lumora
press Lumora k k k k k k   # 6 -> 0 -> ... -> 5
xdotool keydown j
keys_down n
sleep 0.6
shot lit
press Lumora c
sleep 0.3
shot plain
press Lumora c
keys_up n
press Lumora b
sleep 1.2
shot moving1
sleep 0.4
shot moving2
xdotool keyup j

# How much of its plain picture each wall keeps with the light on (in percent).
kept() { echo $(( 100 * $(mean_grey lit "$1") / ($(mean_grey plain "$1") + 1) )); }
keptRight=$(kept "$right")
keptLeft=$(kept "$left")
echo "right wall keeps ${keptRight} %, left wall ${keptLeft} % of its plain picture"
[ "$keptRight" -gt $((keptLeft + 15)) ] || fail "the right wall is not lit more than the shaded left one"
moving=$(differing_pixels moving1 moving2 4)
echo "pixels moved by the waves: $moving"
[ "$moving" -gt 1000 ] || fail "the light did not move with the waves ($moving pixels)"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
