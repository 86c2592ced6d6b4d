// The grid's division is a level of detail: a drop's rings travel as far per second in world
// units, and fade as fast, on every grid as on the start grid of 100 points a side. Measured
// from the drawn heights alone: the radius of the drop's first ring (its outermost crest)
// after a simulated second and the height left after two, against the start grid's and
// against the long-wave speed of the spring model worked out from its weights.
#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float poolSize = 10.0f;

// The mean drawn height at distance r from (0, 0), for r from 0 in steps of radiusStep: every
// point counts with a Gaussian weight of its distance from r, width `width`, so that rings are
// found on coarse grids too, whose points leave gaps between narrow distance bins.
constexpr double radiusStep = 0.01;
std::vector<double> radialProfile(const WaterSurface& w, double width) {
    const int samples = static_cast<int>(std::lround(0.5 * poolSize / radiusStep));
    std::vector<double> sum(samples, 0.0), weight(samples, 0.0);
    for (const Vector3& p : w.positions) {
        const double d = std::hypot(static_cast<double>(p.x), static_cast<double>(p.z));
        const int from = std::max(0, static_cast<int>(std::ceil((d - 3.0 * width) / radiusStep)));
        const int to = std::min(samples - 1, static_cast<int>(std::floor((d + 3.0 * width) / radiusStep)));
        for (int k = from; k <= to; ++k) {
            const double u = (k * radiusStep - d) / width;
            sum[k] += std::exp(-u * u) * p.y;
            weight[k] += std::exp(-u * u);
        }
    }
    for (int k = 0; k < samples; ++k) sum[k] = weight[k] > 0.0 ? sum[k] / weight[k] : 0.0;
    return sum;
}

// The drop's first ring: the outermost crest of the radial profile higher than 0.4 % of the
// drop's amplitude of 1 (the rings a second after it are 1 to 5 %; the faint swell ahead of
// them, from the drop's second crest, stays below 0.2 %). -1 when there is none.
double firstRingRadius(const WaterSurface& w) {
    const double spacing = w.sizeX / (w.columns - 1);
    const std::vector<double> profile = radialProfile(w, std::max(0.05, 0.5 * spacing));
    for (int k = static_cast<int>(profile.size()) - 2; k >= 1; --k) {
        if (profile[k] > 0.004 && profile[k] >= profile[k - 1] && profile[k] >= profile[k + 1]) {
            return k * radiusStep;
        }
    }
    return -1.0;
}

// Root mean square of the drawn heights: the points spread evenly over the pool, so this is
// the height left over its area whatever the grid.
double heightLeft(const WaterSurface& w) {
    double sum = 0.0;
    for (const Vector3& p : w.positions) sum += static_cast<double>(p.y) * p.y;
    return std::sqrt(sum / static_cast<double>(w.positions.size()));
}

struct Rings {
    double radiusAfterOneSecond, heightAfterTwoSeconds;
};

// The start drop (amplitude 1) of the given wavelength at the centre, at the start speed and
// damping, in steady frames at `rate` a second.
Rings dropRings(int grid, float wavelength, float rate = 60.0f) {
    WaterSurface water;
    water.setup(grid, grid, poolSize, poolSize);
    water.addDrop(Vector3(0.0f, 1.0f, 0.0f), wavelength);
    Rings rings{};
    const int second = static_cast<int>(std::lround(rate));
    for (int frame = 1; frame <= 2 * second; ++frame) {
        water.step(1.0f / rate);
        if (frame == second) rings.radiusAfterOneSecond = firstRingRadius(water);
    }
    rings.heightAfterTwoSeconds = heightLeft(water);
    return rings;
}

// The long waves of the spring model: a height field h pulled by its eight neighbours with
// weights 1 and w (each pair twice) has the force 2 (1 + 2w) times its Laplacian in cells, and
// the velocity gains 0.2 of the force per unit of time factor, so waves run
// sqrt(0.4 (1 + 2w)) cells per unit. A second at the start speed is a time factor of 30 on
// the start grid, whose cells are 10 / 99 units apart: about 2.98 units a second.
double startGridWaveSpeed() {
    const double w = 0.70710677;
    return std::sqrt(0.4 * (1.0 + 2.0 * w)) * 30.0 * (poolSize / 99.0);
}

// The drop's first ring starts at the first crest of exp(-d^2) cos(2 pi d) past its centre,
// where tan(2 pi d) = -d / pi, a little inside d = 1.
double firstCrestOfTheDrop() {
    double d = 1.0;
    for (int i = 0; i < 50; ++i) d = 1.0 + std::atan(-d / M_PI) / (2.0 * M_PI);
    return d;
}

