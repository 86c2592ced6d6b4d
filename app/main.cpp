// Entry point: command-line options, then the shell. Relative paths (data/..., screenshots)
// stay relative to the working directory; when it has no data/ folder the program first moves
// to the nearest folder that has one, beside the executable or above it.
#include "app/BenchmarkRun.h"
#include "app/CommandLine.h"
#include "app/Shell.h"
#include "common/StandardStreams.h"

#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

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
    openMissingStandardStreams();  // before anything opens a file or a connection
    const CommandLine options = parseCommandLine(argc, argv, stdout, stderr);
    if (options.action == CommandLine::Exit) return options.exitStatus;
    findDataFolder();
#if defined(__SSE__)
    // Calm water damps its heights towards zero until they become denormal floats, which the
    // processor handles many times slower; flushing them to zero keeps a still pool as fast
    // as a rippling one (the difference is far below anything drawn).
    _mm_setcsr(_mm_getcsr() | 0x8040);  // flush-to-zero and denormals-are-zero
#endif
    return options.action == CommandLine::RunBenchmark ? runBenchmark(options.benchmarkSeconds, stdout) : runShell();
}
