#!/usr/bin/env bash
# K steps through the drawing modes from the start mode 6: points, lines, lit triangles, the
# grey Fresnel view, reflection, refraction, both mixed, and after mode 6 mode 0 again. N is
# held throughout, so the water stays flat and every mode draws the same picture each time.
# The pool's walls are one plain colour each: the reflection then shows the front wall and the
# ceiling (blue, cyan), the refraction the floor (yellow), and mode 6 is, pixel for pixel,
# the reflection and the refraction mixed by the grey of the Fresnel view. The pool box shows
# round the water in modes 4 to 6 only (the top of the picture, above the water's far edge,
# looks at the front wall).
source "$(dirname "$0")/lib.sh"
water=400x300+200+220
corner=40x40+380+10
start_x 800x600
plain_pool_walls

start_lumora
press Lumora F1
keys_down n
sleep 0.5
shot start
names=(points lines triangles fresnel reflection refraction both points-again)
for name in "${names[@]}"; do
  press Lumora k
  shot "$name"
done
keys_up n

# grey NAME: the water part has no colour (red, green and blue means within 3).
grey() {
  local r g b
  read -r r g b <<< "$(mean_rgb "$1" "$water")"
  [ $((r > g ? r - g : g - r)) -le 3 ] && [ $((g > b ? g - b : b - g)) -le 3 ]
}
# dark_corner NAME: no pool box above the water's far edge.
dark_corner() { [ "$(mean_grey "$1" "$corner")" -lt 5 ]; }
brightness() { mean_grey "$1" "$water"; }
strip() { mean_grey "$1" "400x40+200+$2"; }

for name in points lines triangles fresnel; do
  grey "$name" || fail "$name: the surface is coloured ($(mean_rgb "$name" "$water"))"
  dark_corner "$name" || fail "$name: the pool box is drawn"
done
# Seen from inside the pool the points of the 100 x 100 grid lie some 10 to 20 pixels apart:
# a few per thousand pixels are lit.
lit_permille() { picture "$1" "$water" -colorspace Gray -threshold 4% -format '%[fx:int(1000*mean)]' info:; }
[ "$(lit_permille points)" -ge 1 ] && [ "$(lit_permille points)" -lt 100 ] ||
  fail "points: not a sparse lattice of dots ($(lit_permille points) of 1000 pixels lit)"
[ "$(brightness lines)" -ge 20 ] && [ "$(brightness lines)" -lt 120 ] ||
  fail "lines: not a wire mesh (brightness $(brightness lines))"
[ "$(brightness triangles)" -ge 120 ] && [ "$(spread triangles "$water")" -le 2 ] ||
  fail "triangles: not an evenly lit closed surface (brightness $(brightness triangles), spread $(spread triangles "$water"))"
[ $(($(strip fresnel 240) - $(strip fresnel 540))) -gt 40 ] ||
  fail "Fresnel view: not lighter far off than near by (strips $(strip fresnel 240), $(strip fresnel 540))"

for name in reflection refraction both; do
  read -r r g b <<< "$(mean_rgb "$name" "$corner")"
  read -r wr wg wb <<< "${colour[front]}"
  [ $(( (r > wr ? r - wr : wr - r) + (g > wg ? g - wg : wg - g) + (b > wb ? b - wb : wb - b) )) -le 6 ] ||
    fail "$name: not the front wall above the water ($r $g $b, the wall ${colour[front]})"
done
read -r r _ b <<< "$(mean_rgb reflection "$water")"
[ $((b - r)) -gt 100 ] || fail "reflection: the water does not mirror the blue walls ($r, $b)"
read -r r _ b <<< "$(mean_rgb refraction "$water")"
[ $((r - b)) -gt 100 ] || fail "refraction: the water does not show the yellow floor ($r, $b)"
convert "$WORK/fresnel.bmp" "$WORK/reflection.bmp" "$WORK/refraction.bmp" -fx 'u[0]*u[1]+(1-u[0])*u[2]' \
  "BMP3:$WORK/mixed.bmp"
error=$(compare -metric RMSE "$WORK/mixed.bmp" "$WORK/both.bmp" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
awk -v e="$error" 'BEGIN { exit !(e < 0.01) }' ||
  fail "mode 6 is not the reflection and the refraction mixed by the Fresnel weight (RMS error $error)"

expect_eq "$(differing_pixels start both)" 0 "pixels of the start picture that differ from mode 6"
expect_eq "$(differing_pixels points points-again)" 0 "pixels of K after mode 6 that differ from points"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
