// BenchRatios: the shared main() of the benchmark programs in bench/. It runs the registered
// Google Benchmark cases with the console reporter, keeps each case's wall time per iteration
// (the median when the case is repeated) and, after the figures, prints the ratios a program
// asks for, each beside its target. Absolute times drift between machines and runs; ratios
// taken inside one run do not. What to measure is each program's business. For figures taken
// in pairs (or rounds) on a loaded machine it also gives the spread of the per-pair values and
// a target that the machine's load cannot flip. Every figure it prints beside a label (ratios,
// spreads, the programs' own figures) also goes, when LUMORA_BENCH_FIGURES names a file, to the
// end of that file as one line, program, label, value and target separated by tabs, the value
// and target as the README's tables write them; scripts/bench-tables makes the tables of a
// whole run from it.
#pragma once

#include <vector>

namespace bench {

// time(numerator) / time(denominator). Both are case names as the console prints them,
// without the repetition suffixes ("WaterStep/500"). limit > 0 is a target: the ratio must
// not exceed it; limit 0 prints the figure alone. A null denominator gives the numerator's
// time alone (limit 0).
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

// Lower quartile, median and upper quartile of a set of values, by linear interpolation
// between the sorted values (all 0 for an empty set).
struct Spread {
    double lower = 0.0;
    double median = 0.0;
    double upper = 0.0;
};
Spread spreadOf(std::vector<double> values);

// Prints the column heads of spread rows.
void printSpreadHeader(const char* title);
// Prints one row: label, the spread, and with limit > 0 its target. Load makes single pairs
// slow on either side, so it spreads the values both ways: a target is missed only when even
// the lower quartile exceeds it, three quarters of the pairs beyond the limit. Returns false
// when missed.
bool printSpread(const char* label, const Spread& spread, double limit);

// Prints one figure of the program's own (value in unit, "MB", "s"), with limit > 0 beside its
// target (at most limit), and records it. Returns false when missed.
bool printFigure(const char* label, double value, const char* unit, double limit);

}  // namespace bench
