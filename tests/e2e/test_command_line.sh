#!/usr/bin/env bash
# --help and --version print and exit 0 (1 when the text cannot be written); an unknown option prints the usage on standard error
# and exits with status 2, and so does --benchmark-seconds without --benchmark. None of them
# needs a display.
source "$(dirname "$0")/lib.sh"

out=$("$LUMORA_BIN" --help) || fail "--help failed"
echo "$out" | grep -q "Usage: lumora" || fail "--help printed: $out"

out=$("$LUMORA_BIN" --version) || fail "--version failed"
echo "$out" | grep -qE '^lumora [0-9]+\.[0-9]+' || fail "--version printed: $out"

"$LUMORA_BIN" --bogus >"$WORK/out" 2>"$WORK/err"
expect_eq "$?" 2 "exit status of an unknown option"
[ -s "$WORK/out" ] && fail "unknown option wrote to standard output"
grep -q "Usage: lumora" "$WORK/err" || fail "unknown option: no usage on standard error"

# Into a device that takes nothing (a full disk) the text is lost: that is said, and the
# status is not 0.
for option in --help --version; do
  "$LUMORA_BIN" "$option" >/dev/full 2>"$WORK/err"
  status=$?
  [ "$status" -ne 0 ] || fail "$option into /dev/full exited with 0"
  grep -q "cannot write" "$WORK/err" || fail "$option into /dev/full said: $(cat "$WORK/err")"
done

# A number of seconds out of range is called so, not "not a number".
for seconds in 0 1e9; do
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$LUMORA_BIN" --benchmark --benchmark-seconds "$seconds" >"$WORK/out" 2>"$WORK/err"
  expect_eq "$?" 2 "exit status of --benchmark-seconds $seconds"
  head -n 1 "$WORK/err" | grep -q "out of range" || fail "--benchmark-seconds $seconds said: $(head -n 1 "$WORK/err")"
done

# Seconds without --benchmark are a wrong option too, not a start of the interactive program
# (which would wait here for a window without a display).
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$LUMORA_BIN" --benchmark-seconds 2 >"$WORK/out" 2>"$WORK/err"
expect_eq "$?" 2 "exit status of --benchmark-seconds without --benchmark"
grep -q "Usage: lumora" "$WORK/err" || fail "--benchmark-seconds alone: no usage on standard error"
pass
