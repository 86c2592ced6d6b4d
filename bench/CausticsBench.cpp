// The caustics' cost: one Scene built through the fake platform seam in the headless GL context
// (llvmpipe), 800 x 600, with the real data/ pictures, its water at 500 x 500 points rippled by
// the rain as rough as the rain keeps it, the sun where the settings file puts it.
// First inside whole frames, as the main loop runs them: rounds of one mode-5 frame at 500 with
// the caustics' work and one without it, the order turning every round. The frame without it
// is the same frame with the floor light taken from the scene for that frame, so it draws the
// same lit faces and differs only by the caustics' work: gathering, combining and the uploads,
// with whatever the driver makes those uploads wait for in the frame where they stand. The
// per-round share (with - without) / without has its target on the lower quartile: at most
// 0.12 (a loaded machine slows single frames, not three rounds in four).
// Then, for information, the work apart: the whole per-frame work of the lit floor and walls
// (gathering the light onto every face, multiplying the floor's and the walls' pictures and
// making their mipmaps, handing them to the pool box and the refraction cube map) and its
// steps (the floor's upload alone), against a whole mode-5 frame without caustics on the same
// grid (and the same at 100). Each of those cases ends with glFinish() so that the driver's
// part counts too, which is also why they never see a wait inside a frame. Target: the
// caustics' whole cost apart at 500 at most 15 % of the mode-5 frame.
#include "harness/BenchRatios.h"
#include "harness/HeadlessScene.h"

#include "image/EnvironmentMap.h"
#include "image/Texture.h"
#include "platform/GlCapabilities.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "scene/FloorLight.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int frameWidth = 800, frameHeight = 600;
constexpr int side = 500;
constexpr int rounds = 60;

Scene* benchScene = nullptr;  // built once in main, shared by every case

void runFrame() { bench::advanceFrame(*benchScene, bench::frameSeconds); }

// The scene at 500 in mode 5 with the caustics as asked, a few frames in so that the grid is
// built and the driver has compiled what the mode needs. A grid built anew (the cases at 100
// and 500 take turns) starts calm, and the caustics cost the more the rougher the water: it
// gets 2.5 s of rain first, by when the rain keeps it as rough as it will get (the gathering
// costs the same after a minute more), so that every case meets the water a user watching the
// rain sees.
void prepare(int caustics, int grid = side) {
    benchScene->drawMode = DrawRefraction;
    const bool rebuilt = benchScene->gridDivision != grid;
    benchScene->gridDivision = grid;
    benchScene->caustics = caustics;
    for (int i = 0; i < (rebuilt ? 150 : 5); ++i) runFrame();
}

void FrameCase(benchmark::State& state, int caustics, int grid) {
    prepare(caustics, grid);
    for (auto _ : state) runFrame();
    state.SetItemsProcessed(state.iterations());
}

// One frame timed from its start to the driver's end; without the caustics' work when `lit` is
// false: the floor light is out of the scene for that frame, so the frame skips it whole.
double timedFrame(bool lit) {
    std::unique_ptr<FloorLight> held;
    if (!lit) held = std::move(benchScene->floorLight);
    const auto start = std::chrono::steady_clock::now();
    runFrame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!lit) benchScene->floorLight = std::move(held);
    return seconds;
}

std::vector<double> causticsShare;             // per round
std::vector<double> litFrameMs, plainFrameMs;  // the rounds' frames, for information

void FrameRounds(benchmark::State& state) {
    prepare(1);
    for (int i = 0; i < 5; ++i) {
        timedFrame(true);
        timedFrame(false);
    }
    causticsShare.clear();
    litFrameMs.clear();
    plainFrameMs.clear();
    bool plainFirst = false;
    for (auto _ : state) {
        double lit = 0.0, plain = 0.0;
        if (plainFirst) {
            plain = timedFrame(false);
            lit = timedFrame(true);
        } else {
            lit = timedFrame(true);
            plain = timedFrame(false);
        }
        plainFirst = !plainFirst;
        state.SetIterationTime(lit + plain);
        causticsShare.push_back((lit - plain) / plain);
        litFrameMs.push_back(1000.0 * lit);
        plainFrameMs.push_back(1000.0 * plain);
    }
}

const Texture* cubeMap() { return glCapabilities.hasCubeMap ? &benchScene->refractionCubeMap : nullptr; }

