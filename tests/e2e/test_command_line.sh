#!/usr/bin/env bash
# --help and --version print and exit 0; an unknown option prints the usage on standard error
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

# Seconds without --benchmark are a wrong option too, not a start of the interactive program
# (which would wait here for a window without a display).
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$LUMORA_BIN" --benchmark-seconds 2 >"$WORK/out" 2>"$WORK/err"
expect_eq "$?" 2 "exit status of --benchmark-seconds without --benchmark"
grep -q "Usage: lumora" "$WORK/err" || fail "--benchmark-seconds alone: no usage on standard error"
pass
