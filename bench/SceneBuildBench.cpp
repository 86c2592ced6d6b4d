// Scene builds: what the user waits for at start and at every F4, through the fake platform
// seam in the headless GL context (llvmpipe), 800 x 600, with the real data/ pictures and the
// drawing benchmarks' settings (trilinear filtering). Two cases, each in rounds:
//   - SceneBuild: a Scene constructed in the shell's window, which is already there (the
//     pictures read, the environment maps generated and uploaded, the walls, the lit floor's
//     picture, the font and the menus), then destroyed untimed;
//   - F4Switch: the shell's F4 pass, the scene and the window destroyed and both built again
//     (window and full screen in turn, as pressing F4 again and again does).
// Each round also decodes the six pool pictures once each at full size: the yardstick, a fixed
// piece of the processor's work that the build does not change, so that a build is given as
// so many decodes of the six, a figure that does not drift with the machine. The target is on
// processor time, every thread of the process counted (the software driver makes the mipmaps
// on its own threads): the wall time of a build that waits on those threads swings with the
// machine's load far more than the work does, so it is printed beside it for information. The
// rounds give the spread of the per-round figures; the target holds on their lower quartile:
// the build at most 0.8 of what it cost before each picture was read once per build (the lower
// quartile measured then, in the constants below).
#include "harness/BenchRatios.h"
#include "harness/HeadlessScene.h"

#include "app/Shell.h"
#include "image/JpegReader.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int frameWidth = 800, frameHeight = 600;
constexpr int rounds = 40;

// Before each picture was read once per build (31 decodes a build, two sphere maps): the lower
// quartiles of the per-round processor-time figures, in decodes of the six, on this machine
// while it was otherwise quiet (load average 4 on 15 cores; under a load of 30 to 60 they
// came out lower, 35 to 41 for the build), and the share of the build's allowed now. The F4
// switch also makes a new context, whose cost is the driver's: it is measured beside its old
// figure, without a target.
constexpr double buildBefore = 44.5, switchBefore = 57.7, targetShare = 0.8;

const char* const faceFiles[6] = {"right.jpg", "left.jpg", "top.jpg", "bottom.jpg", "back.jpg", "front.jpg"};

// Wall seconds and processor seconds (every thread of the process, the driver's rasterising
// threads too) of one piece of work.
struct Took {
    double wall = 0.0, processor = 0.0;
};

class Stopwatch {
public:
    Stopwatch() : wall(std::chrono::steady_clock::now()), processor(processorSeconds()) {}
    Took took() const {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
                processorSeconds() - processor};
    }

private:
    static double processorSeconds() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
    }
    std::chrono::steady_clock::time_point wall;
    double processor;
};

// The yardstick: the six pictures decoded once each; nothing measured when one fails.
bool decodeSix(Took& took) {
    const Stopwatch watch;
    for (const char* name : faceFiles) {
        Image picture = readJpeg((std::string("data/bazen/") + name).c_str());
        if (!picture.pixels) return false;
        benchmark::DoNotOptimize(picture.pixels);
        releasePixels(picture);
    }
    took = watch.took();
    return true;
}

// One scene build in the shell's window (its destruction untimed).
bool buildOnce(Took& took) {
    const Stopwatch watch;
    Scene* built = new Scene();
    took = watch.took();
    const bool failed = sceneBuildFailed;
    delete built;
    return !failed;
}

// One F4 pass as the main loop runs it.
bool switchOnce(Took& took) {
    const Stopwatch watch;
    delete scene;
    scene = nullptr;
    destroyGlWindow();
    const bool built = createGlWindow("Lumora", frameWidth, frameHeight, 32, !fullscreen);
    took = watch.took();
    return built;
}

// Per round, in decodes of the six: by processor time and by wall time.
struct Figures {
    std::vector<double> processor, wall;
};
Figures buildFigures, switchFigures;

// Rounds of the timed step and the yardstick, the order flipping every round, so that the
// machine's load at each moment weighs on both alike. The round's time is the step's.
void Rounds(benchmark::State& state, bool (*step)(Took&), Figures* figures) {
    *figures = Figures();
    bool stepFirst = true;
    for (auto _ : state) {
        Took work, yardstick;
        const bool measured = stepFirst ? step(work) && decodeSix(yardstick) : decodeSix(yardstick) && step(work);
        stepFirst = !stepFirst;
        if (!measured || yardstick.wall <= 0.0 || yardstick.processor <= 0.0) {
            state.SkipWithError("a build or a decode failed");
            break;
        }
        state.SetIterationTime(work.wall);
        figures->processor.push_back(work.processor / yardstick.processor);
        figures->wall.push_back(work.wall / yardstick.wall);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments = bench::withRandomInterleaving(argc, argv);
    DataFolder folder;
    if (!folder.ok()) return 2;
    folder.writeSettings(bench::benchSettings);
    fake::reset();
    resetShellState();
    screenWidth = frameWidth;
    screenHeight = frameHeight;
    // The shell's own window and scene: SceneBuild builds its scenes beside it, F4Switch
    // rebuilds both.
    if (!createGlWindow("Lumora", frameWidth, frameHeight, 32, false)) {
        std::fprintf(stderr, "no headless OpenGL context, or the scene could not be built\n");
        return 2;
    }
    benchmark::RegisterBenchmark("SceneBuild", Rounds, buildOnce, &buildFigures)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(rounds);
    benchmark::RegisterBenchmark("F4Switch", Rounds, switchOnce, &switchFigures)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(rounds);
    int status = bench::runBenchmarks(static_cast<int>(arguments.size()), arguments.data(), {});
    bench::printSpreadHeader("Per round, in decodes of the six pictures");
    bool met = true;
    if (!buildFigures.processor.empty()) {
        met = bench::printSpread("Scene build, processor time", bench::spreadOf(buildFigures.processor),
                                 targetShare * buildBefore) && met;
        bench::printSpread("Scene build, wall time", bench::spreadOf(buildFigures.wall), 0.0);
    }
    if (!switchFigures.processor.empty()) {
        bench::printSpread("F4 switch, processor time", bench::spreadOf(switchFigures.processor), 0.0);
        bench::printSpread("F4 switch, wall time", bench::spreadOf(switchFigures.wall), 0.0);
    }
    std::printf("before each picture was read once (processor time, lower quartiles): the build %.1f, "
                "the F4 switch %.1f\n",
                buildBefore, switchBefore);
    if (!buildFigures.processor.empty() && !switchFigures.processor.empty()) {
        std::printf("now / before (lower quartiles): the build %.2f (target at most %.2f), the F4 switch %.2f\n",
                    bench::spreadOf(buildFigures.processor).lower / buildBefore, targetShare,
                    bench::spreadOf(switchFigures.processor).lower / switchBefore);
    }
    if (status == 0 && !met) status = 1;
    delete scene;
    scene = nullptr;
    destroyGlWindow();
    fake::reset();
    return status;
}