// Every grid against the start grid: the first ring's radius a second after the drop and the
// height left after two seconds, within 5 % from 100 points a side up and 15 % from 40 (where
// a wavelength of 1 spans four cells and the grid's dispersion slows the short waves); from
// 100 up the ring also lies where the spring model's long waves put it, the drop's first crest
// moved on by their speed, within 5 %. Below 40 a drop (its Gaussian about a unit wide, whatever
// its wavelength) spans only a few cells and the grid's shortest waves, which barely travel,
// hold most of it: the ring falls behind (never ahead, as it ran when the grid counted cells:
// 5 times as fast at 20), while the height fades as fast. Measured, ring radius and height
// left: 3.83 and 0.0050 at 100; 3.66 and 0.0050 at 40; 3.91 and 0.0051 at 250; 3.93 and
// 0.0050 at 500; 1.58 and 0.0044 at 20. The model's ring: 3.93.
TEST(WaterSurfaceGrid, RingsTravelAndFadeAsOnTheStartGrid) {
    struct Case {
        int grid;
        double radiusWithin, heightWithin;  // relative to the start grid's
        bool behindOnly;                    // the ring may fall behind without limit
    };
    const Case cases[] = {
        {20, 0.05, 0.15, true},
        {40, 0.15, 0.15, false},
        {100, 0.0, 0.0, false},
        {250, 0.05, 0.05, false},
        {500, 0.05, 0.05, false},
    };
    const Rings start = dropRings(100, 1.0f);
    const double modelRadius = firstCrestOfTheDrop() + startGridWaveSpeed() * 1.0;
    ASSERT_NEAR(startGridWaveSpeed(), 2.98, 0.01);
    for (const Case& k : cases) {
        const Rings got = k.grid == 100 ? start : dropRings(k.grid, 1.0f);
        const double radius = got.radiusAfterOneSecond / start.radiusAfterOneSecond;
        const double height = got.heightAfterTwoSeconds / start.heightAfterTwoSeconds;
        EXPECT_LE(radius, 1.0 + k.radiusWithin) << "grid " << k.grid << ": ring at " << got.radiusAfterOneSecond;
        if (!k.behindOnly) {
            EXPECT_GE(radius, 1.0 - k.radiusWithin) << "grid " << k.grid << ": ring at " << got.radiusAfterOneSecond;
        }
        EXPECT_NEAR(height, 1.0, k.heightWithin) << "grid " << k.grid << ": height left " << got.heightAfterTwoSeconds;
        if (k.grid >= 100) {
            EXPECT_NEAR(got.radiusAfterOneSecond / modelRadius, 1.0, 0.05)
                << "grid " << k.grid << ": ring at " << got.radiusAfterOneSecond << ", the model's at " << modelRadius;
        }
    }
}

// The fine grids keep their speed from 10 frames a second up: a frame takes as many sub-steps
// as its time asks, 30 of them at 500 points a side, within the budget; the ring lies where
// it lies at 60 (measured: the same to 0.01 units).
TEST(WaterSurfaceGrid, FineGridsKeepTheirSpeedFromTenFramesASecond) {
    struct Case {
        int grid;
        float rate;
    };
    const Case cases[] = {{250, 10.0f}, {500, 10.0f}, {500, 144.0f}};
    for (const Case& k : cases) {
        const double atSixty = dropRings(k.grid, 1.0f).radiusAfterOneSecond;
        EXPECT_NEAR(dropRings(k.grid, 1.0f, k.rate).radiusAfterOneSecond, atSixty, 0.03)
            << "grid " << k.grid << " at " << k.rate << " frames a second";
    }
}

// A frame longer than its budget takes the budget and no more: 20 sub-steps on the start grid
// (0.1 s at the fastest speed), 32 from about 160 points a side up, so a frame of 10 s at
// speed 1 gives the surface of that many frames of one sub-step each, to the bit (no
// damping). Each sub-step is of the grid's one size, so the slowed water stays stable.
TEST(WaterSurfaceGrid, AFrameTakesAtMostItsBudget) {
    struct Case {
        int grid, budget;
    };
    const Case cases[] = {{100, 20}, {250, 32}, {500, 32}};
    for (const Case& k : cases) {
        WaterSurface got, expected;
        for (WaterSurface* w : {&got, &expected}) {
            w->setup(k.grid, k.grid, poolSize, poolSize);
            w->speed = 1.0f;
            w->damping = 0.0f;
            w->addDrop(Vector3(0.5f, 1.0f, -0.5f), 1.0f);
        }
        got.step(10.0f);
        // One sub-step a frame: its time factor exactly, in a frame time that reaches it.
        float dt = got.subStepFactor / (100.0f * got.gridScale);
        while (dt * 100.0f * got.gridScale < got.subStepFactor) dt = std::nextafter(dt, 1.0f);
        for (int frame = 0; frame < k.budget; ++frame) expected.step(dt);
        EXPECT_LT(expected.carriedTime, 1e-4f * expected.subStepFactor) << "grid " << k.grid;
        for (std::size_t i = 0; i < got.heights.size(); ++i) {
            ASSERT_EQ(got.heights[i], expected.heights[i]) << "grid " << k.grid << ", point " << i;
            ASSERT_EQ(got.velocities[i], expected.velocities[i]) << "grid " << k.grid << ", point " << i;
        }
    }
}

}  // namespace
