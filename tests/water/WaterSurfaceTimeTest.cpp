// The water in real time: the drawn surface is the water at each frame's own time, between the
// last two sub-steps, so it moves in every frame whatever the frame rate, and a second of
// frames moves the rings as far at 10 frames a second as at 500. Drops and a reset show in the
// frame in which they happen.
#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The mean distance of the drawn wave (squared heights) from the centre: how far the rings of
// a drop at the centre have travelled.
double ringRadius(const WaterSurface& w) {
    double energy = 0.0, weighted = 0.0;
    for (const Vector3& p : w.positions) {
        const double e = static_cast<double>(p.y) * p.y;
        energy += e;
        weighted += e * std::sqrt(static_cast<double>(p.x) * p.x + static_cast<double>(p.z) * p.z);
    }
    return weighted / energy;
}

// The start drop on the start grid, at the given speed and the start damping.
WaterSurface startWater(float speed) {
    WaterSurface water;
    water.setup(100, 100, 10.0f, 10.0f);
    water.speed = speed;
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    return water;
}

// How far the rings travel from `from` to `to` seconds at a steady frame rate.
double travel(float speed, float rate, float from, float to) {
    WaterSurface water = startWater(speed);
    int frames = 0;
    const auto runUntil = [&](float seconds) {
        const int last = static_cast<int>(std::lround(seconds * rate));
        for (; frames < last; ++frames) water.step(1.0f / rate);
    };
    runUntil(from);
    const double start = ringRadius(water);
    runUntil(to);
    return ringRadius(water) - start;
}

// A simulated second moves the rings as far at every frame rate from 10 up as at 60: at the
// start speed (1.4 units in the half second measured), and at the fastest speed at 10 frames
// a second, where a frame takes its whole budget of sub-steps. The times measured at are
// whole frames at every rate. Measured: within 0.1 %. Frames that took at most two sub-steps
// moved them 57 % as far at 20 frames a second and 16 % at 10.
TEST(WaterSurfaceTime, RingsTravelAsFarPerSecondAtEveryFrameRate) {
    struct Case {
        float speed, from, to;
        std::vector<float> rates;
    };
    const Case cases[] = {
        {0.3f, 0.5f, 1.0f, {10.0f, 20.0f, 30.0f, 144.0f, 500.0f}},
        {1.0f, 0.0f, 0.5f, {10.0f, 20.0f, 144.0f, 500.0f}},
    };
    for (const Case& k : cases) {
        const double atSixty = travel(k.speed, 60.0f, k.from, k.to);
        ASSERT_GT(atSixty, 0.5) << "speed " << k.speed << ": the rings travel at 60 Hz";
        for (float rate : k.rates) {
            EXPECT_NEAR(travel(k.speed, rate, k.from, k.to) / atSixty, 1.0, 0.03)
                << "speed " << k.speed << " at " << rate << " frames a second";
        }
    }
}

// At a low speed a sub-step falls only every few frames, yet every frame draws the water a
// little farther on: no two consecutive frames show the same surface (the rings of one drop,
// no damping), at 60, 144 and 500 frames a second and at a frame time that jitters. The
// drawn water runs one sub-step behind the simulated: still water with a fresh drop starts
// moving one sub-step after it fell (1/6 s at this speed), so the frames are compared once
// the rings move.
TEST(WaterSurfaceTime, DrawnSurfaceMovesInEveryFrameAtLowSpeed) {
    struct Case {
        const char* what;
        float shortest, longest;
    };
    const Case cases[] = {
        {"60 Hz", 1.0f / 60.0f, 1.0f / 60.0f},
        {"144 Hz", 1.0f / 144.0f, 1.0f / 144.0f},
        {"500 Hz", 0.002f, 0.002f},
        {"4 to 12 ms", 0.004f, 0.012f},
    };
    std::mt19937 random(99);
    for (const Case& k : cases) {
        WaterSurface water = startWater(0.03f);
        water.damping = 0.0f;
        std::uniform_real_distribution<float> frameTime(k.shortest, k.longest);
        for (float time = 0.0f; time < 0.25f; time += 0.01f) water.step(0.01f);
        std::vector<Vector3> before = water.positions;
        int unchanged = 0;
        for (int frame = 0; frame < 300; ++frame) {
            water.step(frameTime(random));
            if (std::equal(before.begin(), before.end(), water.positions.begin())) ++unchanged;
            before = water.positions;
        }
        EXPECT_EQ(unchanged, 0) << k.what << ": frames that repeat the previous surface";
    }
}

// After every frame, however many sub-steps it took, the drawn heights lie the carried
// fraction of a sub-step past the previous sub-step, and the normals are those of the drawn
// heights.
TEST(WaterSurfaceTime, DrawnStateLiesBetweenTheLastTwoSubSteps) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> frameTime(0.001f, 0.2f);
    WaterSurface water = startWater(1.0f);
    water.setup(37, 23, 10.0f, 10.0f);
    water.addDrop(Vector3(1.0f, 1.0f, -0.5f), 1.0f);
    for (int frame = 0; frame < 100; ++frame) {
        water.step(frameTime(random));
        const float fraction = water.carriedTime / water.subStepFactor;
        ASSERT_GE(fraction, 0.0f);
        ASSERT_LT(fraction, 1.0f);
        for (std::size_t i = 0; i < water.positions.size(); ++i) {
            const float previous = water.previousHeights[i], latest = water.heights[i];
            ASSERT_NEAR(water.positions[i].y, previous + fraction * (latest - previous), 1e-6f)
                << "frame " << frame << ", point " << i;
        }
        const std::vector<Vector3> normals = water.normals;
        water.computeNormals();
        ASSERT_EQ(normals, water.normals) << "frame " << frame;
    }
}

// A drop and a reset show whole in the frame in which they happen, whether the frame takes a
// sub-step or not: the drawn heights gain the drop's heights in full (against the same water
// without it; where the frame takes a sub-step, its peak has begun to fall, 0.07 of 0.61),
// not the carried fraction of them; after a reset every drawn height is 0.
TEST(WaterSurfaceTime, DropsAndResetShowInTheirFrame) {
    for (float dt : {0.001f, 1.0f / 60.0f}) {
        WaterSurface water = startWater(0.3f), without;
        water.damping = 0.0f;
        for (int frame = 0; frame < 7; ++frame) water.step(0.011f);  // a fraction is carried
        without = water;
        const Vector3 drop(2.0f, 0.7f, -1.0f);
        water.addDrop(drop, 1.0f);
        WaterSurface dropAlone;
        dropAlone.setup(100, 100, 10.0f, 10.0f);
        dropAlone.addDrop(drop, 1.0f);
        water.step(dt);
        without.step(dt);
        const int centre = water.index(40, 70);  // near (2, -1)
        EXPECT_NEAR(water.positions[centre].y - without.positions[centre].y,
                    dropAlone.positions[centre].y, dt < 0.01f ? 1e-6f : 0.12f)
            << "frame of " << dt << " s";

        water.reset();
        water.step(dt);
        for (const Vector3& p : water.positions) ASSERT_EQ(p.y, 0.0f) << "frame of " << dt << " s";
    }
}

}  // namespace
