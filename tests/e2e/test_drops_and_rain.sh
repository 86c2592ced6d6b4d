#!/usr/bin/env bash
# The water as the user disturbs it, seen in mode 2 (lit triangles), where a flat surface is
# one even grey and every ripple shows as shading. The rain is turned off and the damping
# ("Falling off in percent") set to 0 by their sliders, so nothing but the user moves the
# water and a ripple stays until something flattens it: N keeps the surface flat while held,
# B drops a drop that stays, N flattens it again, and once the rain slider is raised
# raindrops fall.
source "$(dirname "$0")/lib.sh"
surface=780x470+10+110  # the water at the start pose, below its far edge: a drop's rings stay in it
start_x 800x600
start_lumora
wait_window Lumora
press Lumora k k k
drag_slider $((MENU_TOP + ITEM_RAIN)) -500
drag_slider $((MENU_TOP + ITEM_DAMPING)) -500

flat() { [ "$(spread "$1" "$surface")" -le 1 ]; }
rippled() { [ "$(spread "$1" "$surface")" -ge 3 ]; }

keys_down n; sleep 0.5
shot held
keys_up n
flat held || fail "the surface is not flat while N is held (spread $(spread held "$surface"))"
sleep 1
shot still
flat still || fail "the surface moves with neither rain nor drops (spread $(spread still "$surface"))"

press Lumora b
shot drop
rippled drop || fail "B dropped no drop (spread $(spread drop "$surface"))"
sleep 1
shot drop-later
echo "spread: drop $(spread drop "$surface"), a second later $(spread drop-later "$surface")"
rippled drop-later || fail "without damping the drop's ripples died away (spread $(spread drop-later "$surface"))"

keys_down n; sleep 0.5
shot flattened
keys_up n
flat flattened || fail "N did not flatten the drop's ripples (spread $(spread flattened "$surface"))"

drag_slider $((MENU_TOP + ITEM_RAIN)) 500
deadline=$((SECONDS + 20))
rained=
while [ "$SECONDS" -lt "$deadline" ]; do
  shot rain
  if rippled rain; then rained=yes; break; fi
  sleep 0.3
done
[ -n "$rained" ] || fail "no raindrop in 20 s with the rain slider at its top"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
