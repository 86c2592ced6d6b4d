#!/usr/bin/env bash
# The middle mouse button drops a drop on the water where it points, seen in mode 1 (the wire
# mesh). The water is frozen by its sliders (rain, speed and damping all 0), so a drop stays
# exactly where it fell and nothing else moves: a middle click on the water (menu shown)
# changes the mesh around the clicked point and nowhere far from it, a click above the
# water's far edge changes nothing at all, the button held and dragged leaves a trail along
# its way, and with the menu hidden the drop falls under the middle of the picture, where the
# camera looks.
source "$(dirname "$0")/lib.sh"
start_x 800x600
start_lumora
wait_window Lumora
press Lumora k k  # mode 6 -> 0 -> 1
drag_slider $((MENU_TOP + ITEM_RAIN)) -500
drag_slider $((MENU_TOP + ITEM_VELOCITY)) -500
drag_slider $((MENU_TOP + ITEM_DAMPING)) -500

# middle_click X Y: the middle button pressed and released at a pixel of the window, held
# long enough for a frame to see it.
middle_click() {
  point_at "$1" "$2"
  xdotool mousedown 2
  sleep "$PRESS_HOLD"
  xdotool mouseup 2
  sleep 0.2
}
# changed A B GEOMETRY: pixels of a part of two screenshots that differ.
changed() {
  picture "$1" "$3" +repage "BMP3:$WORK/$1-part.bmp"
  picture "$2" "$3" +repage "BMP3:$WORK/$2-part.bmp"
  differing_pixels "$1-part" "$2-part"
}
# wait_change BASE NAME GEOMETRY: screenshots NAME until it differs from BASE in GEOMETRY.
wait_change() {
  for _ in $(seq 1 $((E2E_TIMEOUT * 2))); do
    shot "$2"
    [ "$(changed "$1" "$2" "$3")" -gt 200 ] && return 0
    running || fail "lumora ended"
    sleep 0.3
  done
  fail "no change in $3 of $2 after ${E2E_TIMEOUT}s"
}
# flat NAME: N held until the water is flat, then a screenshot NAME of it, taken twice to be
# sure that nothing moves any more.
flat() {
  keys_down n; sleep 0.5; keys_up n
  shot "$1"
  shot "$1-again"
  [ "$(differing_pixels "$1" "$1-again")" -eq 0 ] ||
    fail "the frozen water still moves ($(differing_pixels "$1" "$1-again") pixels)"
}

# The clicked point, left of the picture's middle on the near water; around it, and a part of
# the water right of the middle, more than three units of water away (a drop's height is
# exp(-d^2) at d units from its centre: nothing a pixel shows from three on).
near=160x110+70+370
far=150x140+640+380
flat before
[ "$(mean_grey before "$far")" -gt 10 ] || fail "no water drawn in the far part ($(mean_grey before "$far"))"
middle_click 150 420
wait_change before dropped "$near"
[ "$(changed before dropped "$far")" -eq 0 ] ||
  fail "the drop changed the water far from the click ($(changed before dropped "$far") pixels)"

# Just above the water's far edge (row 72) the ray meets the plane of the water about two
# thirds of a unit behind the pool: no water there, so nothing changes, although a drop that
# close would visibly lift the edge.
middle_click 400 55
shot missed
[ "$(differing_pixels dropped missed)" -eq 0 ] ||
  fail "a click beside the water changed the picture ($(differing_pixels dropped missed) pixels)"

# Held and dragged to the right, the button leaves a trail of drops that reaches the far part,
# and only along its way: the water at the back stays as it was.
back=400x40+200+100
point_at 150 420
xdotool mousedown 2
for _ in $(seq 1 16); do
  xdotool mousemove_relative -- 30 0
  sleep 0.1
done
sleep "$PRESS_HOLD"
xdotool mouseup 2
wait_change missed trail "$far"
[ "$(changed missed trail "$back")" -eq 0 ] ||
  fail "the trail changed the water far behind it ($(changed missed trail "$back") pixels)"

# Menu hidden: the cursor is the camera's, and the drop falls under the middle of the picture.
press Lumora F1
flat hidden
# Seen from inside the pool the picture holds no water more than three units from its middle
# but at the back: that part must stay as it was.
centre=160x100+320+250
behind=200x30+300+90
[ "$(mean_grey hidden "$behind")" -gt 10 ] || fail "no water drawn at the back ($(mean_grey hidden "$behind"))"
xdotool mousedown 2; sleep "$PRESS_HOLD"; xdotool mouseup 2
wait_change hidden hidden-dropped "$centre"
[ "$(changed hidden hidden-dropped "$behind")" -eq 0 ] ||
  fail "with the menu hidden the drop fell elsewhere ($(changed hidden hidden-dropped "$behind") pixels at the back)"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
