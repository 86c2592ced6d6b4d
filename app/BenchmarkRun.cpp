#include "app/BenchmarkRun.h"

#include "app/Platform.h"
#include "app/Shell.h"
#include "app/ShellState.h"
#include "camera/Camera.h"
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
const char* const modeNames[modeCount] = {
    "0 points",     "1 lines",      "2 lit triangles",          "3 Fresnel view",
    "4 reflection", "5 refraction", "6 reflection + refraction",
};

// Warm-up before each case is measured: the grid change and the driver's first use of the
// mode's state (its programs are compiled then) fall in here.
constexpr double warmupSeconds = 0.5;
constexpr int minimumFrames = 3;  // per warm-up and per case, however slow the frames

struct CaseResult {
    bool measured = false;
    int frames = 0;
    double medianFps = 0.0;  // 1 / the median frame time
    double worstFps = 0.0;   // 1 / the longest frame time
};

// Handles the waiting window messages: size and activation as the shell does, keys and mouse
// buttons dropped (nothing may move the camera or change a setting). True when the user ends
// the run: Escape, a close request or the quit message.
bool pumpMessages() {
    using platform::MessageType;
    bool stop = false;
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

// Runs frames for at least `seconds` and minimumFrames; when frameTimes is given, each frame's
// duration (swap to swap) goes into it. False when the user ended the run.
bool runFrames(double seconds, std::vector<float>* frameTimes) {
    FrameTimer total, frame;
    total.start();
    frame.start();
    for (int frames = 0; frames < minimumFrames || total.elapsedSeconds() < seconds; ++frames) {
        if (pumpMessages()) return false;
        runFrame();
        if (frameTimes) frameTimes->push_back(frame.elapsedSeconds());
        frame.restart();
    }
    return true;
}

// One mode at one grid: warm-up, then the measured frames. False when the user ended the run.
bool measureCase(int mode, int side, double seconds, std::vector<float>& frameTimes,
                 CaseResult& result) {
    scene->drawMode = mode;
    scene->gridDivision = side;
    if (!runFrames(std::min(warmupSeconds, seconds), nullptr)) return false;
    frameTimes.clear();
    if (!runFrames(seconds, &frameTimes)) return false;
    std::sort(frameTimes.begin(), frameTimes.end());
    const std::size_t count = frameTimes.size();
    const double median = count % 2 ? frameTimes[count / 2]
                                    : 0.5 * (frameTimes[count / 2 - 1] + frameTimes[count / 2]);
    result.measured = true;
    result.frames = static_cast<int>(count);
    // A frame too short for the clock to see counts as one tick's worth.
    const double tick = 1e-9;
    result.medianFps = 1.0 / std::max(median, tick);
    result.worstFps = 1.0 / std::max(static_cast<double>(frameTimes.back()), tick);
    return true;
}

void printCell(std::FILE* out, const CaseResult& result) {
    if (result.measured) {
        std::fprintf(out, "  %10.1f %7.1f", result.medianFps, result.worstFps);
    } else {
        std::fprintf(out, "  %10s %7s", "-", "-");
    }
}

// The table, then the peak memory once the window and scene were built and after each grid's
// cases (lines left out where unknown or not reached).
void printTable(std::FILE* out, double seconds, const CaseResult (&results)[gridCount][modeCount],
                long builtPeakKilobytes, const long (&peakKilobytes)[gridCount]) {
    std::fprintf(out,
                 "Lumora benchmark: %d x %d window, %.3g s per mode and grid, camera at its start "
                 "pose, rain on, menu hidden\n",
                 viewportWidth, viewportHeight, seconds);
    std::fprintf(out, "%-26s", "frames per second");
    for (int side : gridSides) {
        char grid[32];
        std::snprintf(grid, sizeof grid, "%d x %d", side, side);
        std::fprintf(out, "%20s", grid);
    }
    std::fprintf(out, "\n%-26s", "mode");
    for (int g = 0; g < gridCount; ++g) std::fprintf(out, "  %10s %7s", "median", "worst");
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
    if (!platform::openDisplay()) return 1;  // it has said why
    readStartupSettings("data/init.txt");  // the full-screen question is not asked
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
        for (int mode = 0; mode < modeCount && complete; ++mode) {
            complete = measureCase(mode, gridSides[g], seconds, frameTimes, results[g][mode]);
        }
        if (complete) peakKilobytes[g] = peakMemoryKilobytes();
    }
    printTable(out, seconds, results, builtPeakKilobytes, peakKilobytes);

    delete scene;
    scene = nullptr;
    destroyGlWindow();
    return complete ? 0 : benchmarkInterrupted;
}
