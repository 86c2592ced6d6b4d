#!/usr/bin/env bash
# The water moves in every frame, even at a low speed where a sub-step of the simulation falls
# only every few frames: with "Change of velocity" at about 0.03 (a sub-step every 1/6 s), no
# rain and no damping, the start drop's rings keep moving, and F12 tapped quickly gives
# screenshots of which no two consecutive ones are equal. Frames that drew only whole sub-steps
# repeated the picture until the next one fell.
source "$(dirname "$0")/lib.sh"
start_x 800x600
start_lumora
wait_window Lumora
drag_slider $((MENU_TOP + ITEM_RAIN)) -500
drag_slider $((MENU_TOP + ITEM_DAMPING)) -500
drag_slider $((MENU_TOP + ITEM_VELOCITY)) -500
# With Shift a pixel of dragging moves the slider 0.0003: 100 pixels make 0.03.
keys_down shift
drag_slider $((MENU_TOP + ITEM_VELOCITY)) 100
keys_up shift
focus_window

# Quick taps until enough screenshots exist, however many frames the machine draws a second.
# Each tap is seen by one frame; taps that fell between the same two frames make one.
needed=5 taps=0 deadline=$((SECONDS + E2E_TIMEOUT))
while [ "$(ls "$WORK"/screen*.bmp 2>/dev/null | wc -l)" -lt "$needed" ] && [ "$SECONDS" -lt "$deadline" ]; do
  running || fail "lumora ended while saving screenshots"
  xdotool keydown --delay 0 F12 keyup --delay 0 F12
  taps=$((taps + 1))
  sleep 0.02
done
shots=("$WORK"/screen*.bmp)
[ "${#shots[@]}" -ge "$needed" ] || fail "only ${#shots[@]} screenshots from $taps quick F12 taps"
for file in "${shots[@]}"; do wait_file "$file"; done
same=0
for i in $(seq 1 $((${#shots[@]} - 1))); do
  if cmp -s "${shots[$((i - 1))]}" "${shots[$i]}"; then
    echo "equal: $(basename "${shots[$((i - 1))]}") and $(basename "${shots[$i]}")" >&2
    same=$((same + 1))
  fi
done
[ "$same" = 0 ] || fail "$same of ${#shots[@]} consecutive screenshots show the same water"

press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
