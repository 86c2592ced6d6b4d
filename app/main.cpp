// Entry point: command-line options, then the shell. Relative paths (data/..., screenshots)
// stay relative to the working directory; when it has no data/ folder the program first moves
// to the nearest folder that has one, beside the executable or above it.
#include "app/BenchmarkRun.h"
#include "app/Shell.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

const char* const usage =
    "Usage: lumora [--help] [--version] [--benchmark [--benchmark-seconds S]]\n"
    "Interactive water surface in a tiled pool.\n"
    "  --help                 print this text and exit\n"
    "  --version              print the version and exit\n"
    "  --benchmark            open the window, run every draw mode at 100 and at 500 points\n"
    "                         per side (camera at its start pose, rain on, menu hidden),\n"
    "                         print frames per second (median and worst frame) per mode and\n"
    "                         grid and the peak memory, and exit (status 0; 3 when Escape or\n"
    "                         closing the window ends it early)\n"
    "  --benchmark-seconds S  with --benchmark: seconds each mode and grid is measured\n"
    "                         (default 3)\n"
    "Settings are read from data/init.txt in the working directory.\n";

// Largest --benchmark-seconds accepted: an hour per case.
constexpr double maxBenchmarkSeconds = 3600.0;

// The number of --benchmark-seconds: positive, finite, at most maxBenchmarkSeconds.
bool parseSeconds(const char* text, double& seconds) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value)) return false;
    if (value <= 0.0 || value > maxBenchmarkSeconds) return false;
    seconds = value;
    return true;
}

int usageError(const char* what, const char* option) {
    std::fprintf(stderr, "lumora: %s '%s'\n%s", what, option, usage);
    return 2;
}

bool hasDataFolder(const std::string& folder) {
    struct stat info;
    return stat((folder + "/data").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Moves to the nearest folder with data/: the working directory, else the executable's folder
// and its parents.
void findDataFolder() {
    if (hasDataFolder(".")) return;
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return;
    path[length] = '\0';
    std::string folder(path);
    for (;;) {
        const std::size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) return;
        folder.erase(slash == 0 ? 1 : slash);
        if (hasDataFolder(folder)) {
            if (chdir(folder.c_str()) != 0) return;
            return;
        }
        if (folder == "/") return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool benchmark = false;
    double seconds = defaultBenchmarkSeconds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("lumora %s\n", LUMORA_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--benchmark") == 0) {
            benchmark = true;
            continue;
        }
        if (std::strcmp(argv[i], "--benchmark-seconds") == 0) {
            if (i + 1 >= argc) return usageError("missing number after", argv[i]);
            if (!parseSeconds(argv[++i], seconds)) return usageError("not a number of seconds:", argv[i]);
            continue;
        }
        return usageError("unknown option", argv[i]);
    }
    findDataFolder();
#if defined(__SSE__)
    // Calm water damps its heights towards zero until they become denormal floats, which the
    // processor handles many times slower; flushing them to zero keeps a still pool as fast
    // as a rippling one (the difference is far below anything drawn).
    _mm_setcsr(_mm_getcsr() | 0x8040);  // flush-to-zero and denormals-are-zero
#endif
    return benchmark ? runBenchmark(seconds, stdout) : runShell();
}
