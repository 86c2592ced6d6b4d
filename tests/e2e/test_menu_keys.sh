#!/usr/bin/env bash
# The menu by keyboard: Down and Up move the selection, passing over blank and caption rows
# (and wrapping past the first and the last), Right
# and Left change the selected setting: "Drawing" steps through the modes (6 -> points ->
# lines -> triangles and back), "Draw normal vectors" is switched on and off. A digit pressed
# on the "Amplitude" row becomes its hotkey (shown at the row's end); held with the menu
# hidden it raises the amplitude shown, and after Control+L, with Shift, lowers it in Slovak.
source "$(dirname "$0")/lib.sh"
surface=400x300+200+220
start_x 800x600
start_lumora
wait_window Lumora

# Down twice from row 0: "Help", then "Drawing" (row 3) over the blank row 2.
press Lumora Down Down Right
shot points
press Lumora Right
shot lines
press Lumora Right
shot triangles
press Lumora Left
shot lines-again
p=$(mean_grey points "$surface") l=$(mean_grey lines "$surface") t=$(mean_grey triangles "$surface")
[ "$p" -lt "$l" ] && [ "$l" -lt "$t" ] || fail "points, lines, triangles not told apart (means $p, $l, $t)"
[ "$(spread triangles "$surface")" -lt 30 ] || fail "mode 2 is no closed surface"
again=$(mean_grey lines-again "$surface")
[ $((again - l)) -le 10 ] && [ $((l - again)) -le 10 ] || fail "Left did not go back to lines (means $l, $again)"

# Twice Up from row 3 wraps past "Help" to the last row, twice Down wraps back to "Help" and
# on to row 3; five more Down, over the caption of row 4, give row 9, "Draw normal vectors".
press Lumora Up Up Down Down Down Down Down Down Down
press Lumora Right
shot on
press Lumora Right
shot still-on
press Lumora Left
shot off
[ "$(yellow_pixels on)" -gt 2000 ] || fail "Right did not switch the normals on"
[ "$(yellow_pixels still-on)" -gt 2000 ] || fail "a second Right switched the normals off"
[ "$(yellow_pixels off)" -lt 200 ] || fail "Left did not switch the normals off"

# A hotkey for the "Amplitude" slider.
point_at 300 "$(menu_y "$ITEM_AMPLITUDE")"
capture unassigned
press Lumora 5
capture assigned
[ "$(text_change unassigned assigned "$(menu_suffix "$ITEM_AMPLITUDE")")" -gt 10 ] || fail "the hotkey is not shown on its row"
press Lumora F1
hold Lumora 5 1.5
press Lumora F1
sleep 0.3
capture raised
[ "$(text_change assigned raised "$(menu_suffix "$ITEM_AMPLITUDE")")" -gt 20 ] || fail "holding the hotkey did not change the value"

keys_down ctrl+l; sleep 0.3; keys_up ctrl+l; sleep 0.3
capture slovak
press Lumora F1
hold Lumora shift+5 1.5
press Lumora F1
sleep 0.3
capture slovak-lowered
[ "$(text_change slovak slovak-lowered "$(menu_suffix "$ITEM_AMPLITUDE")")" -gt 20 ] || fail "Shift and the hotkey do nothing in the Slovak menu"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
