// The light the waves bring to the floor: an even floor under a flat surface at every grid
// size, rings of brighter and darker light around a drop, the total kept whatever the waves do,
// and the same waves lit alike on a coarse and a fine grid (no imprint of the grid).
#include "render/CausticsMap.h"

#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float waterIndex = 1.33f;
constexpr double flatTotal = static_cast<double>(CausticsMap::side) * CausticsMap::side;

// A surface of `side` points per side over the 10 x 10 pool.
WaterSurface surfaceOf(int side) {
    WaterSurface water;
    water.setup(side, side, 10.0f, 10.0f);
    water.computeNormals();
    return water;
}

void gatherFrom(CausticsMap& map, const WaterSurface& water, float index = waterIndex) {
    map.gather(water.columns, water.positions.data(), water.normals.data(), index);
}

// The light under a surface of `side` points per side with a drop at the pool's middle, the
// water's index of refraction `index`.
CausticsMap mapUnderADrop(int side, float index) {
    WaterSurface water = surfaceOf(side);
    water.addDrop(Vector3(0.0f, 0.05f, 0.0f), 1.0f);
    water.computeNormals();
    CausticsMap map;
    gatherFrom(map, water, index);
    return map;
}

// Every texel of the map within 2e-3 of the even floor's 1.
void expectEvenFloor(const CausticsMap& map) {
    const auto [lo, hi] = std::minmax_element(map.light.begin(), map.light.end());
    EXPECT_NEAR(*lo, 1.0f, 2e-3f);
    EXPECT_NEAR(*hi, 1.0f, 2e-3f);
}

// Heights from a smooth function of (x, z), with the normals the water computes for them.
template <typename Height>
void shape(WaterSurface& water, Height height) {
    for (Vector3& p : water.positions) p.y = height(p.x, p.z);
    water.computeNormals();
}

