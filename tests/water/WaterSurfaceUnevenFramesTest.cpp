// Real frame times are uneven: a 60 Hz display that misses every other frame, a loaded
// machine, a fast one with frames of a few milliseconds, a software driver at 12 to 25 frames
// a second, a stalled machine. The water must stay bounded and finite through any of them, on
// the pattern's own grid and on the finest, 500 points a side, which takes five times the
// sub-steps a second of the start grid and the whole budget of a frame sooner. Each pattern
// runs what the scene does from its start: the start drop, the rain's pause, then per frame
// rain and one step, at the start damping.
#include "water/RainRandom.h"
#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

TEST(WaterSurfaceUnevenFrames, HeightsStayBoundedAndFinite) {
    struct Pattern {
        const char* what;
        int grid;
        float speed;
        float seconds;
        std::function<float(int frame, std::mt19937& random)> frameTime;
    };
    const auto alternating = [](float a, float b) {
        return [a, b](int frame, std::mt19937&) { return frame % 2 == 0 ? a : b; };
    };
    const auto between = [](float shortest, float longest) {
        return [shortest, longest](int, std::mt19937& random) {
            return std::uniform_real_distribution<float>(shortest, longest)(random);
        };
    };
    // On the grid of 500 each pattern runs for a few seconds: each of its seconds costs five
    // hundred times a second of the 100 grid (25 times the points, 5 times the sub-steps),
    // and a sub-step that pumped the shortest waves would overflow them within a few hundred.
    const Pattern patterns[] = {
        {"alternating 1/60 and 1/30 s", 100, 0.3f, 60.0f, alternating(1.0f / 60.0f, 1.0f / 30.0f)},
        {"random 2 to 40 ms", 100, 0.3f, 60.0f, between(0.002f, 0.040f)},
        {"alternating 2 and 12 ms at speed 1", 100, 1.0f, 60.0f, alternating(0.002f, 0.012f)},
        {"random 2 to 40 ms at speed 1, grid 50", 50, 1.0f, 60.0f, between(0.002f, 0.040f)},
        {"random 1 to 200 ms, grid 10", 10, 0.3f, 60.0f, between(0.001f, 0.2f)},
        {"10 Hz at speed 1: the whole budget every frame", 100, 1.0f, 60.0f, alternating(0.1f, 0.1f)},
        {"random 1 to 500 ms at speed 1", 100, 1.0f, 60.0f, between(0.001f, 0.5f)},
        {"random 40 to 80 ms", 100, 0.3f, 60.0f, between(0.04f, 0.08f)},
    };
    const float startAmplitude = 1.0f, rainAmplitude = 0.85f;  // the scene's start values
    // Rings from several drops overlap and focus: up to 1.5 times the largest drop is seen.
    const float bound = 3.0f * std::max(startAmplitude, rainAmplitude);
    const std::uint32_t savedSeed = rainRandom.seed;
    constexpr int finest = 500;
    constexpr float secondsOnTheFinest = 3.0f;
    for (const Pattern& p : patterns) {
        for (const int grid : {p.grid, finest}) {
            // On the finest grid the rain starts at once, to fall within its seconds.
            const bool onTheFinest = grid == finest;
            const float seconds = onTheFinest ? secondsOnTheFinest : p.seconds;
            const auto where = [&] { return ::testing::Message() << p.what << " on grid " << grid; };
            std::mt19937 random(2024);
            rainRandom.seed = 1;
            WaterSurface water;
            water.setup(grid, grid, 10.0f, 10.0f);
            water.speed = p.speed;
            water.addDrop(Vector3(0.0f, startAmplitude, 0.0f), 1.0f);
            water.rainTimer = onTheFinest ? 0.0f : -4.0f;
            float time = 0.0f, largest = 0.0f, outside = 0.0f;
            bool bounded = true;
            for (int frame = 0; bounded && time < seconds; ++frame) {
                const float dt = p.frameTime(frame, random);
                time += dt;
                water.rain(dt, 1.0f, rainAmplitude, 1.0f);
                water.step(dt);
                for (const Vector3& point : water.positions) {
                    if (bounded && !(std::fabs(point.y) <= bound)) {  // NaN fails too
                        bounded = false;
                        outside = point.y;
                    }
                    largest = std::max(largest, std::fabs(point.y));
                }
            }
            EXPECT_TRUE(bounded) << where() << ": height " << outside << " after " << time << " s";
            bool finiteNormals = true;
            for (const Vector3& n : water.normals) {
                finiteNormals = finiteNormals && std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z);
            }
            EXPECT_TRUE(finiteNormals) << where();
            EXPECT_GT(largest, 0.1f * startAmplitude) << where() << ": the water moved";
            EXPECT_NE(rainRandom.seed, 1u) << where() << ": it rained";
        }
    }
    rainRandom.seed = savedSeed;
}

}  // namespace
