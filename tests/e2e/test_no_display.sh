#!/usr/bin/env bash
# With no display to open, lumora says so in one line on standard error that names the display
# and what to do (set DISPLAY, or ./scripts/run, which starts Xvfb) and ends with status 1,
# instead of running on where nobody sees it: with neither DISPLAY nor WAYLAND_DISPLAY set,
# with DISPLAY naming a display no server runs, and with a server that refuses the program
# (it wants an authorisation cookie the program lacks). The settings ask the full-screen
# question, which is not put without a display either; --benchmark ends the same way.
source "$(dirname "$0")/lib.sh"
settings "fullscreen = m"

# expect_no_display WHAT NAME COMMAND...: lumora run under COMMAND (env ...) must end with
# status 1 and exactly one line on standard error that contains NAME and the advice.
expect_no_display() {
  local what=$1 name=$2 status
  shift 2
  (cd "$WORK" && exec timeout 60 "$@" "$LUMORA_BIN" "${LUMORA_ARGS[@]}" >"$WORK/out" 2>"$WORK/err")
  status=$?
  echo "$what: $(cat "$WORK/err")"
  expect_eq "$status" 1 "$what: exit status"
  expect_eq "$(wc -l < "$WORK/err")" 1 "$what: lines on standard error"
  grep -qF -- "$name" "$WORK/err" || fail "$what: the line does not name $name"
  grep -q "set DISPLAY" "$WORK/err" && grep -qF "./scripts/run" "$WORK/err" && grep -q Xvfb "$WORK/err" ||
    fail "$what: the line does not say what to do"
  [ -s "$WORK/out" ] && fail "$what: wrote to standard output: $(cat "$WORK/out")"
}

LUMORA_ARGS=()
expect_no_display "no DISPLAY" "DISPLAY" env -u DISPLAY -u WAYLAND_DISPLAY
LUMORA_ARGS=(--benchmark --benchmark-seconds 1)
expect_no_display "--benchmark, no DISPLAY" "DISPLAY" env -u DISPLAY -u WAYLAND_DISPLAY
LUMORA_ARGS=()

# A display number no server answers on (neither its socket nor its lock file exists).
unused=
for number in $(seq 4700 4799); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then unused=$number; break; fi
done
[ -n "$unused" ] || fail "no unused display number found"
expect_no_display "no server" "DISPLAY=:$unused" env -u WAYLAND_DISPLAY DISPLAY=":$unused"

# A server that asks for a cookie: the program's XAUTHORITY holds none.
xauth -q -f "$WORK/cookies" add :0 . "$(mcookie)" || fail "xauth could not write a cookie"
: > "$WORK/no-cookies"
start_x 800x600 -auth "$WORK/cookies"
expect_no_display "refusing server" "DISPLAY=$DISPLAY" env -u WAYLAND_DISPLAY XAUTHORITY="$WORK/no-cookies"
pass
