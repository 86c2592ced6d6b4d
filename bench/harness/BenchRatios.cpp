#include "harness/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

namespace bench {
namespace {

// One line at the end of the file LUMORA_BENCH_FIGURES names (nothing without it): the program
// (glibc's short name of this executable), the label without its leading indent, the value and
// the target, tab-separated. Opened per line, so that every program of a run, and a child a
// program forks, adds to the same file in the order they print.
void writeFigure(const char* label, const std::string& value, const std::string& target) {
    const char* path = std::getenv("LUMORA_BENCH_FIGURES");
    if (!path || !*path) return;
    std::FILE* file = std::fopen(path, "a");
    if (!file) return;
    while (*label == ' ') ++label;
    std::fprintf(file, "%s\t%s\t%s\t%s\n", program_invocation_short_name, label, value.c_str(), target.c_str());
    std::fclose(file);
}

std::string formatted(const char* format, double a, double b = 0.0, double c = 0.0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// A time as the tables write it: microseconds below a millisecond, then milliseconds, seconds.
std::string duration(double seconds) {
    if (seconds < 1e-4) return formatted("%.1f us", seconds * 1e6);
    if (seconds < 1e-3) return formatted("%.0f us", seconds * 1e6);
    if (seconds < 1e-2) return formatted("%.2f ms", seconds * 1e3);
    if (seconds < 1.0) return formatted("%.1f ms", seconds * 1e3);
    return formatted("%.2f s", seconds);
}

std::string verdict(bool met) { return met ? ": met" : ": MISSED"; }

// The console reporter, also keeping every case's time per iteration in seconds. Google
// Benchmark hands results to a reporter object only; overriding ReportRuns is its interface.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Counters in columns; colours only on a terminal, so that logs stay plain text.
    RecordingReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) record(run);
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> seconds;  // case name -> wall seconds per iteration

private:
    void record(const Run& run) {
        if (run.error_occurred) return;
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        const double value =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        // Of repeated runs the median stands for the case; a single run stands for itself.
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name != "median") return;
            medians.insert(name);
        } else if (medians.count(name) != 0) {
            return;
        }
        seconds[name] = value;
    }

    std::set<std::string> medians;  // cases whose median has been recorded
};

// Prints the ratio table (and records each ratio with the two times it divides); returns false
// when a target is missed.
bool printRatios(const std::map<std::string, double>& seconds, const std::vector<Ratio>& ratios) {
    bool allMet = true;
    bool header = false;
    for (const Ratio& ratio : ratios) {
        const auto top = seconds.find(ratio.numerator);
        if (top == seconds.end()) continue;
        const auto bottom = ratio.denominator ? seconds.find(ratio.denominator) : seconds.end();
        if (ratio.denominator && (bottom == seconds.end() || !(bottom->second > 0.0))) continue;
        if (!header) {
            std::printf("\n%-40s %10s  %s\n", "Ratio", "value", "target");
            header = true;
        }
        if (!ratio.denominator) {
            std::printf("%-40s %10s\n", ratio.label, duration(top->second).c_str());
            writeFigure(ratio.label, duration(top->second), "");
            continue;
        }
        const double value = top->second / bottom->second;
        const std::string cell = formatted("%.2f", value) + " (" + duration(top->second) + " / " +
                                 duration(bottom->second) + ")";
        if (ratio.limit > 0.0) {
            const bool met = value <= ratio.limit;
            allMet = allMet && met;
            std::printf("%-40s %10.2f  <= %.2f %s\n", ratio.label, value, ratio.limit,
                        met ? "met" : "MISSED");
            writeFigure(ratio.label, cell, formatted("at most %g", ratio.limit) + verdict(met));
        } else {
            std::printf("%-40s %10.2f\n", ratio.label, value);
            writeFigure(ratio.label, cell, "");
        }
    }
    std::fflush(stdout);
    return allMet;
}

}  // namespace

Spread spreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) return spread;
    std::sort(values.begin(), values.end());
    const auto at = [&values](double fraction) {
        const double position = fraction * static_cast<double>(values.size() - 1);
        const std::size_t below = static_cast<std::size_t>(position);
        const std::size_t above = std::min(below + 1, values.size() - 1);
        return values[below] + (position - static_cast<double>(below)) * (values[above] - values[below]);
    };
    spread.lower = at(0.25);
    spread.median = at(0.5);
    spread.upper = at(0.75);
    return spread;
}

void printSpreadHeader(const char* title) {
    std::printf("\n%-44s %7s %7s %7s  %s\n", title, "q1", "median", "q3", "target");
}

bool printSpread(const char* label, const Spread& spread, double limit) {
    std::printf("%-44s %7.2f %7.2f %7.2f", label, spread.lower, spread.median, spread.upper);
    const bool met = !(limit > 0.0) || spread.lower <= limit;
    if (limit > 0.0) std::printf("  q1 <= %.2f %s", limit, met ? "met" : "MISSED");
    std::printf("\n");
    std::fflush(stdout);
    writeFigure(label, formatted("%.2f (%.2f-%.2f)", spread.median, spread.lower, spread.upper),
           limit > 0.0 ? formatted("lower quartile at most %g", limit) + verdict(met) : "");
    return met;
}

bool printFigure(const char* label, double value, const char* unit, double limit) {
    const bool met = !(limit > 0.0) || value <= limit;
    // Seconds to the hundredth, megabytes to the tenth.
    const char* format = std::string(unit) == "s" ? "%.2f " : "%.1f ";
    std::printf("%-40s %7s%s", label, formatted(format, value).c_str(), unit);
    if (limit > 0.0) std::printf("  <= %g %s %s", limit, unit, met ? "met" : "MISSED");
    std::printf("\n");
    std::fflush(stdout);
    writeFigure(label, formatted(format, value) + unit,
           limit > 0.0 ? formatted("at most %g ", limit) + unit + verdict(met) : "");
    return met;
}

int runBenchmarks(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return printRatios(reporter.seconds, ratios) ? 0 : 1;
}

}  // namespace bench
