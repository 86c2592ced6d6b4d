// BenchRatios: the shared main() of the benchmark programs in bench/. It runs the registered
// Google Benchmark cases with the console reporter, keeps each case's wall time per iteration
// (the median when the case is repeated) and, after the figures, prints the ratios a program
// asks for, each beside its target. Absolute times drift between machines and runs; ratios
// taken inside one run do not. What to measure is each program's business.
#pragma once

#include <vector>

namespace bench {

// time(numerator) / time(denominator). Both are case names as the console prints them,
// without the repetition suffixes ("WaterStep/500"). limit > 0 is a target: the ratio must
// not exceed it; limit 0 prints the figure alone.
struct Ratio {
    const char* label;
    const char* numerator;
    const char* denominator;
    double limit;
};

// Runs every case the command line selects (Google Benchmark's own flags), then prints each
// ratio whose two cases both ran. Returns 0 when every measured target is met, 1 when one is
// missed, 2 on an unknown command-line flag.
int runBenchmarks(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace bench
