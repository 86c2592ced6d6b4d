#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 10 x 10 points with the start grid's spacing (100 points over 10 units, 10 / 99 apart), so
// that time goes as on the start grid: a sub-step has the time factor 0.5 and the frame's
// factor is dt x speed x 100, to the bit.
constexpr float startSpacingPatch = 9.0f * (10.0f / 99.0f);

// A small surface at rest; damping 0 and speed chosen so that a step's factor is known.
struct SmallSurface : ::testing::Test {
    void SetUp() override {
        water.setup(10, 10, 10.0f, 10.0f);
        water.damping = 0.0f;
        water.speed = 0.3f;
    }
    WaterSurface water;
};

TEST(WaterSurfaceSetup, LaysOutGridCorners) {
    WaterSurface water;
    EXPECT_EQ(water.columns, 100);
    EXPECT_EQ(water.rows, 100);
    EXPECT_FLOAT_EQ(water.speed, 0.3f);
    EXPECT_FLOAT_EQ(water.damping, 1.0f);
    water.setup(11, 5, 10.0f, 4.0f);
    EXPECT_EQ(water.positions.size(), 55u);
    EXPECT_EQ(water.positions[0], Vector3(-5.0f, 0.0f, -2.0f));
    EXPECT_EQ(water.positions[10], Vector3(5.0f, 0.0f, -2.0f));
    EXPECT_EQ(water.positions[54], Vector3(5.0f, 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(water.positions[water.index(2, 5)].x, 0.0f);
    EXPECT_FLOAT_EQ(water.positions[water.index(2, 5)].z, 0.0f);
}

TEST_F(SmallSurface, FlatSurfaceStaysFlat) {
    for (int i = 0; i < 10; ++i) water.step(0.02f);
    for (std::size_t i = 0; i < water.positions.size(); ++i) {
        EXPECT_EQ(water.positions[i].y, 0.0f);
        EXPECT_EQ(water.forces[i], 0.0f);
        EXPECT_EQ(water.normals[i], Vector3(0.0f, 1.0f, 0.0f));
    }
}

// A raised interior point: direct neighbours get weight 1, diagonals 0.70710677, and an
// interior neighbour gets it twice (it exchanges with the raised point from its own side).
TEST_F(SmallSurface, NeighbourWeightsOfRaisedPoint) {
    const int centre = water.index(4, 4);
    water.heights[centre] = 1.0f;
    water.speed = 1.0f;  // time factor dt * 100
    water.step(0.005f);  // a time factor of 0.5 x gridScale: one sub-step
    const float e = water.subStepFactor;
    // Interior neighbours: force 2w (the centre pushes w, the neighbour's own exchange pulls w).
    auto velocityOf = [&](int r, int c) { return water.velocities[water.index(r, c)]; };
    EXPECT_NEAR(velocityOf(4, 3), e * 2.0f * 0.2f, 1e-6);
    EXPECT_NEAR(velocityOf(5, 4), e * 2.0f * 0.2f, 1e-6);
    EXPECT_NEAR(velocityOf(3, 3), e * 2.0f * 0.70710677f * 0.2f, 1e-6);
    EXPECT_NEAR(velocityOf(5, 5), e * 2.0f * 0.70710677f * 0.2f, 1e-6);
    // The centre loses 2 x (4 + 4 x 0.7071).
    EXPECT_NEAR(water.velocities[centre], -e * 2.0f * (4.0f + 4.0f * 0.70710677f) * 0.2f, 1e-5);
}

// A boundary neighbour receives force only from the interior point, once.
TEST_F(SmallSurface, BoundaryPointsMoveWithTheWater) {
    water.heights[water.index(1, 4)] = 1.0f;
    water.speed = 1.0f;
    water.step(0.005f);  // one sub-step
    const float boundary = water.velocities[water.index(0, 4)];
    EXPECT_NEAR(boundary, water.subStepFactor * 1.0f * 0.2f, 1e-6);
    EXPECT_GT(water.heights[water.index(0, 4)], 0.0f);
}

// On the start grid's spacing, frame times become whole sub-steps of the time factor
// dt * speed * 100 (0.5 a sub-step; 1/60 s at speed 0.3 is one), the rest carried to the
// next frame; a frame takes all the
// sub-steps its time asks up to a factor of 10 (0.1 s at speed 1, 1/3 s at speed 0.3),
// however long it took; a frame time that is not positive moves nothing. Without damping,
// two runs that come to the same sub-steps end on the same simulated surface to the bit.
TEST_F(SmallSurface, FrameTimesBecomeWholeSubSteps) {
    struct Case {
        const char* what;
        float speed;
        std::vector<float> frames, sameAs;
    };
    const std::vector<float> twentyAt200Hz(20, 0.005f);
    const float nan = std::nanf("");
    const Case cases[] = {
        {"1/30 s is two 1/60 s frames", 0.3f, {1.0f / 30.0f}, {1.0f / 60.0f, 1.0f / 60.0f}},
        {"four 1/240 s frames are one of 1/60 s", 0.3f,
         {0.25f / 60.0f, 0.25f / 60.0f, 0.25f / 60.0f, 0.25f / 60.0f}, {1.0f / 60.0f}},
        {"1/20 s is three 1/60 s frames", 0.3f, {0.05f}, {1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f}},
        {"1/10 s is six 1/60 s frames", 0.3f, {0.1f}, std::vector<float>(6, 1.0f / 60.0f)},
        {"0.1 s at speed 1 is twenty 1/200 s frames", 1.0f, {0.1f}, twentyAt200Hz},
        {"a frame of 10 s at speed 1 counts as 0.1 s", 1.0f, {10.0f}, twentyAt200Hz},
        {"frames of about half a sub-step carry the rest", 0.3f, {0.008f, 0.008f, 0.008f, 0.008f, 0.008f},
         {1.0f / 30.0f}},
        {"zero, backward and undefined frame times move nothing", 0.3f,
         {0.0f, -1.0f / 60.0f, -5.0f, nan, 1.0f / 60.0f, 0.0f}, {1.0f / 60.0f}},
        {"an infinite frame at speed 1 counts as 0.1 s", 1.0f, {INFINITY}, twentyAt200Hz},
    };
    for (const Case& k : cases) {
        WaterSurface got, expected;
        for (WaterSurface* w : {&got, &expected}) {
            w->setup(10, 10, startSpacingPatch, startSpacingPatch);
            ASSERT_EQ(w->gridScale, 1.0f);
            w->damping = 0.0f;
            w->speed = k.speed;
            w->heights[w->index(4, 4)] = 1.0f;
            w->heights[w->index(2, 6)] = -0.5f;
        }
        for (float dt : k.frames) got.step(dt);
        for (float dt : k.sameAs) expected.step(dt);
        for (std::size_t i = 0; i < got.heights.size(); ++i) {
            ASSERT_EQ(got.heights[i], expected.heights[i]) << k.what << ", point " << i;
            ASSERT_EQ(got.previousHeights[i], expected.previousHeights[i]) << k.what << ", point " << i;
            ASSERT_EQ(got.velocities[i], expected.velocities[i]) << k.what << ", point " << i;
        }
        EXPECT_NE(got.heights[got.index(4, 4)], 1.0f) << k.what << ": the water moved";
    }
}

// A frame too short for a sub-step, or with no time at all, still leaves the normals of the
// heights it ends with (a drop just added, the damping of the frame).
TEST_F(SmallSurface, FramesWithoutASubStepKeepNormalsCurrent) {
    for (float dt : {0.0f, -1.0f, 0.001f}) {
        water.setup(10, 10, 10.0f, 10.0f);
        water.damping = 1.0f;
        water.addDrop(Vector3(0.5f, 1.0f, -0.5f), 1.0f);
        const float before = water.positions[water.index(4, 4)].y;
        water.step(dt);
        EXPECT_EQ(water.velocities[water.index(4, 4)], 0.0f) << "dt " << dt << ": no sub-step";
        const float after = water.positions[water.index(4, 4)].y;
        EXPECT_FLOAT_EQ(after, before * std::pow(0.99f, 250.0f * std::max(dt, 0.0f))) << "dt " << dt;
        const std::vector<Vector3> normals = water.normals;
        water.computeNormals();
        for (std::size_t i = 0; i < normals.size(); ++i) ASSERT_EQ(normals[i], water.normals[i]) << "dt " << dt;
    }
}

// The damping goes by the frames' real time, however many sub-steps they take: with speed 0
// (no motion, the water still sinks), in frames too short for a sub-step, in a frame of one,
// of two and of eight. (The drawn heights follow one sub-step behind, as the motion does.)
TEST_F(SmallSurface, DampingFactorScalesHeights) {
    struct Case {
        float damping, speed, dt;
        int frames;
        float factor;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f / 60.0f, 1, 1.0f},
        {1.0f, 0.0f, 1.0f / 60.0f, 1, std::pow(0.99f, 250.0f / 60.0f)},
        {10.0f, 0.0f, 0.004f, 1, 0.9f},
        // A quarter sub-step a frame: only the fourth frame takes one.
        {1.0f, 0.3f, 0.25f / 60.0f, 1, std::pow(0.99f, 250.0f / 240.0f)},
        {1.0f, 0.3f, 0.25f / 60.0f, 5, std::pow(0.99f, 250.0f / 48.0f)},
        {1.0f, 0.3f, 1.0f / 60.0f, 1, std::pow(0.99f, 250.0f / 60.0f)},  // one sub-step
        {1.0f, 0.3f, 1.0f / 30.0f, 1, std::pow(0.99f, 250.0f / 30.0f)},  // two
        {10.0f, 1.0f, 0.04f, 2, std::pow(0.9f, 20.0f)},                  // eight, then eight
    };
    for (const Case& c : cases) {
        water.setup(10, 10, 10.0f, 10.0f);
        // Level water, no forces: both sub-steps' heights, so the drawn one is 0.5 too.
        std::fill(water.heights.begin(), water.heights.end(), 0.5f);
        std::fill(water.previousHeights.begin(), water.previousHeights.end(), 0.5f);
        water.damping = c.damping;
        water.speed = c.speed;
        for (int i = 0; i < c.frames; ++i) water.step(c.dt);
        EXPECT_NEAR(water.heights[water.index(3, 3)], 0.5f * c.factor, 1e-6)
            << "damping " << c.damping << ", speed " << c.speed << ", " << c.frames << " x " << c.dt << " s";
    }
    EXPECT_NEAR(std::pow(0.99f, 250.0f / 60.0f), 0.9590f, 1e-3);
}

// After a reset the same frames give the same surface as on a fresh one: the time carried
// from before the reset is gone with the waves.
TEST_F(SmallSurface, ResetStartsTheSubStepsAfresh) {
    WaterSurface fresh = water;
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    for (int i = 0; i < 5; ++i) water.step(0.007f);  // 0.21 a frame: a remainder is carried
    water.reset();
    EXPECT_EQ(water.carriedTime, fresh.carriedTime);
    for (WaterSurface* w : {&water, &fresh}) {
        w->addDrop(Vector3(1.0f, 1.0f, 0.0f), 1.0f);
        for (int i = 0; i < 7; ++i) w->step(0.007f);
    }
    for (std::size_t i = 0; i < water.positions.size(); ++i) {
        ASSERT_EQ(water.positions[i].y, fresh.positions[i].y) << i;
        ASSERT_EQ(water.heights[i], fresh.heights[i]) << i;
    }
}

TEST_F(SmallSurface, ResetThenStepIsFlatAndStill) {
    water.heights[water.index(4, 4)] = 1.0f;
    water.step(0.01f);
    water.rainTimer = 3.0f;
    water.reset();
    EXPECT_EQ(water.rainTimer, 0.0f);
    water.step(0.01f);
    for (std::size_t i = 0; i < water.positions.size(); ++i) {
        EXPECT_EQ(water.positions[i].y, 0.0f);
        EXPECT_EQ(water.heights[i], 0.0f);
        EXPECT_EQ(water.velocities[i], 0.0f);
    }
}

// The last row and column use backward differences; dz x dx gives an upward normal.
TEST_F(SmallSurface, CornerNormalUsesBackwardDifferences) {
    const int corner = water.index(9, 9);
    water.positions[corner].y = 1.0f;
    water.computeNormals();
    const Vector3 p = water.positions[corner];
    const Vector3 dz = p - water.positions[water.index(8, 9)];
    const Vector3 dx = p - water.positions[water.index(9, 8)];
    const Vector3 expected = normalize(cross(dz, dx));
    const Vector3 n = water.normals[corner];
    EXPECT_NEAR(n.x, expected.x, 1e-6);
    EXPECT_NEAR(n.y, expected.y, 1e-6);
    EXPECT_NEAR(n.z, expected.z, 1e-6);
    EXPECT_GT(n.y, 0.0f);
    EXPECT_LT(n.x, 0.0f);  // the corner is a peak: its normal leans outward (+x side slope down)
}

}  // namespace
