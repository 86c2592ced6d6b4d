#!/usr/bin/env bash
# Started with standard input, output and error closed (`lumora <&- >&- 2>&-`) and a truncated
# pool picture (the JPEG library warns about it on standard error): the program runs, and
# Escape ends it with status 0. Had the display connection taken descriptor 2, the warning
# would have been written into it and the program would hang at Escape.
source "$(dirname "$0")/lib.sh"
start_x 800x600
settings fullscreen=n
size=$(stat -c %s "$WORK/data/bazen/front.jpg")
head -c $((size / 2)) "$LUMORA_DATA/bazen/front.jpg" > "$WORK/data/bazen/front.jpg"
(cd "$WORK" && exec "$LUMORA_BIN" <&- >&- 2>&-) &
LUMORA_PID=$!
wait_window Lumora
wait_drawn
press Lumora F12
wait_file "$WORK/screen000.bmp"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
