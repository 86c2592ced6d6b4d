// The caustics' cost: one Scene built through the fake platform seam in the headless GL context
// (llvmpipe), 800 x 600, with the real data/ pictures, its water at 500 x 500 points rippled by
// the rain, the sun where the settings file puts it. Times the whole per-frame work of the lit
// floor and walls (gathering the light onto every face, multiplying the floor's and the walls'
// pictures and making their mipmaps, handing them to the pool box and the refraction cube
// map) and its steps (the floor's upload alone), against a whole mode-5
// frame without caustics on the same grid (and, for information, the same at 100); and the
// mode-5 frame with them against the frame without. Each timed case ends with glFinish() so
// that the driver's part counts too. Target: the caustics' whole cost at 500 at most 15 % of
// the mode-5 frame.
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

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int frameWidth = 800, frameHeight = 600;
constexpr int side = 500;

Scene* benchScene = nullptr;  // built once in main, shared by every case

void runFrame() { bench::advanceFrame(*benchScene, bench::frameSeconds); }

// The scene at 500 in mode 5 with the caustics as asked, a few frames in so that the grid is
// built and the driver has compiled what the mode needs.
void prepare(int caustics, int grid = side) {
    benchScene->drawMode = DrawRefraction;
    benchScene->gridDivision = grid;
    benchScene->caustics = caustics;
    for (int i = 0; i < 5; ++i) runFrame();
}

void FrameCase(benchmark::State& state, int caustics, int grid) {
    prepare(caustics, grid);
    for (auto _ : state) runFrame();
    state.SetItemsProcessed(state.iterations());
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
    timed(benchmark::RegisterBenchmark("Frame/mode5/500", FrameCase, 0, 500));
    timed(benchmark::RegisterBenchmark("Frame/mode5caustics/500", FrameCase, 1, 500));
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
    return bench::runBenchmarks(run.count, run.arguments.data(), {
        {"Caustics / mode-5 frame at 500", "Caustics/500", "Frame/mode5/500", 0.15},
        {"Mode-5 frame with caustics / without at 500", "Frame/mode5caustics/500", "Frame/mode5/500", 0.0},
        {"Caustics / mode-5 frame at 100", "Caustics/100", "Frame/mode5/100", 0.0},
        {"Gathering / mode-5 frame at 500", "CausticsGather/500", "Frame/mode5/500", 0.0},
        {"Combining / mode-5 frame at 500", "CausticsCombine/500", "Frame/mode5/500", 0.0},
        {"Upload / mode-5 frame at 500", "CausticsUpload/500", "Frame/mode5/500", 0.0},
    });
}
