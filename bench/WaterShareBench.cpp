// The water's share of a frame: one Scene built through the fake platform seam in the headless
// GL context (llvmpipe), 800 x 600, with the real data/ pictures, in mode 5 (refraction) at
// 500 x 500 points, the start speed 0.3 and the rain on. At 500 a second of water takes five
// times the sub-steps it takes at 100 (302 at the start speed), so a frame's water costs as
// many sub-steps as the frame lasts. First the frame is timed with the fake clock at 1/60 s,
// then again at that measured duration, twice, so that its water takes the sub-steps a frame
// of its own length asks; every case then runs frames of that length. Times the whole frame
// and the water's part of it (the rain and the step, on a copy of the scene's water, as the
// frame runs them), each ending with glFinish() where it draws. Target: the water at most 15 %
// of the mode-5 frame. For information, the same at 100, and at 500 the frame time from which a
// frame takes the whole budget of sub-steps at the start speed.
#include "harness/BenchRatios.h"
#include "harness/HeadlessScene.h"

#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"
#include "water/WaterSurface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int frameWidth = 800, frameHeight = 600;

Scene* benchScene = nullptr;  // built once in main, shared by every case
double frameSeconds[2] = {};  // the measured mode-5 frame at 100 and at 500

int gridIndex(int grid) { return grid == 500 ? 1 : 0; }

void runFrame(double seconds) { bench::advanceFrame(*benchScene, seconds); }

// Mode 5 at the grid, a few frames in so that the grid is built and the driver has compiled
// what the mode needs.
void prepare(int grid, double seconds) {
    benchScene->drawMode = DrawRefraction;
    benchScene->gridDivision = grid;
    for (int i = 0; i < 5; ++i) runFrame(seconds);
}

// The median wall time of frames that the fake clock says last `seconds`.
double medianFrame(double seconds) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const Clock::time_point start = Clock::now();
        runFrame(seconds);
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + 10, times.end());
    return times[10];
}

// The frame's own length: its time at 1/60 s, then at the time found, twice.
double calibrate(int grid) {
    prepare(grid, bench::frameSeconds);
    double seconds = medianFrame(bench::frameSeconds);
    for (int i = 0; i < 2; ++i) seconds = medianFrame(seconds);
    return seconds;
}

void Frame(benchmark::State& state, int grid) {
    const double seconds = frameSeconds[gridIndex(grid)];
    prepare(grid, seconds);
    for (auto _ : state) runFrame(seconds);
    state.counters["frame_ms"] = seconds * 1e3;
}

// What the frame's simulation stage runs, on a copy of the scene's water so that the scene's
// own goes on as its frames move it.
void Water(benchmark::State& state, int grid) {
    const double seconds = frameSeconds[gridIndex(grid)];
    prepare(grid, seconds);
    WaterSurface water = benchScene->water;
    const float dt = static_cast<float>(seconds);
    for (auto _ : state) {
        water.rain(dt, benchScene->raindropsPerSecond, benchScene->dropAmplitude, benchScene->dropWavelength);
        water.step(dt);
        benchmark::DoNotOptimize(water.normals.data());
    }
    state.counters["sub-steps"] = dt * water.speed * 100.0f * water.gridScale / water.subStepFactor;
}

void registerCases() {
    const auto timed = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
    };
    for (int grid : {500, 100}) {
        timed(benchmark::RegisterBenchmark(("Frame/mode5/" + std::to_string(grid)).c_str(), Frame, grid));
        timed(benchmark::RegisterBenchmark(("Water/mode5/" + std::to_string(grid)).c_str(), Water, grid));
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::HeadlessRun run(argc, argv, frameWidth, frameHeight);
    if (!run.scene) return 2;
    benchScene = run.scene;
    benchScene->raindropsPerSecond = 10.0f;  // rain that keeps the water rippling
    frameSeconds[0] = calibrate(100);
    frameSeconds[1] = calibrate(500);
    const WaterSurface& water = benchScene->water;
    std::printf("mode-5 frame: %.1f ms at 100, %.1f ms at 500; at 500 the start speed takes %.0f sub-steps a "
                "second, and a frame longer than %.0f ms takes the whole budget of %d\n",
                frameSeconds[0] * 1e3, frameSeconds[1] * 1e3,
                water.speed * 100.0f * water.gridScale / water.subStepFactor,
                1e3 * water.frameBudget / (water.speed * 100.0f * water.gridScale), WaterSurface::maxSubSteps);
    registerCases();
    return bench::runBenchmarks(run.count, run.arguments.data(), {
        {"Water / mode-5 frame at 500, speed 0.3", "Water/mode5/500", "Frame/mode5/500", 0.15},
        {"Water / mode-5 frame at 100, speed 0.3", "Water/mode5/100", "Frame/mode5/100", 0.0},
    });
}
