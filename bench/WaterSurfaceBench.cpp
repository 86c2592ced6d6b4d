// Water simulation speed: one 60 Hz frame (its sub-steps and the drawn state) at 100, 250 and
// 500 points per side beside one streaming copy of as many bytes as the surface's arrays hold
// (the memory floor a frame cannot beat); a second of water takes as many sub-steps per cell
// crossed at every grid, so the 60 Hz frame takes one sub-step at 100, two or three at 250
// and five at 500. At 500 also a frame at 30 Hz (ten sub-steps), frames at 10 Hz at the start
// speed (30) and at the fastest speed (the budget of 32, where the water slows down) against
// the 0.1 s such a frame lasts, and one drop (near the centre, in a corner). Prints the
// frame/copy ratio per size from the cases' medians and the share of a 10 Hz frame the water
// takes; at 500 x 500, the largest grid the scene offers, also from rounds of one frame and
// one copy in turn, as quartiles of the per-round ratios, whose lower quartile has the target
// (the machine's load slows single frames or copies, not three rounds in four).
#include "harness/BenchRatios.h"
#include "water/WaterSurface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr float frameTime = 1.0f / 60.0f;  // one frame at 60 Hz: at speed 0.3 five sub-steps at 500
constexpr int stepsPerDrop = 64;           // keeps waves up without denormal heights

// Bytes of the drawn positions and normals (Vector3) and of the two sub-steps' heights, the
// velocities and the forces (float).
std::size_t surfaceBytes(int side) {
    const std::size_t points = static_cast<std::size_t>(side) * side;
    return points * (2 * sizeof(Vector3) + 4 * sizeof(float));
}

void stepFrames(benchmark::State& state, float dt, float speed = 0.3f) {
    const int side = static_cast<int>(state.range(0));
    WaterSurface water;
    water.setup(side, side, 10.0f, 10.0f);
    water.speed = speed;
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    int steps = 0;
    for (auto _ : state) {
        water.step(dt);
        // Damping shrinks the heights by 4 % a 60 Hz frame; a fresh drop now and then keeps them
        // in the range the program sees instead of sinking into denormals.
        if (++steps == stepsPerDrop) {
            state.PauseTiming();
            water.addDrop(Vector3(1.0f, 0.5f, -1.0f), 1.0f);
            steps = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(water.normals.data());
    state.SetItemsProcessed(state.iterations() * side * side);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(surfaceBytes(side)));
}

void WaterStep(benchmark::State& state) { stepFrames(state, frameTime); }

// Twice the sub-steps of a 60 Hz frame, then the drawn state.
void WaterFrame30Hz(benchmark::State& state) { stepFrames(state, 2.0f * frameTime); }

// A frame of a software driver at 500 x 500: 0.1 s, 30 sub-steps at the start speed, the
// budget of 32 at the menu's fastest speed of 1 (which would ask for 101).
void WaterFrame10Hz(benchmark::State& state) { stepFrames(state, 0.1f); }
void WaterFrame10HzFastest(benchmark::State& state) { stepFrames(state, 0.1f, 1.0f); }

// The time such a frame lasts, as a case of its own so that the harness can take the ratio.
void FrameOf10Hz(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(0.1);
}

void StreamingCopy(benchmark::State& state) {
    const std::size_t bytes = surfaceBytes(static_cast<int>(state.range(0)));
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// One drop at (x, z); items are the grid's points, visited or not.
void dropAt(benchmark::State& state, float x, float z) {
    const int side = static_cast<int>(state.range(0));
    WaterSurface water;
    water.setup(side, side, 10.0f, 10.0f);
    float amplitude = 0.5f;
    for (auto _ : state) {
        water.addDrop(Vector3(x, amplitude, z), 1.0f);
        amplitude = -amplitude;  // up and down again: the heights stay bounded
    }
    benchmark::DoNotOptimize(water.positions.data());
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Near the centre the drop's reach covers half the pool; in a corner, an eighth.
void AddDrop(benchmark::State& state) { dropAt(state, 0.5f, -0.5f); }
void AddDropInCorner(benchmark::State& state) { dropAt(state, 4.8f, 4.8f); }

constexpr int stepCopyRounds = 1000;  // rounds at 500: about a second, quartiles settled
std::vector<double> stepCopyRatios;    // per round, step / copy

// One step and one copy of the same bytes at 500 a round, the order swapped every round.
void StepCopyRounds(benchmark::State& state) {
    constexpr int side = 500;
    WaterSurface water;
    water.setup(side, side, 10.0f, 10.0f);
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    const std::size_t bytes = surfaceBytes(side);
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    stepCopyRatios.clear();
    bool copyFirst = false;
    int steps = 0;
    for (auto _ : state) {
        double step = 0.0, copy = 0.0;
        for (int half = 0; half < 2; ++half) {
            const Clock::time_point start = Clock::now();
            if ((half == 0) == copyFirst) {
                std::memcpy(to.data(), from.data(), bytes);
                benchmark::ClobberMemory();
                copy = since(start);
            } else {
                water.step(frameTime);
                step = since(start);
            }
        }
        copyFirst = !copyFirst;
        state.SetIterationTime(step + copy);
        stepCopyRatios.push_back(step / copy);
        // As in stepFrames, outside the timed halves.
        if (++steps == stepsPerDrop) {
            water.addDrop(Vector3(1.0f, 0.5f, -1.0f), 1.0f);
            steps = 0;
        }
    }
    benchmark::DoNotOptimize(water.normals.data());
}

// Step and copy of one size run back to back, each repeated, so that both medians come from
// the same stretch of the run.
void registerCases() {
    for (int side : {100, 250, 500}) {
        benchmark::RegisterBenchmark("WaterStep", WaterStep)
            ->Arg(side)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("StreamingCopy", StreamingCopy)
            ->Arg(side)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("StepCopyRounds/500", StepCopyRounds)
        ->Iterations(stepCopyRounds)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("WaterFrame30Hz", WaterFrame30Hz)->Arg(500)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("WaterFrame10Hz", WaterFrame10Hz)->Arg(500)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("WaterFrame10HzFastest", WaterFrame10HzFastest)
        ->Arg(500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FrameOf10Hz", FrameOf10Hz)
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("AddDrop", AddDrop)->Arg(500)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("AddDropInCorner", AddDropInCorner)->Arg(500)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    registerCases();
    int status = bench::runBenchmarks(argc, argv, {
        {"WaterStep / StreamingCopy at 100", "WaterStep/100", "StreamingCopy/100", 0.0},
        {"WaterStep / StreamingCopy at 250", "WaterStep/250", "StreamingCopy/250", 0.0},
        {"WaterStep / StreamingCopy at 500", "WaterStep/500", "StreamingCopy/500", 0.0},
        {"10 Hz frame's water / frame, speed 0.3", "WaterFrame10Hz/500", "FrameOf10Hz", 0.0},
        {"10 Hz frame's water / frame, speed 1", "WaterFrame10HzFastest/500", "FrameOf10Hz", 0.2},
        {"A 30 Hz frame's water at 500", "WaterFrame30Hz/500", nullptr, 0.0},
        {"One drop at 500, near the centre", "AddDrop/500", nullptr, 0.0},
        {"One drop at 500, in a corner", "AddDropInCorner/500", nullptr, 0.0},
    });
    if (!stepCopyRatios.empty()) {
        bench::printSpreadHeader("Per round at 500");
        if (!bench::printSpread("WaterStep / StreamingCopy at 500", bench::spreadOf(stepCopyRatios), 5.0) &&
            status == 0) {
            status = 1;
        }
    }
    return status;
}
