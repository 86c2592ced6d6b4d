#!/usr/bin/env bash
# A start that cannot load a picture: a "Nenájdený súbor" box whose text is the file's path,
# one for every load of it (the font once; a pool picture five times: two cube maps, two
# sphere maps and its wall), then the box "The scene cannot be built." (caption "ERROR"), and
# the program ends with status 1. The same for a file that is there but is no picture
# (garbage, or a BMP cut short) instead of a crash, and for a FIFO in the picture's place
# (which a plain open would wait on for ever). The floor may be down.jpg instead of
# bottom.jpg; with neither, the boxes name data/bazen/down.jpg. The boxes are answered from
# the keyboard. Their text is drawn in a fixed-width font, so the width of a box's text line,
# measured against the 26 characters of "The scene cannot be built.", tells how long the path
# it names is.
source "$(dirname "$0")/lib.sh"
start_x 800x600
missing_caption="Nenájdený súbor"

# failed_start NAME PATH BOXES: runs the program and expects BOXES boxes naming PATH, then
# the failed scene and the end.
failed_start() {
  local i
  start_lumora
  for i in $(seq 1 "$3"); do
    wait_window "$missing_caption"
    box_picture "$1-missing$i"
    answer_box "$missing_caption"
  done
  wait_window ERROR
  box_picture "$1-error"
  answer_box ERROR
  wait_exit
  expect_eq "$EXIT_STATUS" 1 "$1: exit status"
  local path_width error_width
  error_width=$(box_text_width "$1-error")
  for i in $(seq 1 "$3"); do
    path_width=$(box_text_width "$1-missing$i")
    # Within one character of the width the path should have.
    [ $((26 * path_width - ${#2} * error_width)) -le "$error_width" ] &&
      [ $((${#2} * error_width - 26 * path_width)) -le "$error_width" ] ||
      fail "$1: box $i does not name $2 (text $path_width pixels wide, the 26-character error $error_width)"
  done
}

font=$WORK/data/font.bmp
cp "$font" "$WORK/font.bmp"
rm "$font"
failed_start font-missing data/font.bmp 1
printf 'this is no picture\n' > "$font"
failed_start font-garbage data/font.bmp 1
head -c 20000 "$WORK/font.bmp" > "$font"
failed_start font-cut-short data/font.bmp 1
rm "$font"
mkfifo "$font"
failed_start font-fifo data/font.bmp 1
rm "$font"
cp "$WORK/font.bmp" "$font"
# Every box about data/font.bmp looks the same.
for name in font-garbage font-cut-short font-fifo; do
  same=$(differing_pixels font-missing-missing1 "$name-missing1" 0)
  expect_eq "$same" 0 "pixels of the $name box that differ from the missing-file box"
done

pool=$WORK/data/bazen
cp "$pool/front.jpg" "$WORK/front.jpg"
rm "$pool/front.jpg"
failed_start front-missing data/bazen/front.jpg 5
printf 'this is no picture\n' > "$pool/front.jpg"
failed_start front-garbage data/bazen/front.jpg 5
rm "$pool/front.jpg"
mkfifo "$pool/front.jpg"
failed_start front-fifo data/bazen/front.jpg 5
rm "$pool/front.jpg"
cp "$WORK/front.jpg" "$pool/front.jpg"

mv "$pool/bottom.jpg" "$pool/down.jpg"
start_lumora
wait_window Lumora
shot with-down
[ -z "$(window_id "$missing_caption")" ] || fail "down.jpg in place of bottom.jpg: a box says a file is missing"
[ "$(mean_grey with-down 40x40+0+0)" -gt 20 ] || fail "down.jpg in place of bottom.jpg: no pool drawn"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "down.jpg in place of bottom.jpg: exit status"
rm "$pool/down.jpg"
failed_start floor-missing data/bazen/down.jpg 5
pass
