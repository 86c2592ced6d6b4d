#!/usr/bin/env bash
# The first minute with the shipped settings file, as a new user meets it: the water first
# (no menu panel) with the hint "F1 menu   H help" in the first capture; two K presses 10 ms
# apart step the drawing mode twice, and a Control+L chord typed at once (or at a typist's
# pace) switches the language, 6 times out of 6 each; F12 answers with a note that the screen
# shows and the screenshot does not.
source "$(dirname "$0")/lib.sh"
water=400x300+200+220
hint_text=176x22+308+557  # "F1 menu   H help" on text row 35, centred
note_row=800x22+0+557
start_x 800x600
shipped_settings
start_lumora
wait_window Lumora
wait_drawn
capture first
[ "$(red_pixels first "$INSIDE_MENU")" -lt 50 ] || fail "the first capture shows the menu (its red row)"
[ "$(white_pixels first "$hint_text")" -gt 250 ] || fail "no hint line in the first capture"
focus_window

# crop NAME GEOMETRY: NAME-part.bmp, the part of NAME.bmp.
crop() { convert "$WORK/$1.bmp" -crop "$2" +repage "BMP3:$WORK/$1-part.bmp"; }

# Two K presses 10 ms apart, each a tap: mode 6 (mixed) steps to 1 (the lit lines, dim); a
# lost press would leave 0 (points, nearly black). Five slow presses then bring back mode 6.
# The lines show about 33 of 255 in the water's middle, mode 6 80 to 90 (the floor's shade
# under the shipped sun included).
for try in 1 2 3 4 5 6; do
  xdotool keydown --delay 0 k keyup --delay 0 k
  sleep 0.01
  xdotool keydown --delay 0 k keyup --delay 0 k
  sleep 0.3
  shot "lines$try"
  grey=$(mean_grey "lines$try" "$water")
  echo "try $try: two K presses 10 ms apart: water brightness $grey (lines 10 to 55, points below 10)"
  [ "$grey" -ge 10 ] && [ "$grey" -le 55 ] || fail "try $try: two K presses did not step the mode twice (brightness $grey)"
  press Lumora k k k k k
  shot "mixed$try"
  [ "$(mean_grey "mixed$try" "$water")" -gt 60 ] || fail "try $try: five more K presses did not give mode 6 again"
done
echo "two K presses 10 ms apart: 6 of 6 tries stepped the mode twice"

# Control+L typed at once, with the menu shown, whose rows tell the language.
press Lumora F1
wait_menu english
# same_menu NAME REF / other_menu NAME REF: the menu text of the capture NAME is (not) REF's.
same_menu() { [ "$(text_change "$1" "$2" "$INSIDE_MENU")" -lt 150 ]; }
other_menu() { [ "$(text_change "$1" "$2" "$INSIDE_MENU")" -gt 1000 ]; }
# Six chords typed at once, then six at xdotool's typing pace (12 ms between the events, let
# go Control first): each one switches.
xdotool key --delay 0 ctrl+l
capture_until slovak other_menu english || fail "chord 1: Control+L did not switch to Slovak"
for chord in $(seq 2 12); do
  if [ "$chord" -le 6 ]; then xdotool key --delay 0 ctrl+l; else xdotool key ctrl+l; fi
  if [ $((chord % 2)) = 0 ]; then want=english; else want=slovak; fi
  capture_until "chord$chord" same_menu "$want" || fail "chord $chord: Control+L did not switch to $want"
done
echo "Control+L typed at once: 6 of 6 chords switched the language; typed at 12 ms: 6 of 6"

# F12 on still water: the screen shows the note, the screenshot saved in that frame does not.
press Lumora F1 space
sleep 3  # "Paused" goes after about two seconds
capture plain
shot saved
capture noted
for name in plain saved noted; do crop "$name" "$note_row"; done
shown=$(differing_pixels noted-part plain-part)
in_shot=$(differing_pixels saved-part plain-part)
echo "note row: $shown pixels differ on the screen after F12, $in_shot in the screenshot"
[ "$shown" -gt 500 ] || fail "no note on the screen after F12 ($shown pixels)"
[ "$in_shot" -lt 50 ] || fail "the screenshot holds the note ($in_shot pixels)"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
