// Benchmark run (lumora --benchmark): the program's own window and scene, every draw mode for a
// few seconds at 100 and then at 500 points per side, with the camera at its start pose, the
// rain on and the menu hidden (only the frame-rate text is drawn over the picture). Each grid
// runs in rounds, every mode once a round, so that a change of the machine's load weighs on
// all modes alike; the table gives per mode and grid the median frame rate over the rounds
// and its ratio to mode 2 in the same round, median and range. Uses the shell's
// window building and message handling; input does not reach the scene, so nothing moves the
// camera or changes a setting while it runs.
#pragma once

#include <cstdio>

// Default seconds each mode and grid is measured for in all, after a short warm-up.
constexpr double defaultBenchmarkSeconds = 3.0;
// Rounds per grid; each measures every mode for seconds / benchmarkRounds.
constexpr int benchmarkRounds = 5;
// Exit status of a run that Escape or closing the window ended early.
constexpr int benchmarkInterrupted = 3;

// Reads the start-up settings (window size, colour depth, language; full screen is neither
// asked nor used), opens the window, measures each mode and grid for `seconds` (> 0) in all,
// spread over the rounds, prints the table
// and the process's peak memory once built and after each grid's cases to `out`, and tears
// the window down. Returns 0 when every case was measured, benchmarkInterrupted when the user
// ended the run (the table then holds the cases measured so far), 128 + the signal's number
// when SIGINT or SIGTERM ended it (as a normal run does; the table as after Escape), 1 when
// the window or the scene could not be built (the shell's box has said why). While the
// window is minimised or hidden nothing is drawn or measured.
int runBenchmark(double seconds, std::FILE* out);

// The process's peak resident memory so far in kB (VmHWM of /proc/self/status: code, data and
// the driver's memory alike; 0 where the system has no such file).
long peakMemoryKilobytes();
