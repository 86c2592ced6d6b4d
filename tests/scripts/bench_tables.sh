#!/usr/bin/env bash
# scripts/bench-tables on a small run folder written as scripts/bench and the bench harness
# write theirs: the line naming the run, lumora --benchmark's frame rates, DriverFloorBench's
# frame over its references (a missed floor target counted, rows of a mode not measured left
# as "-"), and every other figure in the order printed, the floor's rows not repeated there.
set -euo pipefail
tables=${1:?usage: bench_tables.sh <scripts/bench-tables>}
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
tab=$'\t'
cat >"$run/run.txt" <<END
date${tab}2027-01-03 20:00 UTC
cores${tab}15
processor${tab}AMD EPYC
load at start${tab}4.10
load at end${tab}9.50
load lowest${tab}3.20
load highest${tab}12.00
time${tab}7 min 2 s
status${tab}1
seconds${tab}3
END
cat >"$run/lumora.txt" <<'END'
Lumora benchmark: 800 x 600 window, 3 s per mode and grid in 5 rounds (every mode once a round), camera at its start pose, rain on, menu hidden
grid                        100 x 100                     500 x 500
mode                             fps / mode 2       range       fps / mode 2       range
0 points                       615.5    1.77   1.62-1.84      48.2    1.54   1.41-1.60
2 lit triangles                347.1    1.00   1.00-1.00      31.1    1.00   1.00-1.00
6 reflection + refraction       40.6    0.12   0.10-0.13         -       -           -
peak memory once the window and scene were built: 134.6 MB
peak memory after the 500 x 500 cases: 235.8 MB
END
cat >"$run/figures.txt" <<END
WaterSurfaceBench${tab}One drop at 500, near the centre${tab}847 us${tab}
DriverFloorBench${tab}Frame / own calls' floor, mode 0 at 500${tab}1.07 (1.03-1.12)${tab}lower quartile at most 1.1: met
DriverFloorBench${tab}Frame / driver's best, mode 0 at 500${tab}1.25 (1.21-1.30)${tab}
DriverFloorBench${tab}Frame / own calls' floor, mode 5 at 500${tab}1.18 (1.14-1.22)${tab}lower quartile at most 1.1: MISSED
DriverFloorBench${tab}Frame / own calls' floor, mode 5 at 250${tab}0.98 (0.90-1.05)${tab}
DriverFloorBench${tab}Program memory at 500 (heap + textures)${tab}36.7 MB${tab}at most 50 MB: met
END
output=$("$tables" "$run")
failed=0
expect() {
  if ! grep -qxF -- "$1" <<<"$output"; then
    echo "missing line: $1"
    failed=1
  fi
}
expect 'Run of 2027-01-03 20:00 UTC: 15 cores (`nproc`) of "AMD EPYC", load average (1 min) 4.10 at the start and 9.50 at the end (3.20 to 12.00 as each program started); 7 min 2 s, exit status 1; `lumora --benchmark` with 3 s a mode and grid.'
expect '| mode | 100 x 100 fps | / mode 2 (range) | 500 x 500 fps | / mode 2 (range) |'
expect '| 0 points | 615.5 | 1.77 (1.62-1.84) | 48.2 | 1.54 (1.41-1.60) |'
expect '| 2 lit triangles | 347.1 | 1.00 | 31.1 | 1.00 |'
expect '| 6 reflection + refraction | 40.6 | 0.12 (0.10-0.13) | - | - |'
expect "| 0 points | 1.07 (1.03-1.12) | 1.25 (1.21-1.30) | - | - |"
expect "| 1 lines | - | - | - | - |"
expect "| 5 refraction | 1.18 (1.14-1.22) | - | 0.98 (0.90-1.05) | - |"
expect "Frame / own calls' floor at 500, lower quartile at most 1.1: met in 1 of 2 modes (lower quartiles 1.03 to 1.14)."
expect '| `WaterSurfaceBench` | One drop at 500, near the centre | 847 us |  |'
expect '| `DriverFloorBench` | Program memory at 500 (heap + textures) | 36.7 MB | at most 50 MB: met |'
expect '| `lumora --benchmark` | Peak memory, whole process, window and scene built | 134.6 MB |  |'
expect '| `lumora --benchmark` | Peak memory, whole process, after the 500 x 500 cases | 235.8 MB |  |'
if grep -q "| \`DriverFloorBench\` | Frame / " <<<"$output"; then
  echo "the frame's rows over its references are repeated in the table of other figures"
  failed=1
fi
if [ "$(grep -c '^| `' <<<"$output")" -ne 4 ]; then
  echo "the table of other figures holds other rows than the four expected"
  failed=1
fi
# A run folder without one of its files is refused.
rm "$run/lumora.txt"
if "$tables" "$run" >/dev/null 2>&1; then
  echo "a run folder without lumora.txt was taken"
  failed=1
fi
[ "$failed" -eq 0 ] || { printf '%s\n' "--- output:" "$output"; exit 1; }
echo "bench-tables: every line as expected"