// What the scene's frame does for the caustics, on the surface the last frame left.
void CausticsWhole(benchmark::State& state, int grid) {
    prepare(1, grid);
    FloorLight& light = *benchScene->floorLight;
    const WaterSurface& water = benchScene->water;
    for (auto _ : state) {
        light.update(water.columns, water.positions.data(), water.normals.data(), benchScene->relativeIndex,
                     benchScene->towardsSun(),
                     benchScene->poolWalls, cubeMap());
        glFinish();
    }
}

void CausticsGather(benchmark::State& state) {
    prepare(1);
    FloorLight& light = *benchScene->floorLight;
    const WaterSurface& water = benchScene->water;
    for (auto _ : state) {
        light.map.gather(water.columns, water.positions.data(), water.normals.data(), benchScene->relativeIndex,
                         benchScene->towardsSun());
        benchmark::DoNotOptimize(light.map.faces[LitFloor].light.data());
    }
}

void CausticsCombine(benchmark::State& state) {
    prepare(1);
    FloorLight& light = *benchScene->floorLight;
    for (auto _ : state) {
        light.combine();
        light.halveLevels();
        benchmark::DoNotOptimize(light.floor().lit[0].pixels);
    }
}

// The lit picture into both textures, mipmaps included.
void CausticsUpload(benchmark::State& state) {
    prepare(1);
    FloorLight& light = *benchScene->floorLight;
    for (auto _ : state) {
        const int levels = static_cast<int>(light.floor().lit.size());
        benchScene->poolWalls[FaceBottom].replacePixels(light.floor().lit.data(), levels);
        if (cubeMap()) replaceCubeFace(*cubeMap(), FaceBottom, light.floor().lit.data(), levels);
        glFinish();
    }
}

void registerCases() {
    const auto timed = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
    };
    benchmark::RegisterBenchmark("FrameRounds/mode5/500", FrameRounds)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(rounds);
    timed(benchmark::RegisterBenchmark("Frame/mode5/500", FrameCase, 0, 500));
    timed(benchmark::RegisterBenchmark("Caustics/500", CausticsWhole, 500));
    timed(benchmark::RegisterBenchmark("Frame/mode5/100", FrameCase, 0, 100));
    timed(benchmark::RegisterBenchmark("Caustics/100", CausticsWhole, 100));
    timed(benchmark::RegisterBenchmark("CausticsGather/500", CausticsGather));
    timed(benchmark::RegisterBenchmark("CausticsCombine/500", CausticsCombine));
    timed(benchmark::RegisterBenchmark("CausticsUpload/500", CausticsUpload));
}

}  // namespace

int main(int argc, char** argv) {
    bench::HeadlessRun run(argc, argv, frameWidth, frameHeight);
    if (!run.scene) return 2;
    benchScene = run.scene;
    // The caustics' floor light, and rain that keeps the water rippling.
    if (!benchScene->floorLight) {
        std::fprintf(stderr, "the scene has no floor light\n");
        return 2;
    }
    benchScene->raindropsPerSecond = 10.0f;
    registerCases();
    int status = bench::runBenchmarks(run.count, run.arguments.data(), {
        {"Caustics / mode-5 frame at 500", "Caustics/500", "Frame/mode5/500", 0.15},
        {"Caustics / mode-5 frame at 100", "Caustics/100", "Frame/mode5/100", 0.0},
        {"Gathering / mode-5 frame at 500", "CausticsGather/500", "Frame/mode5/500", 0.0},
        {"Combining / mode-5 frame at 500", "CausticsCombine/500", "Frame/mode5/500", 0.0},
        {"Upload / mode-5 frame at 500", "CausticsUpload/500", "Frame/mode5/500", 0.0},
    });
    if (!causticsShare.empty()) {
        bench::printSpreadHeader("Per round at 500, in whole frames");
        bench::printSpread("Frame with the caustics' work, ms", bench::spreadOf(litFrameMs), 0.0);
        bench::printSpread("Frame without it, ms", bench::spreadOf(plainFrameMs), 0.0);
        const bool met = bench::printSpread("Caustics' share of a mode-5 frame", bench::spreadOf(causticsShare), 0.12);
        if (status == 0 && !met) status = 1;
    }
    return status;
}
