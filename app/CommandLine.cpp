#include "app/CommandLine.h"

#include "app/BenchmarkRun.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

const char* const usageText =
    "Usage: lumora [--help] [--version] [--benchmark [--benchmark-seconds S]]\n"
    "Interactive water surface in a tiled pool.\n"
    "  --help                 print this text and exit\n"
    "  --version              print the version and exit\n"
    "  --benchmark            open the window, run every draw mode at 100 and at 500 points\n"
    "                         per side in rounds (camera at its start pose, rain on, menu\n"
    "                         hidden), print each mode's median frames per second and its\n"
    "                         ratio to mode 2 with the range over the rounds, and the peak\n"
    "                         memory, and exit (status 0; 3 when Escape or closing the\n"
    "                         window ends it early, 130 or 143 after SIGINT or SIGTERM)\n"
    "  --benchmark-seconds S  with --benchmark: seconds each mode and grid is measured in\n"
    "                         all (default 3)\n"
    "Settings and pictures are read from the program's data folder: data/ beside the\n"
    "executable, else the installed ../share/lumora/data, else data/ in the working\n"
    "directory, else data/ above the executable. Screenshots (F12) go to the working\n"
    "directory.\n";

namespace {

// Largest --benchmark-seconds accepted: an hour per case.
constexpr double maxBenchmarkSeconds = 3600.0;

enum class Seconds { Accepted, NotANumber, OutOfRange };

// The number of --benchmark-seconds: positive, at most maxBenchmarkSeconds. A number outside
// that range (0, 1e9, inf) is told apart from a text that is no number at all.
Seconds parseSeconds(const char* text, double& seconds) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || std::isnan(value)) return Seconds::NotANumber;
    if (!(value > 0.0 && value <= maxBenchmarkSeconds)) return Seconds::OutOfRange;
    seconds = value;
    return Seconds::Accepted;
}

// --help and --version end here: 0 when every byte reached `out`, else a line on `err` (a
// full disk, a closed pipe) and status 1, so a script sees that nothing was printed.
CommandLine printedAndExit(std::FILE* out, std::FILE* err, const char* what) {
    CommandLine result;
    result.action = CommandLine::Exit;
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out)) {
        const int error = errno;
        std::fprintf(err, "lumora: cannot write the %s to standard output: %s\n", what,
                     error ? std::strerror(error) : "write error");
        result.exitStatus = 1;
    }
    return result;
}

// Prints the reason followed by the usage and builds the Exit result that parseCommandLine hands
// back unchanged; a null option leaves out the quoted part.
CommandLine usageError(std::FILE* err, const char* what, const char* option) {
    if (option) {
        std::fprintf(err, "lumora: %s '%s'\n%s", what, option, usageText);
    } else {
        std::fprintf(err, "lumora: %s\n%s", what, usageText);
    }
    CommandLine result;
    result.action = CommandLine::Exit;
    result.exitStatus = 2;
    return result;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine result;
    result.benchmarkSeconds = defaultBenchmarkSeconds;
    bool benchmark = false, secondsGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usageText, out);
            return printedAndExit(out, err, "help text");
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fprintf(out, "lumora %s\n", LUMORA_VERSION);
            return printedAndExit(out, err, "version");
        }
        if (std::strcmp(argv[i], "--benchmark") == 0) {
            benchmark = true;
            continue;
        }
        if (std::strcmp(argv[i], "--benchmark-seconds") == 0) {
            if (i + 1 >= argc) return usageError(err, "missing number after", argv[i]);
            switch (parseSeconds(argv[++i], result.benchmarkSeconds)) {
                case Seconds::Accepted: break;
                case Seconds::NotANumber: return usageError(err, "not a number of seconds:", argv[i]);
                case Seconds::OutOfRange:
                    return usageError(err, "seconds out of range (more than 0, at most 3600):", argv[i]);
            }
            secondsGiven = true;
            continue;
        }
        return usageError(err, "unknown option", argv[i]);
    }
    // Seconds alone would silently start the interactive program.
    if (secondsGiven && !benchmark) return usageError(err, "--benchmark-seconds needs --benchmark", nullptr);
    result.action = benchmark ? CommandLine::RunBenchmark : CommandLine::RunProgram;
    return result;
}
