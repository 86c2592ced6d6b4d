#!/usr/bin/env bash
# The scene's keys of data/init.txt as the user meets them: "showMenu = 0" starts with the
# menu hidden and the mouse already turning the camera, F1 then shows the menu; "language = 1"
# starts with the Slovak menu, the very menu the English start shows after Control+L. A
# settings file that is a FIFO or a link to /dev/zero counts as missing. A last line without a
# line feed is read to its last byte, and a comment longer than 99 characters stays a comment
# to its end.
source "$(dirname "$0")/lib.sh"
start_x 800x600

settings "fullscreen = n" "showMenu = 0"
start_lumora
wait_window Lumora
press Lumora k k k
shot before-turn
capture hidden
[ "$(white_pixels hidden "$INSIDE_MENU")" -lt 1500 ] || fail "showMenu = 0 shows the menu"
move_mouse 120 0
shot after-turn
moved=$(outline_change before-turn after-turn)
[ "$moved" -gt 10000 ] || fail "with the menu hidden at start the mouse does not turn the camera ($moved pixels)"
press Lumora F1
wait_menu shown
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"

settings "fullscreen = n"
start_lumora
wait_menu english
keys_down ctrl+l; sleep 0.3; keys_up ctrl+l; sleep 0.5
capture switched
press Lumora Escape
wait_exit

settings "fullscreen = n" "language = 1"
start_lumora
wait_menu slovak
changed=$(text_change english slovak "$INSIDE_MENU")
[ "$changed" -gt 2000 ] || fail "language = 1 shows the English menu ($changed pixels differ)"
changed=$(text_change switched slovak "$INSIDE_MENU")
[ "$changed" -lt 150 ] || fail "language = 1 shows another menu than the Slovak one ($changed pixels differ)"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"

# As an editor may leave it: no line feed after the last line, and a long comment line whose
# tail reads like a setting.
printf 'fullscreen = n\n// %s fullscreen = y\nwidth = 640' "$(printf '%0.s-' $(seq 1 120))" > "$WORK/data/init.txt"
start_lumora
wait_size 640x600 "width = 640 as the last line, no line feed"
is_fullscreen "$WINDOW" && fail "the tail of a long comment line turned full screen on"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"

# A settings file that is no plain file, a FIFO nobody writes to or a link to /dev/zero,
# counts as missing: the full-screen question at once, then a window that Escape ends.
for kind in fifo zero; do
  rm -f "$WORK/data/init.txt"
  if [ "$kind" = fifo ]; then mkfifo "$WORK/data/init.txt"; else ln -s /dev/zero "$WORK/data/init.txt"; fi
  start_lumora
  answer_box "Start FullScreen?" Escape
  wait_window Lumora
  press Lumora Escape
  wait_exit
  expect_eq "$EXIT_STATUS" 0 "init.txt a $kind: exit status"
done
pass
