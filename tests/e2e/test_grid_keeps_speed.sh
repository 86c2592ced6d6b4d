#!/usr/bin/env bash
# A finer grid is more detail, not slower water: the same drop (B, at the centre) at 100 and at
# 400 points a side shows its first ring a second of water later at about the same distance
# from the drop on the screen. Mode 2 (lit triangles) draws a flat surface as one even grey;
# the water is where the shading departs from the flat surface's. The start pose looks across
# the pool from near the water, so a ring of a second ago is wider than the picture, and its
# far side is what shows its size: the screen radius is from the row of the drop's centre (the
# middle of the fresh drop, paused a tenth of a second after it fell) up to the ring's far
# side. The rain is off. The water runs at speed 0.09 with 0.3 % damping for 3.33 s: the same
# water as a second at the start speed 0.3 and damping 1 % (the waves go by speed x time, the
# damping by damping x time), with a third of the error that the keys' timing (a frame or two
# of a loaded machine) makes; that damping leaves the rings clearly lit and the faint swell
# running ahead of them not. The grid is set by the menu's "Divide" row (item 24), Right eight
# times from 100: 120, ..., 300, 400. When the grid counted cells, the rings at 400 got about
# half as far from the centre in a second (2.2 units against 3.9), some 60 of 200 rows nearer.
source "$(dirname "$0")/lib.sh"
middle=200x470+300+110  # the middle of the water at the start pose, below its far edge
ITEM_DIVIDE=24
start_x 800x600
start_lumora
wait_window Lumora
press Lumora k k k
drag_slider $((MENU_TOP + ITEM_RAIN)) -500
drag_slider $((MENU_TOP + ITEM_VELOCITY)) -500
drag_slider $((MENU_TOP + ITEM_DAMPING)) -500
# With Shift a pixel of dragging moves a slider 0.0003 of its range: speed 0.09, damping 0.3.
keys_down shift
drag_slider $((MENU_TOP + ITEM_VELOCITY)) 300
drag_slider $((MENU_TOP + ITEM_DAMPING)) 100
keys_up shift

# ring GRID: with the menu hidden, the flat surface (N held) as flat-GRID; B and Space a tenth
# of a second later (a drop asked for in the frame that pauses waits for the pause's end), the
# fresh drop as drop-GRID; Space, 3.33 s (a second of water at the start settings), Space, the
# ring as ring-GRID; Space and F1 again after.
ring() {
  press Lumora F1
  keys_down n; sleep 0.5
  shot "flat-$1"
  keys_up n
  sleep 0.2
  xdotool key --delay 0 b
  sleep 0.1
  xdotool key --delay 0 space
  shot "drop-$1"
  xdotool key --delay 0 space
  sleep 3.33
  xdotool key --delay 0 space
  shot "ring-$1"
  press Lumora space F1
}

# changed NAME GRID PERCENT GEOMETRY: the bounding box "WIDTH HEIGHT X Y" of the part of the
# screenshot (cut to GEOMETRY) where NAME-GRID's shading departs from flat-GRID's by more than
# PERCENT.
changed() {
  convert "$WORK/$1-$2.bmp" "$WORK/flat-$2.bmp" -crop "$4" +repage -compose difference -composite \
    -colorspace Gray -threshold "$3%" "BMP3:$WORK/$1-$2-mask.bmp"
  convert "$WORK/$1-$2-mask.bmp" -trim -format '%w %h %X %Y' info:
}

# screen_radius GRID: rows from the fresh drop's middle (all it moved, by 3 %) up to the far
# side of its first ring a second later, the first row above the drop where the ring's
# shading departs by 10 % (the swell ahead of it by less), both in the middle of the picture.
screen_radius() {
  local w h x y centre top
  read -r w h x y <<< "$(changed drop "$1" 3 "$middle")"
  centre=$((y + h / 2))
  read -r w h x top <<< "$(changed ring "$1" 10 "$middle")"
  echo $((centre - top))
}

ring 100
xdotool mousemove --window "$WINDOW" 300 "$(menu_y "$ITEM_DIVIDE")"
sleep 0.3
press Lumora Right Right Right Right Right Right Right Right
ring 400

at100=$(screen_radius 100)
at400=$(screen_radius 400)
echo "the first ring a second after the drop: $at100 rows from its centre at 100, $at400 at 400"
[ "$at100" -ge 40 ] || fail "no ring a second after the drop at 100 ($at100 rows from its centre)"
[ $((at400 * 100)) -ge $((at100 * 85)) ] && [ $((at400 * 100)) -le $((at100 * 115)) ] ||
  fail "the ring at 400 lies $at400 rows from the drop's centre, at 100 $at100: not about the same"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
