// Entry point: command-line options, then the shell. The program's files are read by paths
// relative to the folder that holds its data/ folder (app/DataSearch chooses it: beside the
// executable, the installed copy, the working directory, or above the executable), so it moves
// there first; screenshots still go to the folder it was started from.
#include "app/BenchmarkRun.h"
#include "app/CommandLine.h"
#include "app/DataSearch.h"
#include "app/Shell.h"
#include "common/StandardStreams.h"
#include "platform/ShellState.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

std::string currentDirectory() {
    char path[4096];
    return getcwd(path, sizeof path) ? std::string(path) : std::string(".");
}

std::string executablePath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    path[length] = '\0';
    return std::string(path);
}

// Moves into the folder of the program's data/ and sends screenshots back to the folder the
// program was started from, held open by a descriptor: its path may be too long to name
// (more than PATH_MAX bytes), and a path that cannot be named must not turn into ".", the
// data's folder. With no such folder the program stays where it is (its font and pictures
// are then reported missing one by one) after saying where it looked.
void enterDataFolder() {
    const std::string start = currentDirectory();
    const DataSearch search = findDataRoot(executablePath(), start, getuid());
    for (const std::string& folder : search.passedOver) {
        std::fprintf(stderr, "lumora: passed over %s: it belongs to another user and anyone may write there\n",
                     folder.c_str());
    }
    if (search.root.empty()) {
        std::string looked;
        for (const std::string& folder : search.looked) looked += (looked.empty() ? "" : ", ") + folder;
        std::fprintf(stderr, "lumora: found no data folder with the program's font.bmp or bazen/; looked in %s\n",
                     looked.c_str());
        return;
    }
    if (search.root == start) return;
    const int startFolder = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int holdError = errno;
    if (chdir(search.root.c_str()) != 0) {
        std::perror(("lumora: cannot enter the data folder's parent " + search.root).c_str());
        if (startFolder >= 0) close(startFolder);
        return;
    }
    if (startFolder < 0) {
        std::fprintf(stderr, "lumora: the folder Lumora was started from cannot be held open (%s); F12 saves no "
                             "screenshots\n", std::strerror(holdError));
        screenshotFolder = screenshotsNowhere;
        return;
    }
    screenshotFolder = startFolder;
    screenshotFolderName = start;
}

}  // namespace

int main(int argc, char** argv) {
    openMissingStandardStreams();  // before anything opens a file or a connection
    const CommandLine options = parseCommandLine(argc, argv, stdout, stderr);
    if (options.action == CommandLine::Exit) return options.exitStatus;
    enterDataFolder();
#if defined(__SSE__)
    // Calm water damps its heights towards zero until they become denormal floats, which the
    // processor handles many times slower; flushing them to zero keeps a still pool as fast
    // as a rippling one (the difference is far below anything drawn).
    _mm_setcsr(_mm_getcsr() | 0x8040);  // flush-to-zero and denormals-are-zero
#endif
    return options.action == CommandLine::RunBenchmark ? runBenchmark(options.benchmarkSeconds, stdout) : runShell();
}