// Mean light over the ring of texels whose centres lie between r and r + width texels of the
// floor point below (x, z).
double ringMean(const CausticsMap& map, float x, float z, double r, double width) {
    const double perUnit = CausticsMap::side / 10.0;
    const double cu = (x + 5.0) * perUnit, cv = (5.0 - z) * perUnit;
    double sum = 0.0;
    int count = 0;
    for (int row = 0; row < CausticsMap::side; ++row) {
        for (int column = 0; column < CausticsMap::side; ++column) {
            const double d = std::hypot(column + 0.5 - cu, row + 0.5 - cv);
            if (d < r || d >= r + width) continue;
            sum += map.at(column, row);
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

TEST(CausticsMap, StartsAsAnEvenFloor) {
    const CausticsMap map;
    EXPECT_DOUBLE_EQ(map.total(), flatTotal);
    EXPECT_EQ(*std::min_element(map.light.begin(), map.light.end()), 1.0f);
    EXPECT_EQ(*std::max_element(map.light.begin(), map.light.end()), 1.0f);
}

// Grid sides that split a texel in every way: cells many texels wide, about one, about half.
TEST(CausticsMap, FlatSurfaceLightsTheFloorEvenlyAtEveryGridSize) {
    for (int side : {10, 37, 100, 200, 250, 257, 300, 500}) {
        SCOPED_TRACE(side);
        const WaterSurface water = surfaceOf(side);
        CausticsMap map;
        gatherFrom(map, water);
        expectEvenFloor(map);
        EXPECT_NEAR(map.total() / flatTotal, 1.0, 1e-4);
    }
}

// Without bending (index 1) the light goes straight down, whatever the surface's shape.
TEST(CausticsMap, IndexOneLightsTheFloorEvenlyUnderWaves) { expectEvenFloor(mapUnderADrop(100, 1.0f)); }

// An index of 0 makes the water a mirror: no light reaches the floor, and nothing is not a
// number.
TEST(CausticsMap, IndexZeroLetsNoLightThrough) { EXPECT_EQ(mapUnderADrop(50, 0.0f).total(), 0.0); }

// A drop at (1, -1): rings of light brighter and darker than the even floor follow one another
// outwards from the floor point below it, and the floor keeps all the light.
TEST(CausticsMap, DropGivesRingsOfLightAndKeepsTheTotal) {
    for (int side : {100, 500}) {
        SCOPED_TRACE(side);
        WaterSurface water = surfaceOf(side);
        water.addDrop(Vector3(1.0f, 0.01f, -1.0f), 1.0f);
        water.computeNormals();
        CausticsMap map;
        gatherFrom(map, water);
        EXPECT_NEAR(map.total() / flatTotal, 1.0, 0.01);

        // Ring means one texel wide out to 3 units: count the swaps between above and below 1.
        int swaps = 0, previous = 0;
        double brightest = 0.0, darkest = 10.0;
        for (double r = 0.0; r < 3.0 * CausticsMap::side / 10.0; r += 1.0) {
            const double mean = ringMean(map, 1.0f, -1.0f, r, 1.0);
            brightest = std::max(brightest, mean);
            darkest = std::min(darkest, mean);
            const int sign = mean > 1.05 ? 1 : mean < 0.95 ? -1 : 0;
            if (sign != 0 && previous != 0 && sign != previous) ++swaps;
            if (sign != 0) previous = sign;
        }
        EXPECT_GE(swaps, 3) << "rings of brighter and darker light";
        EXPECT_GT(brightest, 1.3);
        EXPECT_LT(darkest, 0.8);
        // Far from the drop the floor stays as it was.
        EXPECT_NEAR(map.at(10, 10), 1.0f, 0.01f);
    }
}

// Drops, rain and many steps, as the program runs: whatever the waves do, the light on the floor
// stays the flat surface's within 1 % while none of it can fall past the floor's edge (the
// waves are kept off the border, where light would leave the pool).
TEST(CausticsMap, TotalStaysWithinOnePercentAsTheWavesMove) {
    WaterSurface water = surfaceOf(200);
    const Vector3 drops[] = {{0.0f, 0.03f, 0.0f}, {-1.5f, 0.02f, 1.0f}, {1.2f, 0.04f, 0.8f}, {0.5f, 0.02f, -1.5f}};
    CausticsMap map;
    for (int frame = 0; frame < 120; ++frame) {
        if (frame % 30 == 0) water.addDrop(drops[frame / 30], 0.7f);
        water.step(1.0f / 60.0f);
        // Waves about to reach the border: flatten a band along it.
        for (int r = 0; r < water.rows; ++r) {
            for (int c = 0; c < water.columns; ++c) {
                const int edge = std::min({r, c, water.rows - 1 - r, water.columns - 1 - c});
                if (edge < 30) water.positions[water.index(r, c)].y = 0.0f;
            }
        }
        water.computeNormals();
        if (frame % 10 != 9) continue;
        gatherFrom(map, water);
        SCOPED_TRACE(frame);
        EXPECT_NEAR(map.total() / flatTotal, 1.0, 0.01);
    }
}

// The same gentle waves on a 100 and a 500 grid light the floor alike: the pattern is the
// waves', not the grid's. Away from the focus lines the two maps agree within a few percent,
// and neither has the texel-to-texel ripple a grid leaves (a flat part of the floor stays flat).
TEST(CausticsMap, SameWavesLightTheFloorAlikeOnCoarseAndFineGrids) {
    const auto waves = [](float x, float z) {
        return 0.05f * std::sin(1.3f * x + 0.4f * z) + 0.04f * std::cos(0.5f * x - 1.1f * z);
    };
    CausticsMap coarse, fine;
    WaterSurface a = surfaceOf(100), b = surfaceOf(500);
    shape(a, waves);
    shape(b, waves);
    gatherFrom(coarse, a);
    gatherFrom(fine, b);
    double largest = 0.0, spread = 0.0;
    for (int row = 20; row < CausticsMap::side - 20; ++row) {
        for (int column = 20; column < CausticsMap::side - 20; ++column) {
            largest = std::max(largest, std::fabs(static_cast<double>(coarse.at(column, row)) - fine.at(column, row)));
            spread = std::max(spread, std::fabs(fine.at(column, row) - 1.0));
        }
    }
    EXPECT_GT(spread, 0.05) << "the waves must light the floor unevenly for this to mean anything";
    EXPECT_LT(largest, 0.03);
    // Texel-to-texel steps stay small against the smooth change of the light.
    for (const CausticsMap* map : {&coarse, &fine}) {
        double roughest = 0.0;
        for (int row = 20; row < CausticsMap::side - 20; ++row) {
            for (int column = 21; column < CausticsMap::side - 21; ++column) {
                const double second = map->at(column - 1, row) - 2.0 * map->at(column, row) + map->at(column + 1, row);
                roughest = std::max(roughest, std::fabs(second));
            }
        }
        EXPECT_LT(roughest, 0.01);
    }
}

}  // namespace
