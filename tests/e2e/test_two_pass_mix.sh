#!/usr/bin/env bash
# On a driver without multitexture and texture combine (extensions hidden), mode 6 draws the
# refraction over the reflection in a second, blended pass. That pass must cover the whole
# surface at every pose, with the real window's depth buffer: from the start, looking straight
# down (Page Down held until the view stops turning) and from below (Page Up held until it
# stops). At each pose mode 6 is, pixel for pixel, the reflection and the refraction mixed by
# the grey of the Fresnel view; straight down, where the weight is nearly 1, the water shows
# the yellow floor, not the reflected walls. N is held throughout, so the water stays flat.
source "$(dirname "$0")/lib.sh"
water=400x300+200+150
start_x 800x600
plain_pool_walls
export MESA_EXTENSION_OVERRIDE="-GL_ARB_multitexture -GL_ARB_texture_env_combine -GL_ARB_texture_cube_map -GL_EXT_texture_cube_map -GL_EXT_bgra"
export MESA_GL_VERSION_OVERRIDE=1.2  # 1.3 would have multitexture and combine in its core

start_lumora
answer_box ERROR  # cube maps
answer_box ERROR  # multitexture
answer_box ERROR  # texture combine
press Lumora F1
keys_down n

# turn_until_still KEY NAME: holds KEY until two screenshots in a row are alike (the pitch
# has stopped at the pole), then lets it go; the last screenshot is NAME.bmp.
turn_until_still() {
  local key=$1 name=$2 tries
  xdotool keydown "$key"
  shot "$name"
  for tries in $(seq 1 60); do
    shot "$name-next"
    if [ "$(differing_pixels "$name" "$name-next" 2)" -lt 50 ]; then
      xdotool keyup "$key"
      mv "$WORK/$name-next.bmp" "$WORK/$name.bmp"
      return 0
    fi
    mv "$WORK/$name-next.bmp" "$WORK/$name.bmp"
  done
  xdotool keyup "$key"
  fail "the view still turned after holding $key"
}

# mix_holds POSE: from mode 6, shots of modes 3 (Fresnel), 4 (reflection), 5 (refraction) and
# 6 again; mode 6 must equal the mix of the two images by the grey of the Fresnel view.
mix_holds() {
  local pose=$1 error
  press Lumora k k k k  # 6 -> 0 -> 1 -> 2 -> 3
  shot "$pose-fresnel"
  press Lumora k
  shot "$pose-reflection"
  press Lumora k
  shot "$pose-refraction"
  press Lumora k
  shot "$pose-both"
  convert "$WORK/$pose-fresnel.bmp" "$WORK/$pose-reflection.bmp" "$WORK/$pose-refraction.bmp" \
    -fx 'u[0]*u[1]+(1-u[0])*u[2]' "BMP3:$WORK/$pose-mixed.bmp"
  error=$(compare -metric RMSE "$WORK/$pose-mixed.bmp" "$WORK/$pose-both.bmp" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
  echo "$pose: RMS difference of mode 6 from the mix $error"
  awk -v e="$error" 'BEGIN { exit !(e < 0.01) }' ||
    fail "$pose: mode 6 is not the reflection and the refraction mixed by the Fresnel weight (RMS error $error)"
}

mix_holds start
turn_until_still Next down
mix_holds down
read -r r _ b <<< "$(mean_rgb down-both "$water")"
[ $((r - b)) -gt 100 ] || fail "straight down: mode 6 does not show the yellow floor through the water ($r, $b)"
turn_until_still Prior below
mix_holds below
keys_up n

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
