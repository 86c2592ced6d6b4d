// The water step and the normals against a plain reference written loop by loop as the
// algorithm reads: the eight-neighbour exchange from every interior point, the integration
// over every point, then one normalised cross product per point; and a frame as whole
// sub-steps of the time it carries, drawn between the last two. The surface's own code
// reorganises all of it for speed; it must stay within float rounding of this reference. Beside it the straightforward model
// of one step per frame with the frame's own time factor, which the surface followed before
// it took fixed sub-steps: at a steady frame rate the waves must still move as they did.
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

// One step of the simulated heights with time factor e and damping factor t; the heights
// before it become previousHeights.
void referenceSubStep(WaterSurface& w, float e, float t) {
    w.previousHeights = w.heights;
    std::fill(w.forces.begin(), w.forces.end(), 0.0f);
    const int offsets[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    const float weights[8] = {1.0f, 1.0f, 1.0f, 1.0f, 0.70710677f, 0.70710677f, 0.70710677f, 0.70710677f};
    for (int r = 1; r <= w.rows - 2; ++r) {
        for (int c = 1; c <= w.columns - 2; ++c) {
            const int i = w.index(r, c);
            for (int k = 0; k < 8; ++k) {
                const int n = w.index(r + offsets[k][0], c + offsets[k][1]);
                const float s = weights[k] * (w.heights[i] - w.heights[n]);
                w.forces[i] -= s;
                w.forces[n] += s;
            }
        }
    }
    for (std::size_t i = 0; i < w.heights.size(); ++i) {
        w.velocities[i] += e * w.forces[i] * 0.2f;
        w.heights[i] += e * w.velocities[i];
        w.heights[i] *= t;
    }
}

// The drawn heights: fraction of the way from the previous heights to the latest.
void referenceDrawn(WaterSurface& w, float fraction) {
    for (std::size_t i = 0; i < w.heights.size(); ++i) {
        w.positions[i].y = w.previousHeights[i] + fraction * (w.heights[i] - w.previousHeights[i]);
    }
    referenceNormals(w);
}

// The straightforward model: one step per frame with the frame's time factor (the grid's
// scale of time included).
void referenceStep(WaterSurface& w, float dt) {
    referenceSubStep(w, std::min(dt * w.speed * 100.0f * w.gridScale, 1.0f),
                     std::pow(1.0f - 0.01f * w.damping, 250.0f * dt));
}

// A frame of fixed sub-steps: the frame's time factor, scaled by the grid and at most the
// grid's frame budget, joins the carried time, each whole sub-step in it is taken with its
// even share of the frame's damping, and a frame without one damps the heights of both
// sub-steps alone; then the drawn state. w.carriedTime only holds the carried time here; the
// grid's scale, sub-step and budget are the surface's own (their effect on the waves is
// WaterSurfaceGridTest's business).
void referenceFrame(WaterSurface& w, float dt) {
    if (!(dt > 0.0f)) dt = 0.0f;
    const float factor = dt * w.speed * 100.0f * w.gridScale;
    w.carriedTime += factor > 0.0f ? std::min(factor, w.frameBudget) : 0.0f;
    int count = 0;
    while (w.carriedTime >= w.subStepFactor) {
        w.carriedTime -= w.subStepFactor;
        ++count;
    }
    const float base = 1.0f - 0.01f * w.damping;
    if (count == 0) {
        const float t = std::pow(base, 250.0f * dt);
        for (float& h : w.heights) h *= t;
        for (float& h : w.previousHeights) h *= t;
    }
    for (int k = 0; k < count; ++k) {
        referenceSubStep(w, w.subStepFactor, std::pow(base, 250.0f * dt / static_cast<float>(count)));
    }
    referenceDrawn(w, w.carriedTime / w.subStepFactor);
}

// Heights in [-amplitude, amplitude] and velocities a fifth of that, from a fixed seed; the
// simulated heights of both sub-steps and the drawn ones alike.
void randomise(WaterSurface& w, std::mt19937& random, float amplitude) {
    std::uniform_real_distribution<float> height(-amplitude, amplitude);
    for (std::size_t i = 0; i < w.heights.size(); ++i) {
        w.heights[i] = w.previousHeights[i] = w.positions[i].y = height(random);
    }
    for (float& v : w.velocities) v = 0.2f * height(random);
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

// The drawn height of every point.
std::vector<float> drawnHeights(const WaterSurface& water) {
    std::vector<float> heights;
    for (const Vector3& p : water.positions) heights.push_back(p.y);
    return heights;
}

// Of the drawn heights.
float largestHeightDifference(const WaterSurface& a, const WaterSurface& b) {
    return largestDifference(drawnHeights(a), drawnHeights(b));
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

// A few hundred frames at jittering frame times (from less than one sub-step a frame to
// twenty, the budget, and beyond it), a drop now and then, several speed and damping
// settings: simulated and drawn heights, velocities, forces and normals stay within float
// rounding of the reference frames.
TEST(WaterSurfaceReference, StepsFollowReference) {
    struct Setting {
        float speed, damping, shortestFrame, longestFrame;
    };
    const Setting settings[] = {
        {0.3f, 1.0f, 0.015f, 0.018f},   // the start settings at about 60 Hz
        {1.0f, 0.0f, 0.004f, 0.005f},   // fast and undamped
        {0.3f, 1.0f, 0.04f, 0.06f},     // below 30 Hz: three or four sub-steps a frame
        {0.05f, 10.0f, 0.002f, 0.05f},  // slow and heavily damped
        {1.0f, 1.0f, 0.08f, 0.15f},     // the fastest speed at 7 to 12 Hz: up to the budget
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
                referenceFrame(reference, dt);
                worstForce = std::max(worstForce, largestDifference(water.forces, reference.forces));
            }
            const auto where = [&] {
                return ::testing::Message() << g.columns << " x " << g.rows << ", speed " << s.speed
                                            << ", damping " << s.damping;
            };
            EXPECT_LE(worstForce, looseTolerance) << where();
            EXPECT_LE(largestHeightDifference(water, reference), tolerance) << where();
            EXPECT_LE(largestDifference(water.heights, reference.heights), tolerance) << where();
            EXPECT_LE(largestDifference(water.previousHeights, reference.previousHeights), tolerance) << where();
            EXPECT_LE(largestDifference(water.velocities, reference.velocities), tolerance) << where();
            EXPECT_LE(largestNormalDifference(water, reference), looseTolerance) << where();
        }
    }
}

// Sum of the squared heights, and the mean distance of that sum from (0, 0): how much wave
// there is and how far it has travelled from a drop at the centre.
struct Spread {
    double energy, radius;
};

// Of the simulated heights.
Spread spreadOf(const WaterSurface& w) {
    double energy = 0.0, weighted = 0.0;
    for (std::size_t i = 0; i < w.heights.size(); ++i) {
        const Vector3& p = w.positions[i];
        const double e = static_cast<double>(w.heights[i]) * w.heights[i];
        energy += e;
        weighted += e * std::sqrt(static_cast<double>(p.x) * p.x + static_cast<double>(p.z) * p.z);
    }
    return {energy, weighted / energy};
}

// The frame time of `subSteps` whole sub-steps at the start speed on this grid (1/60 s each
// on the start grid, 1/151 s at 250 points a side), rounded up to the next float that
// reaches them, so that every frame takes exactly that many.
float frameOfSubSteps(const WaterSurface& w, int subSteps) {
    const float factor = static_cast<float>(subSteps) * w.subStepFactor;
    float dt = factor / (0.3f * 100.0f * w.gridScale);
    while (dt * 0.3f * 100.0f * w.gridScale < factor) dt = std::nextafter(dt, 1.0f);
    return dt;
}

// At a steady 60 Hz the start speed's time factor is one sub-step: every frame takes the one
// step it took before, and draws the surface of a whole sub-step, one frame late: the
// pictures the straightforward model gave. At a steady 30 Hz a frame takes two sub-steps where it took one whole
// step: the surface is then the straightforward model's at 60 Hz, seen every other frame,
// and it stays near that model at 30 Hz. Near, not equal: a whole step moves the shortest
// waves differently from two half steps, far beyond rounding where a wavelength spans few
// grid points (at 50 points a side, or a wavelength of 0.5 on 100; there 30 and 60 Hz never
// looked alike), so the comparison at 30 Hz is by the rings, on grids that resolve them: as
// much wave, as far out, every half second. A finer grid takes more sub-steps a second; the
// same holds there for frames of one and of two of its sub-steps. Two seconds of the start
// drop at start speed and damping.
TEST(WaterSurfaceReference, SteadyRatesMoveAsOneStepPerFrame) {
    enum Match { Exactly, ByTheRings };
    struct Case {
        const char* what;
        int grid;
        float wavelength;
        int subSteps;           // a frame's time, in sub-steps of the grid
        int referenceSubSteps;  // the reference's frame; it takes subSteps / this many a frame
        Match match;
    };
    const Case cases[] = {
        {"60 Hz", 100, 1.0f, 1, 1, Exactly},
        {"one sub-step a frame, fine grid, short waves", 250, 0.5f, 1, 1, Exactly},
        {"30 Hz against 60 Hz", 100, 1.0f, 2, 1, Exactly},
        {"30 Hz", 100, 1.0f, 2, 2, ByTheRings},
        {"30 Hz, long waves", 100, 2.0f, 2, 2, ByTheRings},
        {"two sub-steps a frame, fine grid", 250, 1.0f, 2, 2, ByTheRings},
        {"two sub-steps a frame, fine grid, short waves", 250, 0.5f, 2, 2, ByTheRings},
    };
    for (const Case& k : cases) {
        WaterSurface water, reference;
        water.setup(k.grid, k.grid, 10.0f, 10.0f);
        water.addDrop(Vector3(0.0f, 1.0f, 0.0f), k.wavelength);
        reference = water;
        const float frameTime = frameOfSubSteps(water, k.subSteps);
        const float referenceFrameTime = frameOfSubSteps(water, k.referenceSubSteps);
        const int framesPerFrame = k.subSteps / k.referenceSubSteps;
        const int frames = static_cast<int>(std::lround(2.0f / frameTime));
        const int halfSecond = frames / 4;
        std::vector<float> drawn(reference.heights.size());
        for (int frame = 1; frame <= frames; ++frame) {
            water.step(frameTime);
            for (int i = 0; i < framesPerFrame; ++i) {
                if (i == framesPerFrame - 1) drawn = reference.heights;  // one sub-step behind
                referenceStep(reference, referenceFrameTime);
            }
            const auto where = [&] { return ::testing::Message() << k.what << ", frame " << frame; };
            if (k.match == Exactly) {
                ASSERT_LE(largestDifference(water.heights, reference.heights), tolerance) << where();
                ASSERT_LE(largestDifference(water.velocities, reference.velocities), tolerance) << where();
                ASSERT_LE(largestDifference(drawnHeights(water), drawn), tolerance) << where() << ": the drawn surface";
            } else if (frame % halfSecond == 0) {
                // Measured: at most 17 % less energy, rings at most 0.12 units nearer. Half
                // the motion puts them about half as far out; the damping taken once per
                // sub-step instead of once per frame leaves a third of the energy after half
                // a second.
                const Spread got = spreadOf(water), expected = spreadOf(reference);
                EXPECT_NEAR(got.radius, expected.radius, 0.2) << where();
                EXPECT_GT(got.energy, 0.75 * expected.energy) << where();
                EXPECT_LT(got.energy, 1.33 * expected.energy) << where();
            }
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
