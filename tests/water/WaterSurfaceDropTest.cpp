#include "water/RainRandom.h"
#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// An 11 x 11 grid over 10 x 10 units: points every unit, one exactly at the centre.
struct OddGrid : ::testing::Test {
    void SetUp() override { water.setup(11, 11, 10.0f, 10.0f); }
    float heightAt(int r, int c) const { return water.positions[water.index(r, c)].y; }
    WaterSurface water;
};

// Runs a test body from a known generator state and puts the process-wide state back, so
// the order of tests does not matter.
struct FreshGenerator : ::testing::Test {
    void SetUp() override {
        saved = rainRandom.seed;
        rainRandom.seed = 1;
    }
    void TearDown() override { rainRandom.seed = saved; }
    std::uint32_t saved = 0;
};

TEST_F(OddGrid, DropShapeAtCentreAndOnBoundary) {
    struct Case {
        Vector3 centre;
        float wavelength;
        int r, c;
        float expected;
    };
    const Case cases[] = {
        {{0.0f, 1.0f, 0.0f}, 1.0f, 5, 5, 1.0f},                       // centre: the full amplitude
        {{0.5f, 1.0f, 0.0f}, 1.0f, 5, 5, std::exp(-0.25f) * -1.0f},   // half a wavelength: trough
        {{0.0f, 1.0f, 0.0f}, 1.0f, 5, 6, std::exp(-1.0f)},            // one wavelength: crest
        {{0.0f, 2.0f, 0.0f}, 4.0f, 5, 6, 0.0f},                      // a quarter wavelength: node
        {{0.0f, 2.0f, 0.0f}, 2.0f, 5, 6, -2.0f * std::exp(-1.0f)},    // half a wavelength: trough
        {{-5.0f, 0.5f, -5.0f}, 1.0f, 0, 0, 0.5f},                     // on the corner point
        {{-5.0f, 0.5f, -5.0f}, 1.0f, 1, 0, 0.5f * std::exp(-1.0f)},   // its interior neighbour
        {{0.0f, 1.0f, 0.0f}, 1.0f, 0, 5, std::exp(-25.0f)},           // far away: almost nothing
    };
    for (const Case& k : cases) {
        water.reset();
        water.addDrop(k.centre, k.wavelength);
        EXPECT_NEAR(heightAt(k.r, k.c), k.expected, 1e-6f)
            << "drop (" << k.centre.x << ", " << k.centre.z << ") at (" << k.r << ", " << k.c << ")";
    }
    water.reset();
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    EXPECT_EQ(heightAt(5, 5), 1.0f);  // exactly, not nearly
    EXPECT_NEAR(std::exp(-0.25f) * -1.0f, -0.7788f, 1e-4f);
}

// The drop as it reads, summed over every point of the grid.
void fullSumDrop(WaterSurface& w, const Vector3& centre, float wavelength) {
    const float k = 6.2831855f / wavelength;
    for (Vector3& p : w.positions) {
        const float dx = centre.x - p.x, dz = centre.z - p.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        p.y += centre.y * std::exp(-d * d) * std::cos(k * d);
    }
}

