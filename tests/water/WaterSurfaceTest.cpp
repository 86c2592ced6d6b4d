#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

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
    water.positions[centre].y = 1.0f;
    water.speed = 1.0f;  // e = min(dt * 100, 1)
    water.step(0.001f);  // e = 0.1
    const float e = 0.1f;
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
    water.positions[water.index(1, 4)].y = 1.0f;
    water.speed = 1.0f;
    water.step(0.001f);
    const float boundary = water.velocities[water.index(0, 4)];
    EXPECT_NEAR(boundary, 0.1f * 1.0f * 0.2f, 1e-6);
    EXPECT_GT(water.positions[water.index(0, 4)].y, 0.0f);
}

TEST_F(SmallSurface, TimeFactorIsLimitedToOne) {
    water.positions[water.index(4, 4)].y = 1.0f;
    water.step(0.05f);  // 0.05 * 0.3 * 100 = 1.5 -> 1
    EXPECT_NEAR(water.velocities[water.index(4, 3)], 1.0f * 2.0f * 0.2f, 1e-6);
}

TEST_F(SmallSurface, DampingFactorScalesHeights) {
    struct Case {
        float damping, dt, factor;
    };
    const Case cases[] = {
        {0.0f, 1.0f / 60.0f, 1.0f},
        {1.0f, 1.0f / 60.0f, std::pow(0.99f, 250.0f / 60.0f)},
        {10.0f, 0.004f, 0.9f},
    };
    for (const Case& c : cases) {
        water.setup(10, 10, 10.0f, 10.0f);
        for (Vector3& p : water.positions) p.y = 0.5f;  // level water: no forces
        water.damping = c.damping;
        water.speed = 0.0f;  // no motion: damping still sinks the heights
        water.step(c.dt);
        EXPECT_NEAR(water.positions[water.index(3, 3)].y, 0.5f * c.factor, 1e-6) << "damping " << c.damping;
    }
    EXPECT_NEAR(std::pow(0.99f, 250.0f / 60.0f), 0.9590f, 1e-3);
}

TEST_F(SmallSurface, ResetThenStepIsFlatAndStill) {
    water.positions[water.index(4, 4)].y = 1.0f;
    water.step(0.01f);
    water.rainTimer = 3.0f;
    water.reset();
    EXPECT_EQ(water.rainTimer, 0.0f);
    water.step(0.01f);
    for (std::size_t i = 0; i < water.positions.size(); ++i) {
        EXPECT_EQ(water.positions[i].y, 0.0f);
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
