#!/usr/bin/env bash
# The water as the user disturbs it, seen in mode 2 (lit triangles), where a flat surface is
# one even grey and every ripple shows as shading: N keeps the surface flat while held; rain
# falls again once N is let go; B drops one drop on a still surface (with the rain turned off
# by the "Raindrops per second" slider, so nothing else moves it).
source "$(dirname "$0")/lib.sh"
surface=400x300+200+220  # inside the surface at the start pose
start_x 800x600
start_lumora
wait_window Lumora
press Lumora k k k

shot start
[ "$(spread start "$surface")" -ge 3 ] || fail "no ripples of the start drop (spread $(spread start "$surface"))"

keys_down n; sleep 0.5
shot held
keys_up n
[ "$(spread held "$surface")" -le 1 ] || fail "the surface is not flat while N is held (spread $(spread held "$surface"))"

# Rain: a raindrop of random size at a random place every second, so within a few seconds one
# shows.
deadline=$((SECONDS + 20))
rained=
while [ "$SECONDS" -lt "$deadline" ]; do
  shot rain
  if [ "$(spread rain "$surface")" -ge 2 ]; then rained=yes; break; fi
  sleep 0.5
done
[ -n "$rained" ] || fail "no raindrop in 20 s after N was let go"

# No rain: the slider dragged to its left end.
drag_slider $((5 + ITEM_RAIN)) -500
keys_down n; sleep 0.5; keys_up n
shot still1
sleep 2
shot still2
for still in still1 still2; do
  [ "$(spread "$still" "$surface")" -le 1 ] || fail "$still: the surface moves without rain (spread $(spread "$still" "$surface"))"
done

press Lumora b
shot drop
[ "$(spread drop "$surface")" -ge 3 ] || fail "B dropped no drop (spread $(spread drop "$surface"))"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
