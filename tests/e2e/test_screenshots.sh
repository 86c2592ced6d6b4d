#!/usr/bin/env bash
# F12 in the real program writes screen000.bmp, then screen001.bmp, into the working folder:
# 24-bit BMPs of the window's client area. An existing file is never overwritten: with
# screen002.bmp already there the next shot is screen003.bmp.
source "$(dirname "$0")/lib.sh"
start_x 1024x768
start_lumora
wait_window Lumora
press Lumora F12
wait_file "$WORK/screen000.bmp"
press Lumora F12
wait_file "$WORK/screen001.bmp"
echo "keep me" > "$WORK/screen002.bmp"
press Lumora F12
wait_file "$WORK/screen003.bmp"
expect_eq "$(cat "$WORK/screen002.bmp")" "keep me" "the existing screen002.bmp"
for shot in screen000.bmp screen001.bmp screen003.bmp; do
  expect_eq "$(head -c 2 "$WORK/$shot")" BM "$shot signature"
  expect_eq "$(stat -c %s "$WORK/$shot")" $((54 + 800 * 3 * 600)) "$shot size"
  expect_eq "$(identify -format '%wx%h' "$WORK/$shot" 2>/dev/null)" 800x600 "$shot picture size"
done
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
