// The start grid, 100 points a side over 10 units, steps exactly as it did before the grid's
// division became a level of detail: against a copy of that step kept here (sub-steps of
// 0.5, at most a time factor of 10 a frame, the spring exchange row by row with each force
// summed in the same order), a simulated minute of uneven frames, drops and settings gives
// the same heights, velocities, forces, drawn surface and normals to the bit.
#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The step as it was, on the surface's own arrays.
namespace before {

constexpr float diagonalWeight = 0.70710677f;
constexpr float subStep = 0.5f;
constexpr float maxFrameFactor = 10.0f;

float edgeForce(const float* const nearby[3], const bool interior[3], int columns, int c) {
    const auto inside = [&](int k, int column) { return interior[k] && column >= 1 && column <= columns - 2; };
    const float h = nearby[1][c];
    const int self = inside(1, c) ? 1 : 0;
    float force = 0.0f;
    for (int k = 0; k < 3; ++k) {
        if (nearby[k] == nullptr) continue;
        for (int n = std::max(c - 1, 0); n <= std::min(c + 1, columns - 1); ++n) {
            if (k == 1 && n == c) continue;
            const int count = self + (inside(k, n) ? 1 : 0);
            if (count == 0) continue;
            const float w = (k == 1 || n == c) ? 1.0f : diagonalWeight;
            force += static_cast<float>(count) * (w * (nearby[k][n] - h));
        }
    }
    return force;
}

void interiorForces(const float* above, const float* here, const float* below, float up, float down, int from,
                    int to, float* forces) {
    for (int c = from; c < to; ++c) {
        const float h = here[c];
        const float side = (here[c - 1] - h) + (here[c + 1] - h);
        const float top = (above[c] - h) + diagonalWeight * ((above[c - 1] - h) + (above[c + 1] - h));
        const float bottom = (below[c] - h) + diagonalWeight * ((below[c - 1] - h) + (below[c + 1] - h));
        forces[c] = 2.0f * side + up * top + down * bottom;
    }
}

void rowForces(const float* const nearby[3], int r, int rows, int columns, float* forces) {
    const auto interiorRow = [&](int k) { return k >= 1 && k <= rows - 2; };
    const bool interior[3] = {interiorRow(r - 1), interiorRow(r), interiorRow(r + 1)};
    const int from = interior[1] ? std::min(2, columns) : columns;
    const int to = interior[1] ? std::max(from, columns - 2) : columns;
    for (int c = 0; c < from; ++c) forces[c] = edgeForce(nearby, interior, columns, c);
    if (from < to) {
        interiorForces(nearby[0], nearby[1], nearby[2], interior[0] ? 2.0f : 1.0f, interior[2] ? 2.0f : 1.0f, from,
                       to, forces);
    }
    for (int c = to; c < columns; ++c) forces[c] = edgeForce(nearby, interior, columns, c);
}

void advance(WaterSurface& w, float e, float t) {
    const int C = w.columns;
    const float* const old = w.heights.data();
    float* const fresh = w.previousHeights.data();
    for (int r = 0; r < w.rows; ++r) {
        const float* const nearby[3] = {r > 0 ? old + w.index(r - 1, 0) : nullptr, old + w.index(r, 0),
                                      r + 1 < w.rows ? old + w.index(r + 1, 0) : nullptr};
        float* const forces = &w.forces[w.index(r, 0)];
        float* const velocities = &w.velocities[w.index(r, 0)];
        rowForces(nearby, r, w.rows, C, forces);
        for (int c = 0; c < C; ++c) {
            const float v = velocities[c] + e * forces[c] * 0.2f;
            velocities[c] = v;
            fresh[w.index(r, c)] = (nearby[1][c] + e * v) * t;
        }
    }
    w.heights.swap(w.previousHeights);
}

void step(WaterSurface& w, float dt) {
    if (!(dt > 0.0f)) dt = 0.0f;
    const float factor = dt * w.speed * 100.0f;
    w.carriedTime += factor > 0.0f ? std::min(factor, maxFrameFactor) : 0.0f;
    int count = 0;
    while (w.carriedTime >= subStep) {
        w.carriedTime -= subStep;
        ++count;
    }
    const float base = 1.0f - 0.01f * w.damping;
    if (count == 0) {
        const float t = std::pow(base, 250.0f * dt);
        if (t != 1.0f) {
            for (float& h : w.heights) h *= t;
            for (float& h : w.previousHeights) h *= t;
        }
    } else {
        const float t = std::pow(base, 250.0f * dt / static_cast<float>(count));
        for (int k = 0; k < count; ++k) advance(w, subStep, t);
    }
    const float fraction = w.carriedTime / subStep;
    for (std::size_t i = 0; i < w.heights.size(); ++i) {
        w.positions[i].y = w.previousHeights[i] + fraction * (w.heights[i] - w.previousHeights[i]);
    }
    w.computeNormals();  // as exact as the drawn state's own (WaterSurfaceReferenceTest)
}

}  // namespace before