// A drop visits only the points within its reach, where exp(-d^2) is above 1e-7: every
// height stays within 1e-6 of the amplitude of the full sum, wherever the drop falls, whatever
// its wavelength (which sets the rings, not the reach) and the grid; points well past the
// reach (two columns of slack for the edge of the disc) keep their heights to the bit.
TEST(WaterSurfaceDropReach, HeightsAsTheFullSum) {
    struct Case {
        const char* what;
        int columns, rows;
        float sizeX, sizeZ;
        Vector3 centre;
        float wavelength;
    };
    const Case cases[] = {
        {"centre", 100, 100, 10.0f, 10.0f, {0.0f, 1.0f, 0.0f}, 1.0f},
        {"centre, grid 500, short waves", 500, 500, 10.0f, 10.0f, {0.013f, 0.85f, -0.02f}, 0.05f},
        {"near an edge", 100, 100, 10.0f, 10.0f, {4.7f, 2.0f, 0.4f}, 1.0f},
        {"on a corner, long waves", 250, 250, 10.0f, 10.0f, {-5.0f, 1.0f, -5.0f}, 10.0f},
        {"near a corner, the shortest waves", 120, 120, 10.0f, 10.0f, {4.9f, -3.0f, -4.8f}, 0.01f},
        {"off the grid, reaching in", 100, 100, 10.0f, 10.0f, {7.5f, 1.0f, 1.0f}, 2.0f},
        {"far off the grid", 50, 50, 10.0f, 10.0f, {30.0f, 1.0f, -30.0f}, 1.0f},
        {"coarse grid", 10, 10, 10.0f, 10.0f, {0.3f, 5.0f, 0.2f}, 1.0f},
        {"rectangle, uneven spacing", 37, 23, 10.0f, 6.0f, {-2.0f, 1.5f, 2.9f}, 0.7f},
        {"grid narrower than the reach", 11, 200, 1.0f, 10.0f, {0.2f, 1.0f, 0.0f}, 0.5f},
    };
    std::mt19937 random(99);
    std::uniform_real_distribution<float> height(-1.0f, 1.0f);
    for (const Case& k : cases) {
        WaterSurface water;
        water.setup(k.columns, k.rows, k.sizeX, k.sizeZ);
        for (Vector3& p : water.positions) p.y = height(random);
        WaterSurface before = water, full = water;
        water.addDrop(k.centre, k.wavelength);
        fullSumDrop(full, k.centre, k.wavelength);
        const float tolerance = 1e-6f * std::fabs(k.centre.y);
        const double untouched = WaterSurface::dropReach + 2.0 * k.sizeX / (k.columns - 1) + 1e-3;
        for (std::size_t i = 0; i < water.positions.size(); ++i) {
            const Vector3& p = water.positions[i];
            ASSERT_NEAR(p.y, full.positions[i].y, tolerance) << k.what << ", point " << i;
            const double distance = std::hypot(static_cast<double>(k.centre.x) - p.x, static_cast<double>(k.centre.z) - p.z);
            if (distance > untouched) {
                ASSERT_EQ(p.y, before.positions[i].y) << k.what << ", point " << i;
            }
        }
    }
    // The reach is where the Gaussian falls to 1e-7.
    EXPECT_NEAR(std::exp(-WaterSurface::dropReach * WaterSurface::dropReach), 1e-7, 1e-12);
}

