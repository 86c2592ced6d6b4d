#!/usr/bin/env bash
# The keys the menu names keep their meaning while the pointer rests on a menu row: holding H
# over the "Change of velocity" slider shows the help page for as long as it is held, with the
# menu not drawn beneath it, and neither H nor N becomes the slider's hotkey or moves it; the
# "Help" and "Reset height surface" rows keep H and N. Backspace frees the "Help" row's H,
# which then binds to the slider. Mode 0 without rain (K once, the rain slider dragged to its
# left end): the picture is nearly black, so white is text and red the selected row.
source "$(dirname "$0")/lib.sh"
# Text rows 29 to 32 (items 24 to 26 and the bottom frame): the help page prints nothing there.
below_help=640x64+70+464
help_page=760x340+20+16
start_x 800x600
start_lumora
wait_window Lumora
press Lumora k
drag_slider $((MENU_TOP + ITEM_RAIN)) -400
point_at 300 "$(menu_y "$ITEM_VELOCITY")"
slider_selected() { [ "$(red_pixels "$1" "$(menu_row "$ITEM_VELOCITY")")" -gt 100 ]; }
capture_until before slider_selected || fail "the pointer did not select the slider row"
[ "$(white_pixels before "$below_help")" -gt 800 ] || fail "no menu rows below the help page's lines at start"

# H held for two seconds: every capture in that time shows the help page and no menu.
focus_window
xdotool keydown h
capture_until help-1 text_shown "$help_page" || fail "holding H shows no help page"
for i in 2 3 4; do
  sleep 0.4
  capture "help-$i"
  text_shown "help-$i" "$help_page" || { xdotool keyup h; fail "the help page went away while H was held (capture $i)"; }
  menu_white=$(white_pixels "help-$i" "$below_help")
  [ "$menu_white" -lt 150 ] || { xdotool keyup h; fail "the menu is drawn over the help page ($menu_white white pixels, capture $i)"; }
done
xdotool keyup h
menu_back() { [ "$(white_pixels "$1" "$below_help")" -gt 800 ]; }
capture_until after-help menu_back || fail "the menu did not come back after H was released"

hold Lumora n 1.5
sleep 0.3
capture after-n
for name in after-help after-n; do
  changed=$(text_change before "$name" "$(menu_suffix "$ITEM_VELOCITY")")
  [ "$changed" -lt 10 ] || fail "the slider row changed ($name: $changed pixels): H or N was taken as its hotkey"
  for item in "$ITEM_HELP" "$ITEM_RESET"; do
    changed=$(text_change before "$name" "$(menu_suffix "$item")")
    [ "$changed" -lt 10 ] || fail "row $item lost its hotkey ($name: $changed pixels)"
  done
done
slider_selected after-n || fail "the selection did not survive the help page"

# Backspace on "Help" frees H; H pressed on the slider is then the slider's.
point_at 300 "$(menu_y "$ITEM_HELP")"
press Lumora BackSpace
point_at 300 "$(menu_y "$ITEM_VELOCITY")"
press Lumora h
suffix_changed() { [ "$(text_change before "$1" "$(menu_suffix "$2")")" -gt 10 ]; }
both_rebound() { suffix_changed "$1" "$ITEM_HELP" && suffix_changed "$1" "$ITEM_VELOCITY"; }
capture_until rebound both_rebound
suffix_changed rebound "$ITEM_HELP" || fail "Backspace did not free the Help row's key"
suffix_changed rebound "$ITEM_VELOCITY" || fail "the freed H did not bind to the slider"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
