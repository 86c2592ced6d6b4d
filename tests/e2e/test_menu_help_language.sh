#!/usr/bin/env bash
# The menu is shown at start over the water and F1 hides it; H shows the help page while held;
# Control+L switches every text to Slovak and back; F12 screenshots never contain text.
# In mode 2 without rain, text is nearly the only pure white on screen (the start drop's lit
# peak adds a few hundred pixels), so thousands of white pixels mean text.
source "$(dirname "$0")/lib.sh"
start_x 800x600
start_lumora
wait_window Lumora
press Lumora k k k
drag_slider $((MENU_TOP + ITEM_RAIN)) -400  # no rain: a raindrop's lit peak is white too
notes_gone
menu_area=560x450+60+60

capture english
shot english-shot
[ "$(white_pixels english "$menu_area")" -gt 3000 ] || fail "no menu text at start"
[ "$(white_pixels english-shot)" -lt 1500 ] || fail "the screenshot holds text"

keys_down ctrl+l; sleep 0.3; keys_up ctrl+l; notes_gone
capture slovak
mask english 97; mask slovak 97
changed=$(differing_pixels english-mask slovak-mask 0)
[ "$changed" -gt 2000 ] || fail "Control+L did not change the menu text ($changed pixels)"
keys_down ctrl+l; sleep 0.3; keys_up ctrl+l; notes_gone
capture english2
mask english2 97
changed=$(differing_pixels english-mask english2-mask 0)
[ "$changed" -lt 300 ] || fail "Control+L twice did not give the English menu back ($changed pixels)"

press Lumora F1
capture_until hidden no_text "$menu_area" || fail "F1 did not hide the menu"

xdotool keydown h
capture_until help text_shown 760x340+20+16 || fail "holding H shows no help page"
xdotool keyup h
capture_until after-help no_text 760x340+20+16 || fail "the help page stays after H is released"

shot hidden-shot
[ "$(white_pixels hidden-shot)" -lt 1500 ] || fail "the screenshot holds text"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
