// The water step and the normals against a plain reference written loop by loop as the
// algorithm reads: the eight-neighbour exchange from every interior point, the integration
// over every point, then one normalised cross product per point. The surface's own code
// reorganises all three for speed; it must stay within float rounding of this reference.
#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

void referenceNormals(WaterSurface& w) {
    for (int r = 0; r < w.rows; ++r) {
        for (int c = 0; c < w.columns; ++c) {
            const int i = w.index(r, c);
            const Vector3& p = w.positions[i];
            const Vector3 dz = r < w.rows - 1 ? w.positions[i + w.columns] - p : p - w.positions[i - w.columns];
            const Vector3 dx = c < w.columns - 1 ? w.positions[i + 1] - p : p - w.positions[i - 1];
            w.normals[i] = normalize(cross(dz, dx));
        }
    }
}

void referenceStep(WaterSurface& w, float dt) {
    std::fill(w.forces.begin(), w.forces.end(), 0.0f);
    const int offsets[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    const float weights[8] = {1.0f, 1.0f, 1.0f, 1.0f, 0.70710677f, 0.70710677f, 0.70710677f, 0.70710677f};
    for (int r = 1; r <= w.rows - 2; ++r) {
        for (int c = 1; c <= w.columns - 2; ++c) {
            const int i = w.index(r, c);
            for (int k = 0; k < 8; ++k) {
                const int n = w.index(r + offsets[k][0], c + offsets[k][1]);
                const float s = weights[k] * (w.positions[i].y - w.positions[n].y);
                w.forces[i] -= s;
                w.forces[n] += s;
            }
        }
    }
    const float e = std::min(dt * w.speed * 100.0f, 1.0f);
    const float t = std::pow(1.0f - 0.01f * w.damping, 250.0f * dt);
    for (std::size_t i = 0; i < w.positions.size(); ++i) {
        w.velocities[i] += e * w.forces[i] * 0.2f;
        w.positions[i].y += e * w.velocities[i];
        w.positions[i].y *= t;
    }
    referenceNormals(w);
}

// Heights in [-amplitude, amplitude] and velocities a fifth of that, from a fixed seed.
void randomise(WaterSurface& w, std::mt19937& random, float amplitude) {
    std::uniform_real_distribution<float> height(-amplitude, amplitude);
    for (Vector3& p : w.positions) p.y = height(random);
    for (float& v : w.velocities) v = 0.2f * height(random);
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

float largestHeightDifference(const WaterSurface& a, const WaterSurface& b) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.positions.size(); ++i) {
        largest = std::max(largest, std::fabs(a.positions[i].y - b.positions[i].y));
    }
    return largest;
}

float largestNormalDifference(const WaterSurface& a, const WaterSurface& b) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.normals.size(); ++i) largest = std::max(largest, length(a.normals[i] - b.normals[i]));
    return largest;
}

// Heights stay below about 1.5 here and forces below about 15. The surface sums each force in
// another order than the reference, which differs by a few float steps of the largest term
// (1e-6 each at 15); the waves carry such differences along, and a normal turns by the
// height difference over the grid spacing. A fault (a wrong weight, a boundary point that
// gives force) shows as 1e-2 or more within a step.
constexpr float tolerance = 2e-5f;       // heights and velocities
constexpr float looseTolerance = 1e-4f;  // forces (larger values) and normals (slopes)

struct Grid {
    int columns, rows;
};

// Grids from the smallest up: all boundary, a single interior row or column, and sizes
// whose rows do not split into whole groups of four.
const Grid grids[] = {{2, 2}, {3, 3}, {3, 7}, {7, 3}, {5, 4}, {13, 6}, {37, 23}, {101, 64}};

// From the same heights the normals are the reference's to the bit.
TEST(WaterSurfaceReference, NormalsMatchExactly) {
    std::mt19937 random(7);
    for (const Grid& g : grids) {
        WaterSurface water, reference;
        water.setup(g.columns, g.rows, 10.0f, 6.0f);
        randomise(water, random, 1.0f);
        reference = water;
        water.computeNormals();
        referenceNormals(reference);
        for (std::size_t i = 0; i < water.normals.size(); ++i) {
            ASSERT_EQ(water.normals[i], reference.normals[i])
                << g.columns << " x " << g.rows << " point " << i;
        }
    }
}

// A few hundred steps at jittering frame times (in one setting with the time factor at its
// limit of 1), a drop now and then, several speed and damping settings: heights, velocities,
// forces and normals stay within float rounding of the reference. (Frame times that jump
// by a factor of ten from step to step make the spring model itself grow without bound, so
// the jitter stays moderate.)
TEST(WaterSurfaceReference, StepsFollowReference) {
    struct Setting {
        float speed, damping, shortestFrame, longestFrame;
    };
    const Setting settings[] = {
        {0.3f, 1.0f, 0.015f, 0.018f},   // the start settings at about 60 Hz
        {1.0f, 0.0f, 0.004f, 0.005f},   // fast and undamped
        {0.3f, 1.0f, 0.04f, 0.06f},     // below 30 Hz: the time factor is 1
        {0.05f, 10.0f, 0.002f, 0.05f},  // slow and heavily damped
    };
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> place(-5.0f, 5.0f);
    for (const Grid& g : grids) {
        for (const Setting& s : settings) {
            WaterSurface water, reference;
            water.setup(g.columns, g.rows, 10.0f, 10.0f);
            randomise(water, random, 0.5f);
            water.speed = s.speed;
            water.damping = s.damping;
            reference = water;
            std::uniform_real_distribution<float> frameTime(s.shortestFrame, s.longestFrame);
            float worstForce = 0.0f;
            for (int step = 0; step < 300; ++step) {
                if (step % 60 == 59) {
                    const Vector3 drop(place(random), 0.4f, place(random));
                    water.addDrop(drop, 1.0f);
                    reference.addDrop(drop, 1.0f);
                }
                const float dt = frameTime(random);
                water.step(dt);
                referenceStep(reference, dt);
                worstForce = std::max(worstForce, largestDifference(water.forces, reference.forces));
            }
            const auto where = [&] {
                return ::testing::Message() << g.columns << " x " << g.rows << ", speed " << s.speed
                                            << ", damping " << s.damping;
            };
            EXPECT_LE(worstForce, looseTolerance) << where();
            EXPECT_LE(largestHeightDifference(water, reference), tolerance) << where();
            EXPECT_LE(largestDifference(water.velocities, reference.velocities), tolerance) << where();
            EXPECT_LE(largestNormalDifference(water, reference), looseTolerance) << where();
        }
    }
}

// A grid squeezed to nothing has edges of length 0 (or so short that their product
// underflows): every normal is (0, 0, 0), as normalising a zero vector gives, never NaN.
TEST(WaterSurfaceReference, ZeroLengthNormalsAreZero) {
    struct Case {
        float size, amplitude;
    };
    const Case cases[] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1e-20f, 0.0f}};
    std::mt19937 random(3);
    for (const Case& k : cases) {
        WaterSurface water;
        water.setup(11, 9, k.size, k.size);
        randomise(water, random, k.amplitude);
        water.computeNormals();
        for (const Vector3& n : water.normals) {
            ASSERT_EQ(n, Vector3(0.0f, 0.0f, 0.0f)) << "size " << k.size;
            ASSERT_FALSE(std::signbit(n.x) && std::isnan(n.x));
        }
    }
}

}  // namespace