// A drop adds to what is there and leaves the velocities for the step.
TEST_F(OddGrid, DropsAddUpAndLeaveVelocities) {
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    water.addDrop(Vector3(0.0f, -0.25f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(heightAt(5, 5), 0.75f);
    for (float v : water.velocities) EXPECT_EQ(v, 0.0f);
}

TEST_F(FreshGenerator, GeneratorSequenceFromSeedOne) {
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(rainRandom.next(), value);
    rainRandom.seed = 0x7FFFFFFFu;  // the wrap modulo 2^32 and the top bit are dropped
    EXPECT_EQ(rainRandom.next(), static_cast<int>(((0x7FFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFF));
}

// Surfaces never reseed the generator: rebuilt surfaces continue the same sequence.
TEST_F(FreshGenerator, SurfacesDoNotReseed) {
    EXPECT_EQ(rainRandom.next(), 41);
    WaterSurface water;
    water.setup(20, 20, 10.0f, 10.0f);
    water.reset();
    EXPECT_EQ(rainRandom.next(), 18467);
}

// The first raindrop from seed 1 lands where the first three numbers put it, and a second
// surface raining from the same generator state gets exactly the same drops.
TEST_F(FreshGenerator, RaindropsAreReproducible) {
    WaterSurface first;
    first.setup(11, 11, 10.0f, 10.0f);
    for (int i = 0; i < 40; ++i) first.rain(0.3f, 2.0f, 0.85f, 1.0f);

    WaterSurface expected;
    expected.setup(11, 11, 10.0f, 10.0f);
    const float u1 = 41.0f / 32767.0f, u2 = 18467.0f / 32767.0f, u3 = 6334.0f / 32767.0f;
    expected.addDrop(Vector3((u1 - 0.5f) * 10.0f, u3 * 0.85f, (u2 - 0.5f) * 10.0f), 1.0f);

    rainRandom.seed = 1;
    WaterSurface second;
    second.setup(11, 11, 10.0f, 10.0f);
    second.rain(0.3f, 2.0f, 0.85f, 1.0f);
    second.rain(0.3f, 2.0f, 0.85f, 1.0f);  // 0.6 > 0.5: the first drop
    for (std::size_t i = 0; i < expected.positions.size(); ++i) {
        ASSERT_EQ(second.positions[i].y, expected.positions[i].y) << "point " << i;
    }
    for (int i = 2; i < 40; ++i) second.rain(0.3f, 2.0f, 0.85f, 1.0f);
    for (std::size_t i = 0; i < first.positions.size(); ++i) {
        ASSERT_EQ(second.positions[i].y, first.positions[i].y) << "point " << i;
    }
}

TEST_F(OddGrid, RainTimerAndRate) {
    struct Case {
        const char* what;
        float rainTimer, dt, rate;
        int calls;
        int drops;
        float timerAfter;
    };
    const Case cases[] = {
        // Exactly the interval is not enough: the timer must exceed it.
        {"four quarter seconds at rate 1", 0.0f, 0.25f, 1.0f, 4, 0, 1.0f},
        {"five quarter seconds at rate 1", 0.0f, 0.25f, 1.0f, 5, 1, 0.0f},
        // The excess is dropped: 1.5 s falls one drop and restarts at 0, not at 0.5.
        {"one long frame", 0.0f, 1.5f, 1.0f, 1, 1, 0.0f},
        {"long frames, one drop each", 0.0f, 3.0f, 4.0f, 3, 3, 0.0f},
        {"rate 0 never rains", 0.0f, 100.0f, 0.0f, 50, 0, 5000.0f},
        // The start pause: 4 s plus one interval before the first drop.
        {"start pause, not yet", -4.0f, 0.5f, 1.0f, 10, 0, 1.0f},
        {"start pause, then a drop", -4.0f, 0.5f, 1.0f, 11, 1, 0.0f},
    };
    for (const Case& k : cases) {
        water.reset();
        water.rainTimer = k.rainTimer;
        int drops = 0;
        for (int i = 0; i < k.calls; ++i) {
            // A raindrop is the only thing that draws from the generator.
            const std::uint32_t seed = rainRandom.seed;
            water.rain(k.dt, k.rate, 1.0f, 1.0f);
            if (rainRandom.seed != seed) ++drops;
        }
        EXPECT_EQ(drops, k.drops) << k.what;
        EXPECT_FLOAT_EQ(water.rainTimer, k.timerAfter) << k.what;
    }
}

// At a steady 60 frames per second and rate 1, a drop falls every 60 or 61 frames.
TEST_F(OddGrid, SteadyFrameRateGivesEvenRain) {
    int lastDrop = 0, drops = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        const std::uint32_t seed = rainRandom.seed;
        water.rain(1.0f / 60.0f, 1.0f, 0.0f, 1.0f);  // amplitude 0: drops fall but change nothing
        if (rainRandom.seed != seed) {
            const int gap = frame - lastDrop;
            EXPECT_TRUE(gap == 60 || gap == 61) << "gap " << gap;
            lastDrop = frame;
            ++drops;
        }
    }
    EXPECT_GE(drops, 9);
    for (const Vector3& p : water.positions) EXPECT_EQ(p.y, 0.0f);
}

// Setup and reset restart the timer at 0 (the scene's start pause is not repeated).
TEST_F(OddGrid, SetupAndResetRestartTheTimer) {
    water.rainTimer = -4.0f;
    water.setup(12, 12, 10.0f, 10.0f);
    EXPECT_EQ(water.rainTimer, 0.0f);
    water.rainTimer = 0.7f;
    water.reset();
    EXPECT_EQ(water.rainTimer, 0.0f);
}

}  // namespace