// Frames of 2 to 60 ms with a stall of 0.2 to 0.6 s now and then (beyond the budget at the
// faster speeds), a drop every 1.5 s (some on the boundary), and every 15 s another speed
// and damping: the start settings, the fastest speed, a slow heavily damped water, and no
// damping. Compared at every frame; the minute's sub-steps are counted to show the budget
// and the frames without a sub-step were both reached.
TEST(WaterSurfaceStartGrid, StepsAsBeforeToTheBit) {
    struct Setting {
        float speed, damping;
    };
    const Setting settings[] = {{0.3f, 1.0f}, {1.0f, 1.0f}, {0.05f, 10.0f}, {0.6f, 0.0f}};
    WaterSurface water, reference;
    ASSERT_EQ(water.columns, 100);
    ASSERT_EQ(water.gridScale, 1.0f);
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    reference = water;
    std::mt19937 random(2027);
    std::uniform_real_distribution<float> frameTime(0.002f, 0.06f), stall(0.2f, 0.6f), place(-5.0f, 5.0f);
    float time = 0.0f, nextDrop = 1.5f;
    int frames = 0, budgetFrames = 0, idleFrames = 0;
    while (time < 60.0f) {
        const Setting& s = settings[static_cast<int>(time / 15.0f) % 4];
        water.speed = reference.speed = s.speed;
        water.damping = reference.damping = s.damping;
        if (time >= nextDrop) {
            const Vector3 drop(std::round(place(random)), 0.6f, place(random));  // x = +-5 on the wall
            water.addDrop(drop, 1.0f);
            reference.addDrop(drop, 1.0f);
            nextDrop += 1.5f;
        }
        const float dt = frames % 97 == 96 ? stall(random) : frameTime(random);
        time += dt;
        ++frames;
        if (dt * s.speed * 100.0f >= before::maxFrameFactor) ++budgetFrames;
        if (reference.carriedTime + dt * s.speed * 100.0f < before::subStep) ++idleFrames;
        water.step(dt);
        before::step(reference, dt);
        ASSERT_EQ(water.carriedTime, reference.carriedTime) << "frame " << frames;
        ASSERT_EQ(water.heights, reference.heights) << "frame " << frames;
        ASSERT_EQ(water.previousHeights, reference.previousHeights) << "frame " << frames;
        ASSERT_EQ(water.velocities, reference.velocities) << "frame " << frames;
        ASSERT_EQ(water.forces, reference.forces) << "frame " << frames;
        ASSERT_EQ(water.positions, reference.positions) << "frame " << frames;
        ASSERT_EQ(water.normals, reference.normals) << "frame " << frames;
    }
    EXPECT_GT(budgetFrames, 0);
    EXPECT_GT(idleFrames, 0);
    float largest = 0.0f;
    for (const Vector3& p : water.positions) largest = std::max(largest, std::fabs(p.y));
    EXPECT_GT(largest, 0.01f) << "the water still moves at the end";
}

}  // namespace
