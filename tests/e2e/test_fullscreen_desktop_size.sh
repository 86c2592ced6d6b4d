#!/usr/bin/env bash
# F4 on a screen without a mode of the window's size (Xvfb offers its own size only): no box,
# full screen at the desktop's 1280 x 960, the picture (an F12 screenshot) and the menu
# stretched over all of it (the pointer selects its rows where they are drawn), and standard
# error says so; F4 again gives back the 800 x 600
# window. The same for fullscreen = y at start, and for a size larger than every mode (with
# the reason on standard error).
source "$(dirname "$0")/lib.sh"

# no_graphics_mode_box: neither the refusal nor the offer of a window is on the screen.
no_graphics_mode_box() {
  local caption
  for caption in "The graphics mode could not be set" "Error" "ERROR"; do
    [ -z "$(window_id "$caption")" ] || fail "a box \"$caption\" is shown"
  done
}

# bmp_size NAME: WIDTHxHEIGHT of a screenshot.
bmp_size() { identify -format '%wx%h' "$WORK/$1.bmp"; }

start_x 1280x960
start_lumora
wait_size 800x600
wait_menu menu-window

press Lumora F4
wait_size 1280x960
no_graphics_mode_box
running || fail "lumora ended after F4"
grep -q "desktop's own size of 1280 x 960" "$WORK/lumora.log" || fail "no line on standard error about the desktop's size"
shot fullscreen
expect_eq "$(bmp_size fullscreen)" 1280x960 "screenshot size in full screen"
# The menu is stretched to the screen: its value column (x 560 to 715 of 800) lies beyond the
# 800th pixel, and its rows fill the middle of the screen.
# (The values and hotkeys there are short: some 1800 white pixels, none were the menu drawn
# at 800 x 600.)
values_shown() { [ "$(white_pixels "$1" 248x700+896+110)" -gt 800 ]; }
capture_until menu-fullscreen values_shown || fail "no menu values right of x 896 in full screen"
text_shown menu-fullscreen 928x693+176+115 || fail "no menu text over the middle of the full screen"
no_graphics_mode_box
# The pointer is read against the stretched menu: over the damping row (its middle, pixel row
# menu_y of 600, 8/5 of that of 960) it selects that row, drawn red, and not the amplitude row
# above it.
point_at 640 $(( $(menu_y "$ITEM_DAMPING") * 8 / 5 + 1 ))
scaled_row() { echo "1008x26+123+$(( (16 * (MENU_TOP + $1)) * 8 / 5 ))"; }
damping_selected() { [ "$(red_pixels "$1" "$(scaled_row "$ITEM_DAMPING")")" -gt 100 ]; }
capture_until hovered-fullscreen damping_selected || fail "the pointer over the damping row does not select it"
[ "$(red_pixels hovered-fullscreen "$(scaled_row "$ITEM_AMPLITUDE")")" -lt 20 ] || fail "another row is selected too"

press Lumora F4
wait_size 800x600
shot window
expect_eq "$(bmp_size window)" 800x600 "screenshot size back in the window"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status after Escape"

# Asked for at start: the same full screen, at once.
settings "fullscreen = y" "language = 0"
start_lumora
wait_size 1280x960
no_graphics_mode_box
shot fullscreen-at-start
expect_eq "$(bmp_size fullscreen-at-start)" 1280x960 "screenshot size of a full screen at start"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"

# Larger than every mode of the screen: the same full screen, and standard error names the
# reason (SDL gives none).
settings "fullscreen = y" "width = 1600" "height = 1200"
start_lumora
wait_size 1280x960
no_graphics_mode_box
grep -q "no display mode near 1600 x 1200 pixels: every mode of the display is smaller; the largest is 1280 x 960" \
  "$WORK/lumora.log" || fail "no reason for the missing display mode on standard error"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
