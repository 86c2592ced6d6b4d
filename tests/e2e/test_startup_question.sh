#!/usr/bin/env bash
# Without data/init.txt the program asks whether to run full screen; the answer comes from the
# keyboard (Escape = No: a window; Return = Yes: full screen). "fullscreen = m" asks too, in
# Slovak when the file says language = 1.
source "$(dirname "$0")/lib.sh"
start_x 800x600

# No settings file, answered No.
settings none
start_lumora
answer_box "Start FullScreen?" Escape
wait_window Lumora
expect_eq "$(window_geometry "$WINDOW")" 800x600 "window after No"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"

# Asked in Slovak, answered Yes: full screen at the X screen's size.
settings "fullscreen = m" "language = 1" "width = 800" "height = 600"
start_lumora
answer_box "Nastavenie obrazovky (pocas behu pomocou F1)"
wait_window Lumora
expect_eq "$(window_geometry "$WINDOW")" 800x600 "full screen after Yes"
press Lumora Escape
wait_exit
expect_eq "$EXIT_STATUS" 0 "exit status"
pass
