#!/usr/bin/env bash
# A start that cannot load a picture: a "Nenájdený súbor" box whose text is the file's path,
# then the box "Chyba pri vytvarani sceny." (caption "ERROR"), then the program ends with
# status 1. The same for a file that is there but is no picture (garbage, or cut short)
# instead of a crash. The boxes are answered from the keyboard. Their text is drawn in a
# fixed-width font, so a box naming "data/font.bmp" has a text line 13 characters wide,
# measured against the 26 characters of "Chyba pri vytvarani sceny.".
source "$(dirname "$0")/lib.sh"
start_x 800x600
missing_caption="Nenájdený súbor"

# failed_start NAME PATH: runs the program and expects the boxes for PATH, then the end.
failed_start() {
  start_lumora
  wait_window "$missing_caption"
  box_picture "$1-missing"
  answer_box "$missing_caption"
  wait_window ERROR
  box_picture "$1-error"
  answer_box ERROR
  wait_exit
  expect_eq "$EXIT_STATUS" 1 "$1: exit status"
  local path_width error_width
  path_width=$(box_text_width "$1-missing")
  error_width=$(box_text_width "$1-error")
  # Within one character of the width the path should have.
  [ $((26 * path_width - ${#2} * error_width)) -le "$error_width" ] &&
    [ $((${#2} * error_width - 26 * path_width)) -le "$error_width" ] ||
    fail "$1: the box does not name $2 (text $path_width pixels wide, the 26-character error $error_width)"
}

font=$WORK/data/font.bmp
cp "$font" "$WORK/font.bmp"

rm "$font"
failed_start font-missing data/font.bmp

printf 'this is no picture\n' > "$font"
failed_start font-garbage data/font.bmp

head -c 20000 "$WORK/font.bmp" > "$font"
failed_start font-cut-short data/font.bmp

# Every box about data/font.bmp looks the same.
for name in font-garbage font-cut-short; do
  same=$(differing_pixels font-missing-missing "$name-missing" 0)
  expect_eq "$same" 0 "pixels of the $name box that differ from the missing-file box"
done
pass
