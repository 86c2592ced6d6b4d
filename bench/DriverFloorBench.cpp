// The OpenGL driver's own floor, for comparison with the whole frames: what the headless
// context (800 x 600, llvmpipe here) costs in time and memory for the surface's number of
// triangles with nothing of the program around it: no scene, no textures, no lighting, one
// colour. A grid of side x side points over most of the view goes out as the lit-triangle mode
// sends it, one GL_TRIANGLE_STRIP per pair of rows, after a clear; each frame ends with
// glFinish(). Each case also reports the process's peak resident memory after it (peak_MB); the
// cases run in order, 100 before 500, and the peak with the bare context is printed first.
// The flushed case hands the driver its work with glFlush every flushRows strips (about 32 000
// vertices at 500): llvmpipe then holds fewer binned triangles at a time, which shows what
// such flushing would save in memory and cost in time. It runs before the plain 500 case
// because the peak only ever grows.
#include "harness/BenchRatios.h"

#include "app/BenchmarkRun.h"
#include "support/GlContext.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int frameWidth = 800, frameHeight = 600;
constexpr int flushRows = 32;

// flushEvery > 0: glFlush after every flushEvery strips.
void drawBareGrid(int side, int flushEvery) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float step = 1.8f / static_cast<float>(side - 1);
    for (int r = 0; r + 1 < side; ++r) {
        const float y0 = -0.9f + step * static_cast<float>(r), y1 = y0 + step;
        glBegin(GL_TRIANGLE_STRIP);
        for (int c = 0; c < side; ++c) {
            const float x = -0.9f + step * static_cast<float>(c);
            glVertex3f(x, y0, 0.0f);
            glVertex3f(x, y1, 0.0f);
        }
        glEnd();
        if (flushEvery > 0 && (r + 1) % flushEvery == 0) glFlush();
    }
    glFinish();
}

void BareStrips(benchmark::State& state, int side, int flushEvery) {
    for (int i = 0; i < 3; ++i) drawBareGrid(side, flushEvery);
    for (auto _ : state) drawBareGrid(side, flushEvery);
    state.SetItemsProcessed(state.iterations());  // frames per second in the table
    state.counters["peak_MB"] = static_cast<double>(peakMemoryKilobytes()) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    GlContext context(frameWidth, frameHeight);
    if (!context.ok()) {
        std::fprintf(stderr, "no headless OpenGL context: %s\n", context.error().c_str());
        return 2;
    }
    glViewport(0, 0, frameWidth, frameHeight);
    glEnable(GL_DEPTH_TEST);
    glColor3f(0.2f, 0.5f, 0.8f);
    std::printf("peak memory with the bare context: %.1f MB\n", peakMemoryKilobytes() / 1024.0);
    const struct {
        const char* name;
        int side, flushEvery;
    } cases[] = {{"BareStrips/100", 100, 0}, {"BareStrips/500/flushed", 500, flushRows},
                 {"BareStrips/500", 500, 0}};
    for (const auto& c : cases) {
        benchmark::RegisterBenchmark(c.name, BareStrips, c.side, c.flushEvery)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return bench::runBenchmarks(argc, argv, {});
}
