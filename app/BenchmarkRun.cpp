#include "app/BenchmarkRun.h"

#include "app/Shell.h"
#include "camera/Camera.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "scene/FrameTimer.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int gridCount = 2;
constexpr int gridSides[gridCount] = {100, 500};
constexpr int modeCount = 7;
constexpr int referenceMode = 2;  // the ratios compare every mode with the lit triangles
const char* const modeNames[modeCount] = {
    "0 points",     "1 lines",      "2 lit triangles",          "3 Fresnel view",
    "4 reflection", "5 refraction", "6 reflection + refraction",
};

// Before a grid's rounds every mode runs once unmeasured for this long: the grid change and
// the driver's first use of each mode's state (its programs are compiled then) fall in here.
constexpr double warmupSeconds = 0.5;
constexpr int minimumFrames = 3;  // per warm-up and per measurement, however slow the frames
constexpr int settleFrames = 2;   // unmeasured after each mode change within the rounds

struct CaseResult {
    int rounds = 0;                          // rounds measured
    double roundFps[benchmarkRounds] = {};   // 1 / the median frame time of each round
    double ratio[benchmarkRounds] = {};      // roundFps over mode 2's in the same round
    double medianFps = 0.0;
    double medianRatio = 0.0, lowestRatio = 0.0, highestRatio = 0.0;
};

// The longest sleep of a minimised window between two looks at the signals, as in a normal run.
constexpr int hiddenWaitMs = 250;

// The termination signal that ended the run, 0 when none did.
int endingSignal = 0;

// Handles the waiting window messages: size and activation as the shell does, keys and mouse
// buttons dropped (nothing may move the camera or change a setting). True when the run is to
// end: Escape, a close request, the quit message or a termination signal (kept in
// endingSignal).
bool pumpMessages() {
    using platform::MessageType;
    endingSignal = platform::terminationSignal();
    bool stop = endingSignal != 0;
    platform::Message message;
    while (platform::peekMessage(message)) {
        switch (message.type) {
            case MessageType::Quit:
            case MessageType::Close:
                stop = true;
                break;
            case MessageType::KeyDown:
                if (message.code == vk::Escape) stop = true;
                break;
            case MessageType::KeyUp:
            case MessageType::MouseButtonDown:
            case MessageType::MouseButtonUp:
                break;
            default:
                windowProcedure(message);
                break;
        }
    }
    return stop;
}

// One pass of the main loop: a scene frame and the buffer swap.
void runFrame() {
    scene->frame();
    platform::swapBuffers();
}

// Runs frames for at least `seconds` of frames and `frames`; when frameTimes is given, each
// frame's duration (swap to swap) goes into it. Minimised or hidden, the window gets no frames,
// as in a normal run: the run sleeps until it is shown again, and the time asleep counts for
// no case. False when the user or a signal ended the run.
bool runFrames(double seconds, int frames, std::vector<float>* frameTimes) {
    FrameTimer frame;
    frame.start();
    double spent = 0.0;
    for (int done = 0; done < frames || spent < seconds;) {
        if (pumpMessages()) return false;
        if (!appActive) {
            platform::waitMessage(hiddenWaitMs);
            frame.restart();
            continue;
        }
        runFrame();
        const float duration = frame.elapsedSeconds();
        frame.restart();
        if (frameTimes) frameTimes->push_back(duration);
        spent += duration;
        ++done;
    }
    return true;
}

