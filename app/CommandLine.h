// The command line: --help, --version, --benchmark and its --benchmark-seconds. Parsing
// prints what the options ask for (help, version, or the usage after a wrong option) and
// tells main what to run; nothing here opens a window.
#pragma once

#include <cstdio>

struct CommandLine {
    enum Action { RunProgram, RunBenchmark, Exit };
    Action action = RunProgram;
    int exitStatus = 0;             // with Exit: 0 after --help or --version (1 when they could
                                    // not be written), 2 after a wrong option
    double benchmarkSeconds = 3.0;  // with RunBenchmark: seconds per mode and grid
};

// The usage text --help prints (and a wrong option prints on `err`).
extern const char* const usageText;

// Reads argv[1..argc-1]. --help (or -h) and --version print on `out` and give Exit with 0, or
// with 1 after a line on `err` when `out` refuses the text. An unknown option,
// --benchmark-seconds without a number of seconds, with one out of range (more than 0, at
// most an hour) or without --benchmark gives the usage on `err` and Exit with 2.
CommandLine parseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
