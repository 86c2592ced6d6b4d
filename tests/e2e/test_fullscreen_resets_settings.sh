#!/usr/bin/env bash
# F4 rebuilds the window and the scene: every menu setting goes back to its start value (the
# drawing mode to 6, so K then gives points; the normals off; the menu shown again), while the
# language chosen with Control+L stays, in full screen and back in the window.
source "$(dirname "$0")/lib.sh"
surface=400x300+200+220
start_x 800x600
start_lumora
wait_menu english-start

keys_down ctrl+l; sleep 0.3; keys_up ctrl+l; sleep 0.5
capture slovak-start
# Down seven times from row 0 passes over the blank and caption rows to row 9, the normals.
press Lumora k k k Down Down Down Down Down Down Down Right
capture slovak-changed
[ "$(text_change slovak-start slovak-changed "$INSIDE_MENU")" -gt 100 ] || fail "the settings did not change"
press Lumora F1
shot changed
[ "$(yellow_pixels changed)" -gt 2000 ] || fail "no normals before F4"

# start_menu NAME: the capture shows the Slovak start menu. The old picture stays on the
# screen until the new window's first frame replaces it, so the captures are taken until then.
start_menu() { [ "$(text_change slovak-start "$1" "$INSIDE_MENU")" -lt 150 ]; }

press Lumora F4
wait_fullscreen yes
wait_menu fullscreen
capture_until fullscreen start_menu ||
  fail "after F4 the menu is not the Slovak start menu ($(text_change slovak-start fullscreen "$INSIDE_MENU") pixels)"
shot fullscreen-shot
[ "$(yellow_pixels fullscreen-shot)" -lt 200 ] || fail "the normals stayed on after F4"
press Lumora k
shot points
[ "$(mean_grey points "$surface")" -lt 30 ] || fail "K after F4 did not give points (mode 6 not restored)"

press Lumora F4
wait_fullscreen no
wait_menu window
capture_until window start_menu ||
  fail "back in a window the menu is not the Slovak start menu ($(text_change slovak-start window "$INSIDE_MENU") pixels)"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