template <class T>
T medianOf(T* values, int count) {
    std::sort(values, values + count);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

// One mode at one grid in one round: a few frames to settle, then the measured ones; the
// round's frame rate is 1 / their median duration. False when the user ended the run.
bool measureRound(int mode, int side, double seconds, std::vector<float>& frameTimes,
                  CaseResult& result) {
    scene->drawMode = mode;
    scene->gridDivision = side;
    if (!runFrames(0.0, settleFrames, nullptr)) return false;
    frameTimes.clear();
    if (!runFrames(seconds, minimumFrames, &frameTimes)) return false;
    const double median = medianOf(frameTimes.data(), static_cast<int>(frameTimes.size()));
    // A frame too short for the clock to see counts as one tick's worth.
    result.roundFps[result.rounds++] = 1.0 / std::max(median, 1e-9);
    return true;
}

// Medians and ranges over the rounds every mode of the grid completed.
void summarise(CaseResult (&modes)[modeCount]) {
    int rounds = benchmarkRounds;
    for (const CaseResult& result : modes) rounds = std::min(rounds, result.rounds);
    for (CaseResult& result : modes) {
        if (result.rounds == 0) continue;
        double fps[benchmarkRounds];
        std::copy(result.roundFps, result.roundFps + result.rounds, fps);
        result.medianFps = medianOf(fps, result.rounds);
        if (rounds == 0) continue;
        for (int r = 0; r < rounds; ++r) result.ratio[r] = result.roundFps[r] / modes[referenceMode].roundFps[r];
        double ratios[benchmarkRounds];
        std::copy(result.ratio, result.ratio + rounds, ratios);
        result.medianRatio = medianOf(ratios, rounds);
        result.lowestRatio = ratios[0];
        result.highestRatio = ratios[rounds - 1];
    }
}

void printCell(std::FILE* out, const CaseResult& result) {
    if (result.rounds == 0) {
        std::fprintf(out, "  %8s %7s %11s", "-", "-", "-");
    } else if (result.medianRatio == 0.0) {
        std::fprintf(out, "  %8.1f %7s %11s", result.medianFps, "-", "-");
    } else {
        char range[32];
        std::snprintf(range, sizeof range, "%.2f-%.2f", result.lowestRatio, result.highestRatio);
        std::fprintf(out, "  %8.1f %7.2f %11s", result.medianFps, result.medianRatio, range);
    }
}

// The table, then the peak memory once the window and scene were built and after each grid's
// cases (lines left out where unknown or not reached).
void printTable(std::FILE* out, double seconds, const CaseResult (&results)[gridCount][modeCount],
                long builtPeakKilobytes, const long (&peakKilobytes)[gridCount]) {
    std::fprintf(out,
                 "Lumora benchmark: %d x %d window, %.3g s per mode and grid in %d rounds (every "
                 "mode once a round), camera at its start pose, rain on, menu hidden\n",
                 viewportWidth, viewportHeight, seconds, benchmarkRounds);
    std::fprintf(out,
                 "fps: median over the rounds of 1 / the round's median frame time; / mode 2: "
                 "the frame rate over mode 2's in the same round, median and range\n");
    std::fprintf(out, "%-26s", "grid");
    for (int side : gridSides) {
        char grid[32];
        std::snprintf(grid, sizeof grid, "%d x %d", side, side);
        std::fprintf(out, "  %-28s", grid);
    }
    std::fprintf(out, "\n%-26s", "mode");
    for (int g = 0; g < gridCount; ++g) std::fprintf(out, "  %8s %7s %11s", "fps", "/ mode 2", "range");
    std::fputc('\n', out);
    for (int mode = 0; mode < modeCount; ++mode) {
        std::fprintf(out, "%-26s", modeNames[mode]);
        for (int g = 0; g < gridCount; ++g) printCell(out, results[g][mode]);
        std::fputc('\n', out);
    }
    if (builtPeakKilobytes > 0) {
        std::fprintf(out, "peak memory once the window and scene were built: %.1f MB\n",
                     builtPeakKilobytes / 1024.0);
    }
    for (int g = 0; g < gridCount; ++g) {
        if (peakKilobytes[g] <= 0) continue;
        std::fprintf(out, "peak memory after the %d x %d cases: %.1f MB\n", gridSides[g],
                     gridSides[g], peakKilobytes[g] / 1024.0);
    }
    std::fflush(out);
}

// One grid: every mode once to warm up, then the rounds. False when the user ended the run.
bool measureGrid(int side, double seconds, std::vector<float>& frameTimes,
                 CaseResult (&results)[modeCount]) {
    for (int mode = 0; mode < modeCount; ++mode) {
        scene->drawMode = mode;
        scene->gridDivision = side;
        if (!runFrames(std::min(warmupSeconds, seconds), minimumFrames, nullptr)) return false;
    }
    for (int round = 0; round < benchmarkRounds; ++round) {
        for (int mode = 0; mode < modeCount; ++mode) {
            if (!measureRound(mode, side, seconds / benchmarkRounds, frameTimes, results[mode])) return false;
        }
    }
    return true;
}

}  // namespace

long peakMemoryKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kilobytes = std::atol(line + 6);
    }
    std::fclose(status);
    return kilobytes;
}

int runBenchmark(double seconds, std::FILE* out) {
    platform::catchTerminationSignals();  // as in a normal run: SIGINT and SIGTERM end it cleanly
    if (!platform::openDisplay()) return 1;  // it has said why
    readStartupSettings("data/init.txt");  // the full-screen question is not asked
    verticalSync = false;  // measured frames follow the machine, never the display's refresh
    if (!createGlWindow("Lumora", screenWidth, screenHeight, colorBits, false)) return 1;
    // The camera stays at its start pose: the menu hidden, the mouse not captured, and the
    // pump below keeps every key from the scene.
    scene->showMenu = 0;
    scene->camera->releaseMouse();

    const long builtPeakKilobytes = peakMemoryKilobytes();
    CaseResult results[gridCount][modeCount];
    long peakKilobytes[gridCount] = {};
    std::vector<float> frameTimes;
    frameTimes.reserve(4096);
    bool complete = true;
    for (int g = 0; g < gridCount && complete; ++g) {
        complete = measureGrid(gridSides[g], seconds, frameTimes, results[g]);
        summarise(results[g]);
        if (complete) peakKilobytes[g] = peakMemoryKilobytes();
    }
    printTable(out, seconds, results, builtPeakKilobytes, peakKilobytes);

    delete scene;
    scene = nullptr;
    destroyGlWindow();
    if (complete) return 0;
    return endingSignal != 0 ? exitStatusAfterSignal(endingSignal) : benchmarkInterrupted;
}
