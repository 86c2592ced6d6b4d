#!/usr/bin/env bash
# The pool box around the water in the real program (drawing mode 6 at start). With the shipped
# pictures the walls fill the screenshot's edges. With one plain colour per wall the screenshot
# shows which wall is where: from the start pose, inside the box just within the near wall and
# above the water, the top edge looks over the water at the front wall and the top corners at
# the left and right walls; the bottom corners look at the water.
source "$(dirname "$0")/lib.sh"
start_x 1024x768

# pixel_of FILE X Y: "r g b" (0..255) of a pixel, y counted from the top.
pixel_of() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# screenshot NAME: F12 in the running program; waits for screen000.bmp and renames it.
screenshot() {
  press Lumora F12
  wait_file "$WORK/screen000.bmp"
  mv "$WORK/screen000.bmp" "$WORK/$1"
}

# The shipped pictures: the screenshot's edges are the walls, nowhere black.
start_lumora
wait_window Lumora
screenshot shipped.bmp
for probe in "400 2" "2 2" "797 2" "2 597" "797 597"; do
  read -r r g b <<< "$(pixel_of "$WORK/shipped.bmp" $probe)"
  [ $((r + g + b)) -gt 60 ] || fail "shipped pictures: pixel $probe is black ($r $g $b)"
done
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"

# One plain colour per wall.
plain_pool_walls

# wall_at FILE X Y: the wall whose colour is nearest to that pixel's ("none" when far from all).
wall_at() {
  local r g b best=none bestDistance=90 wall wr wg wb distance
  read -r r g b <<< "$(pixel_of "$@")"
  for wall in "${!colour[@]}"; do
    read -r wr wg wb <<< "${colour[$wall]}"
    distance=$(( (r > wr ? r - wr : wr - r) + (g > wg ? g - wg : wg - g) + (b > wb ? b - wb : wb - b) ))
    if [ "$distance" -lt "$bestDistance" ]; then best=$wall; bestDistance=$distance; fi
  done
  echo "$best"
}

start_lumora
wait_window Lumora
screenshot plain.bmp
expect_eq "$(wall_at "$WORK/plain.bmp" 400 2)" front "top centre (over the water)"
expect_eq "$(wall_at "$WORK/plain.bmp" 2 2)" left "top left"
expect_eq "$(wall_at "$WORK/plain.bmp" 797 2)" right "top right"
for probe in "2 597" "797 597"; do
  read -r r g b <<< "$(pixel_of "$WORK/plain.bmp" $probe)"
  [ $((r + g + b)) -gt 60 ] || fail "plain walls: pixel $probe is black ($r $g $b)"
done
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
