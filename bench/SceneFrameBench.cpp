// Whole frames: one Scene built through the fake platform seam in the headless GL context
// (llvmpipe), 800 x 600, with the real data/ pictures, drawn in every mode at 100 and 500 points
// per side. The camera stays at its start pose (menu hidden, no keys held, the cursor at the
// centre), the rain falls and the frame timer says 1/60 s per frame. Each timed frame ends with
// glFinish() so that the rasterising counts too. Repetitions are interleaved at random. Mode 6
// and mode 5 against mode 2 on the same geometry: at 100 as ratios of the cases' medians, at
// 500 from rounds of one frame of each of the three modes in turn, as quartiles of the
// per-round ratios, whose lower quartiles have the targets (a loaded machine slows single
// frames, not three rounds in four). Last, the process's peak resident memory over the run.
#include "harness/BenchRatios.h"
#include "harness/HeadlessScene.h"

#include "app/BenchmarkRun.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int frameWidth = 800, frameHeight = 600;
constexpr int warmFrames = 5;                // after a mode or grid change, before timing

Scene* benchScene = nullptr;  // built once in main, shared by every case

void runFrame() { bench::advanceFrame(*benchScene, bench::frameSeconds); }

void SceneFrame(benchmark::State& state, int mode, int side) {
    benchScene->drawMode = mode;
    benchScene->gridDivision = side;
    for (int i = 0; i < warmFrames; ++i) runFrame();  // the grid change happens here
    for (auto _ : state) runFrame();
    state.SetItemsProcessed(state.iterations());  // frames per second in the table
}

// Rounds per ratio at 500, enough for its quartiles to settle.
constexpr int rounds = 72;
constexpr int roundModes[3] = {2, 5, 6};  // mode 2 first: the others' denominator
std::vector<double> ratio6to2, ratio5to2;  // per round

// One frame each of modes 2, 5 and 6 at 500 a round, the order rotating every round, so that
// the machine's load at each moment weighs on all three alike. The round's time is theirs.
void ModeRounds(benchmark::State& state) {
    benchScene->gridDivision = 500;
    for (int mode : roundModes) {
        benchScene->drawMode = mode;
        for (int i = 0; i < warmFrames; ++i) runFrame();
    }
    ratio6to2.clear();
    ratio5to2.clear();
    int first = 0;
    for (auto _ : state) {
        double took[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int which = (first + k) % 3;
            benchScene->drawMode = roundModes[which];
            const auto start = std::chrono::steady_clock::now();
            runFrame();
            took[which] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        first = (first + 1) % 3;
        state.SetIterationTime(took[0] + took[1] + took[2]);
        ratio5to2.push_back(took[1] / took[0]);
        ratio6to2.push_back(took[2] / took[0]);
    }
}

// Seven modes at 100, then at 500, each repeated, then the rounds of modes 2, 5 and 6 at 500.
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
    benchmark::RegisterBenchmark("ModeRounds/500", ModeRounds)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(rounds);
}

}  // namespace

int main(int argc, char** argv) {
    bench::HeadlessRun run(argc, argv, frameWidth, frameHeight);
    if (!run.scene) return 2;
    benchScene = run.scene;
    registerCases();
    int status = bench::runBenchmarks(run.count, run.arguments.data(), {
        {"Frame mode 6 / mode 2 at 100", "Frame/mode6/100", "Frame/mode2/100", 0.0},
        {"Frame mode 5 / mode 2 at 100", "Frame/mode5/100", "Frame/mode2/100", 0.0},
    });
    if (!ratio6to2.empty()) {
        bench::printSpreadHeader("Per round at 500");
        const bool met6 = bench::printSpread("Frame mode 6 / mode 2 at 500", bench::spreadOf(ratio6to2), 1.6);
        const bool met5 = bench::printSpread("Frame mode 5 / mode 2 at 500", bench::spreadOf(ratio5to2), 1.4);
        if (status == 0 && !(met6 && met5)) status = 1;
    }
    std::printf("peak memory of this process (scene built, every case drawn): %.1f MB\n",
                peakMemoryKilobytes() / 1024.0);
    return status;
}
