#!/usr/bin/env bash
# Holding J in the refraction mode (5) with cube maps hides the water surface: the pool behind
# it shows straight through, unbent; letting J go brings the refracting surface back. N is held
# (menu hidden) so the flat water draws the same picture every frame.
source "$(dirname "$0")/lib.sh"
water=400x260+200+240
start_x 800x600
start_lumora
press Lumora F1
keys_down n
press Lumora k k k k k k   # 6 -> 0 -> ... -> 5
sleep 0.5
shot refracting
xdotool keydown j
sleep 0.6
shot hidden
xdotool keyup j
sleep 0.6
shot back
keys_up n

hidden=$(differing_pixels refracting hidden 4)
back=$(differing_pixels refracting back 4)
echo "pixels changed by J: $hidden; after J: $back"
[ "$hidden" -gt 20000 ] || fail "holding J did not hide the surface ($hidden pixels changed)"
[ "$back" -lt 2000 ] || fail "the surface did not come back after J ($back pixels differ)"
# Unbent, the floor's tiles lie where the box itself has them: the water area changed most.
convert "$WORK/refracting.bmp" "$WORK/hidden.bmp" -compose difference -composite -crop "$water" \
  -colorspace Gray -format '%[fx:int(255*mean)]' info: > "$WORK/water-change"
[ "$(cat "$WORK/water-change")" -gt 3 ] || fail "the water area did not change with J"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
