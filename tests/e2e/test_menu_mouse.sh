#!/usr/bin/env bash
# The menu by mouse, in mode 2: hovering a row selects it (drawn red); a click on "Draw
# normal vectors" turns the yellow normals on and a second click off again; dragging the
# "Amplitude" slider to its left end changes the value shown, and drops of amplitude 0 (B,
# and the rain) then leave a flattened surface flat.
source "$(dirname "$0")/lib.sh"
surface=400x300+200+220
start_x 800x600
start_lumora
wait_window Lumora
press Lumora k k k

point_at 300 "$(menu_y "$ITEM_NORMALS")"
capture hovered
[ "$(red_pixels hovered "$(menu_row "$ITEM_NORMALS")")" -gt 100 ] || fail "hovering did not select the row"
[ "$(red_pixels hovered "$(menu_row "$ITEM_RAIN")")" -lt 20 ] || fail "another row is selected too"

shot before
click
shot normals
click
shot after
[ "$(yellow_pixels before)" -lt 200 ] || fail "normals drawn before the click ($(yellow_pixels before) yellow pixels)"
[ "$(yellow_pixels normals)" -gt 5000 ] || fail "the click drew no normals ($(yellow_pixels normals) yellow pixels)"
[ "$(yellow_pixels after)" -lt 200 ] || fail "the second click left the normals on ($(yellow_pixels after) yellow pixels)"

capture amplitude-before
drag_slider $((MENU_TOP + ITEM_AMPLITUDE)) -500
capture amplitude-after
changed=$(text_change amplitude-before amplitude-after "$(menu_suffix "$ITEM_AMPLITUDE")")
[ "$changed" -gt 20 ] || fail "dragging the slider did not change the value shown ($changed pixels)"

keys_down n; sleep 0.5; keys_up n
press Lumora b
sleep 1.5
shot calm
[ "$(spread calm "$surface")" -le 1 ] || fail "a drop of amplitude 0 moved the surface (spread $(spread calm "$surface"))"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
