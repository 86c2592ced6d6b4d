// Refraction rays per vertex: the cost of one refractedRayCoord, with the ray from the eye to
// the vertex, at each quality over a rippled 500 x 500 surface seen from the scene's start
// pose. The per-call constants (RefractionSetup) are built once per pass, as the drawing does.
// Beside each, the pass the drawing modes actually run: computeSurfaceAttributes over the whole
// grid, ray and Fresnel weight of every point (mode 6's cube-map work).
#include "harness/BenchRatios.h"
#include "render/RefractionRays.h"
#include "render/SurfaceAttributes.h"
#include "water/WaterSurface.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int side = 500;
const Vector3 eye(0.0f, 7.3f, 9.1f);  // the scene's start pose
constexpr float relativeIndex = 1.33f;  // the scene's start refraction index

void RefractedRayCoord(benchmark::State& state, int quality) {
    WaterSurface water;
    water.setup(side, side, 10.0f, 10.0f);
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    for (int i = 0; i < 30; ++i) water.step(1.0f / 60.0f);
    std::vector<Vector3> coords(water.positions.size());
    for (auto _ : state) {
        const RefractionSetup setup(relativeIndex, quality, water.sizeX, water.sizeZ);
        for (std::size_t i = 0; i < water.positions.size(); ++i) {
            const Vector3& p = water.positions[i];
            coords[i] = refractedRayCoord(p, normalize(p - eye), water.normals[i], setup);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(coords.data());
    state.SetItemsProcessed(state.iterations() * side * side);
    // Seconds per vertex: the per-vertex rate inverted.
    state.counters["per_vertex"] = benchmark::Counter(
        static_cast<double>(side) * side,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SurfaceAttributePass(benchmark::State& state, int quality) {
    WaterSurface water;
    water.setup(side, side, 10.0f, 10.0f);
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    for (int i = 0; i < 30; ++i) water.step(1.0f / 60.0f);
    for (auto _ : state) {
        const RefractionSetup refraction(relativeIndex, quality, water.sizeX, water.sizeZ);
        const FresnelSetup fresnel(relativeIndex, FresnelPower5, 0.5f);
        benchmark::DoNotOptimize(
            computeSurfaceAttributes(water, eye, SurfaceCoord::Ray, refraction, &fresnel));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.counters["per_vertex"] = benchmark::Counter(
        static_cast<double>(side) * side,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(SurfaceAttributePass, Low, RefractionLow)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SurfaceAttributePass, Medium, RefractionMedium)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SurfaceAttributePass, High, RefractionHigh)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RefractedRayCoord, Low, RefractionLow)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RefractedRayCoord, Medium, RefractionMedium)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RefractedRayCoord, High, RefractionHigh)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, {
        {"Attribute pass at 500, Low", "SurfaceAttributePass/Low", nullptr, 0.0},
        {"Attribute pass at 500, Medium", "SurfaceAttributePass/Medium", nullptr, 0.0},
        {"Attribute pass at 500, High", "SurfaceAttributePass/High", nullptr, 0.0},
    });
}
