// The view from under the water against the view from above: whole frames of mode 6 at 500
// points per side (one Scene built through the fake platform seam in the headless GL context,
// 800 x 600, the real data/ pictures), the eye 3 units above the surface and its mirror image
// 3 units below it, both looking at the pool's centre, so that the surface covers the same
// pixels from either side. From below every vertex refracts from water into air and the
// picture is tinted by the water's fog. Rounds of one frame from each side, the order turning
// every round; the per-round ratio below / above has its target on the lower quartile (a
// loaded machine slows single frames, not three rounds in four). Beside it, for information,
// the attribute pass of mode 6 alone (rays and weights of every grid point) from either eye.
#include "harness/BenchRatios.h"
#include "harness/HeadlessScene.h"

#include "camera/Camera.h"
#include "render/SurfaceAttributes.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int frameWidth = 800, frameHeight = 600;
constexpr int side = 500;
constexpr int warmFrames = 5;
constexpr int rounds = 60;
const Vector3 eyeAbove(0.0f, 3.0f, 6.0f);
const Vector3 eyeBelow(0.0f, -3.0f, 6.0f);  // the mirror image of eyeAbove in the surface

Scene* benchScene = nullptr;

// The camera at `eye`, looking at the pool's centre (the orbit's centre on the eye itself).
void placeCamera(const Vector3& eye) {
    Camera& camera = *benchScene->camera;
    camera.orbitCenter = eye;
    camera.orbitDistance = 0.0f;
    camera.forward = normalize(Vector3(0.0f, 0.0f, 0.0f) - eye);
    camera.right = normalize(cross(camera.forward, Vector3(0.0f, 1.0f, 0.0f)));
    camera.up = cross(camera.right, camera.forward);
}

double timedFrame(const Vector3& eye) {
    placeCamera(eye);
    const auto start = std::chrono::steady_clock::now();
    bench::advanceFrame(*benchScene, bench::frameSeconds);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<double> belowToAbove;  // per round

void Mode6Rounds(benchmark::State& state) {
    benchScene->drawMode = DrawReflectionRefraction;
    benchScene->gridDivision = side;
    for (int i = 0; i < warmFrames; ++i) {
        timedFrame(eyeAbove);
        timedFrame(eyeBelow);
    }
    belowToAbove.clear();
    bool belowFirst = false;
    for (auto _ : state) {
        double above = 0.0, below = 0.0;
        if (belowFirst) {
            below = timedFrame(eyeBelow);
            above = timedFrame(eyeAbove);
        } else {
            above = timedFrame(eyeAbove);
            below = timedFrame(eyeBelow);
        }
        belowFirst = !belowFirst;
        state.SetIterationTime(above + below);
        belowToAbove.push_back(below / above);
    }
}

// Mode 6's per-vertex work alone on the scene's surface: the ray and the weight of every point.
void AttributePass(benchmark::State& state, Vector3 eye) {
    benchScene->gridDivision = side;
    for (int i = 0; i < warmFrames; ++i) timedFrame(eyeAbove);  // the grid change happens here
    const WaterSurface& water = benchScene->water;
    for (auto _ : state) {
        const RefractionSetup refraction(1.33f, RefractionMedium, water.sizeX, water.sizeZ);
        const FresnelSetup fresnel(1.33f, FresnelPower5, 0.5f);
        benchmark::DoNotOptimize(computeSurfaceAttributes(water, eye, SurfaceCoord::Ray, refraction, &fresnel));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * water.columns * water.rows);
}

}  // namespace

int main(int argc, char** argv) {
    bench::HeadlessRun run(argc, argv, frameWidth, frameHeight);
    if (!run.scene) return 2;
    benchScene = run.scene;
    benchmark::RegisterBenchmark("Mode6Rounds/500", Mode6Rounds)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(rounds);
    benchmark::RegisterBenchmark("AttributePass/above/500", AttributePass, eyeAbove)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("AttributePass/below/500", AttributePass, eyeBelow)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    int status = bench::runBenchmarks(run.count, run.arguments.data(), {
        {"Attribute pass below / above at 500", "AttributePass/below/500", "AttributePass/above/500", 0.0},
    });
    if (!belowToAbove.empty()) {
        bench::printSpreadHeader("Per round at 500");
        const bool met = bench::printSpread("Frame mode 6 below / above at 500", bench::spreadOf(belowToAbove), 1.10);
        if (status == 0 && !met) status = 1;
    }
    return status;
}
