// Whole frames: one Scene built through the fake platform seam in the headless GL context
// (llvmpipe), 800 x 600, with the real data/ pictures, drawn in every mode at 100 and 500 points
// per side. The camera stays at its start pose (menu hidden, no keys held, the cursor at the
// centre), the rain falls and the frame timer says 1/60 s per frame. Each timed frame ends with
// glFinish() so that the rasterising counts too. Prints mode 6 and mode 5 against mode 2 on the
// same geometry; the targets hold at 500 x 500. Repetitions are interleaved at random. Last, the
// process's peak resident memory over the whole run.
#include "harness/BenchRatios.h"

#include "app/BenchmarkRun.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int frameWidth = 800, frameHeight = 600;
constexpr double frameSeconds = 1.0 / 60.0;  // what the fake clock says each frame takes
constexpr int warmFrames = 5;                // after a mode or grid change, before timing

Scene* benchScene = nullptr;  // built once in main, shared by every case

// One frame as the main loop runs it, finished on the GPU side.
void runFrame() {
    fake::state.counter += static_cast<std::int64_t>(frameSeconds * fake::state.frequency);
    benchScene->frame();
    glFinish();
}

void SceneFrame(benchmark::State& state, int mode, int side) {
    benchScene->drawMode = mode;
    benchScene->gridDivision = side;
    for (int i = 0; i < warmFrames; ++i) runFrame();  // the grid change happens here
    for (auto _ : state) runFrame();
    state.SetItemsProcessed(state.iterations());  // frames per second in the table
}

// Seven modes at 100, then at 500. The 500 cases of modes 2, 5 and 6, the ones the ratios
// compare, are repeated so that each ratio uses medians.
void registerCases() {
    for (int side : {100, 500}) {
        for (int mode = 0; mode <= 6; ++mode) {
            const std::string name = "Frame/mode" + std::to_string(mode) + "/" + std::to_string(side);
            benchmark::RegisterBenchmark(name.c_str(), SceneFrame, mode, side)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }
}

// The fake window and its context, then the scene in a working folder holding data/.
bool buildScene() {
    fake::reset();
    resetShellState();
    fullscreen = false;
    screenWidth = frameWidth;
    screenHeight = frameHeight;
    if (!platform::createWindow("Lumora", frameWidth, frameHeight, 32, false) ||
        !platform::createContext() || !platform::makeCurrent()) {
        std::fprintf(stderr, "no headless OpenGL context\n");
        return false;
    }
    benchScene = new Scene();
    if (sceneBuildFailed) {
        std::fprintf(stderr, "the scene could not be built\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of the cases run in random order, so that a change in the machine's load
    // during the run weighs on mode 2 as much as on modes 5 and 6 (a later flag overrides).
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());

    DataFolder folder;
    if (!folder.ok()) return 2;
    folder.writeSettings("filterForTexture = 2\nshowMenu = 0\n");
    if (!buildScene()) return 2;
    registerCases();
    const int status = bench::runBenchmarks(count, arguments.data(), {
        {"Frame mode 6 / mode 2 at 100", "Frame/mode6/100", "Frame/mode2/100", 0.0},
        {"Frame mode 5 / mode 2 at 100", "Frame/mode5/100", "Frame/mode2/100", 0.0},
        {"Frame mode 6 / mode 2 at 500", "Frame/mode6/500", "Frame/mode2/500", 1.6},
        {"Frame mode 5 / mode 2 at 500", "Frame/mode5/500", "Frame/mode2/500", 1.4},
    });
    std::printf("peak memory of this process (scene built, every case drawn): %.1f MB\n",
                peakMemoryKilobytes() / 1024.0);
    delete benchScene;
    fake::reset();
    return status;
}
