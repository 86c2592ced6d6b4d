#!/usr/bin/env bash
# A start that cannot load a picture, in Slovak: one "Nenájdený súbor" box whose text is the
# file's path, once per file though a pool picture is loaded five times (two cube maps, two
# sphere maps and its wall), then the box "Chyba pri vytvarani sceny." (caption "ERROR"), and
# the program ends with status 1. The same for a file that is there but is no picture
# (garbage, or a BMP cut short) instead of a crash, and for a FIFO in the picture's place
# (which a plain open would wait on for ever). The floor may be down.jpg instead of
# bottom.jpg; with neither, the box names data/bazen/bottom.jpg. The boxes are answered from
# the keyboard. Their text is drawn in a fixed-width font, so the width of a box's text line,
# measured against the 26 characters of "Chyba pri vytvarani sceny.", tells how long the path
# it names is. In English (language = 0) the box is "Picture not loaded" and standard error
# holds one line per failed file naming its full path and the reason; without data/bazen/
# there is one box per picture, six in all.
source "$(dirname "$0")/lib.sh"
start_x 800x600
missing_caption="Nenájdený súbor"
english_caption="Picture not loaded"
sed -i 's/^language = 0/language = 1/' "$WORK/data/init.txt"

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
failed_start front-missing data/bazen/front.jpg 1
printf 'this is no picture\n' > "$pool/front.jpg"
failed_start front-garbage data/bazen/front.jpg 1
rm "$pool/front.jpg"
mkfifo "$pool/front.jpg"
failed_start front-fifo data/bazen/front.jpg 1
rm "$pool/front.jpg"
cp "$WORK/front.jpg" "$pool/front.jpg"

cp "$pool/bottom.jpg" "$WORK/bottom.jpg"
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
failed_start floor-missing data/bazen/bottom.jpg 1
mv "$WORK/bottom.jpg" "$pool/bottom.jpg" 2>/dev/null || true

# english_boxes NAME: runs the program in English and answers every "Picture not loaded" box
# until the failed scene's box; their number is left in BOXES, and the program has ended.
english_boxes() {
  BOXES=0
  start_lumora
  while :; do
    local found=
    for _ in $(seq 1 $((E2E_TIMEOUT * 10))); do
      if [ -n "$(window_id ERROR)" ]; then found=error; break; fi
      if [ -n "$(window_id "$english_caption")" ]; then found=box; break; fi
      running || fail "$1: lumora ended before the failed scene's box"
      sleep 0.1
    done
    [ "$found" = box ] || break
    BOXES=$((BOXES + 1))
    [ "$BOXES" -le 40 ] || fail "$1: more than 40 boxes"
    answer_box "$english_caption"
  done
  [ -n "$found" ] || fail "$1: no box after ${E2E_TIMEOUT}s"
  answer_box ERROR
  wait_exit
  expect_eq "$EXIT_STATUS" 1 "$1: exit status"
}

sed -i 's/^language = 1/language = 0/' "$WORK/data/init.txt"
cp "$pool/front.jpg" "$WORK/front.jpg"
rm "$pool/front.jpg"
english_boxes english-front
expect_eq "$BOXES" 1 "English, front.jpg missing: boxes"
expect_eq "$(grep -c 'was not loaded' "$WORK/lumora.log")" 1 "English, front.jpg missing: lines on standard error"
grep -qxF "lumora: the picture $WORK/data/bazen/front.jpg was not loaded: missing" "$WORK/lumora.log" ||
  fail "English, front.jpg missing: no line naming $WORK/data/bazen/front.jpg and the reason"
printf 'this is no picture\n' > "$pool/front.jpg"
english_boxes english-garbage
expect_eq "$BOXES" 1 "English, front.jpg no picture: boxes"
grep -q "^lumora: the picture $WORK/data/bazen/front.jpg was not loaded: damaged JPEG" "$WORK/lumora.log" ||
  fail "English, front.jpg no picture: the line does not say it is a damaged JPEG"
cp "$WORK/front.jpg" "$pool/front.jpg"

mv "$pool" "$WORK/bazen"
english_boxes english-no-folder
expect_eq "$BOXES" 6 "English, no data/bazen/: boxes"
expect_eq "$(grep -c 'was not loaded: missing' "$WORK/lumora.log")" 6 "English, no data/bazen/: lines on standard error"
grep -qxF "lumora: the picture $WORK/data/bazen/bottom.jpg was not loaded: missing; down.jpg tried too: missing" \
  "$WORK/lumora.log" || fail "English, no data/bazen/: the floor's line does not name bottom.jpg and down.jpg"
mv "$WORK/bazen" "$pool"
pass
