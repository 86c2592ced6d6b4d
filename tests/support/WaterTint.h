// The water's tint in pictures read back from under the water: a colour seen through water is
// its own colour faded by some share towards the water's (fog). For checks that care about the
// colour itself (which wall, which map), not about how far away it lies.
#pragma once

#include "scene/UnderWater.h"

#include <algorithm>
#include <array>
#include <cmath>

// The colour of the blend own x f + water x (1 - f) nearest to `seen`, the share f fitted by
// least squares and kept within 0 to 1. A pixel that shows `own` through water matches it
// within a grey level or two; one that shows another colour does not.
inline std::array<int, 3> nearestTintedColour(const std::array<int, 3>& own, const std::array<int, 3>& seen) {
    double water[3], a[3], b[3], aa = 0.0, ab = 0.0;
    for (int c = 0; c < 3; ++c) {
        water[c] = 255.0 * underWaterColour[c];
        a[c] = own[c] - water[c];
        b[c] = seen[c] - water[c];
        aa += a[c] * a[c];
        ab += a[c] * b[c];
    }
    const double f = aa > 0.0 ? std::clamp(ab / aa, 0.0, 1.0) : 1.0;
    std::array<int, 3> blend{};
    for (int c = 0; c < 3; ++c) blend[c] = static_cast<int>(std::lround(water[c] + f * a[c]));
    return blend;
}
