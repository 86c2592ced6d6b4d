#include "render/SphereMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SphereMapCoord, AxisDirections) {
    struct Case {
        Vector3 r;
        float s, t;
    };
    const float edge = 0.5f + 0.5f / std::sqrt(2.0f);  // 90 degrees from +Z
    const Case cases[] = {
        {{0, 0, 1}, 0.5f, 0.5f},       // +Z at the centre
        {{1, 0, 0}, edge, 0.5f},       // +X to the right
        {{-1, 0, 0}, 1 - edge, 0.5f},  // -X to the left
        {{0, 1, 0}, 0.5f, edge},       // +Y up
        {{0, -1, 0}, 0.5f, 1 - edge},  // -Y down
        {{0, 0, 0}, 0.5f, 0.5f},       // a zero coordinate stays at the centre
    };
    for (const Case& c : cases) {
        const SphereMapCoord coord = sphereMapCoord(c.r);
        EXPECT_NEAR(coord.s, c.s, 1e-6f) << c.r.x << " " << c.r.y << " " << c.r.z;
        EXPECT_NEAR(coord.t, c.t, 1e-6f) << c.r.x << " " << c.r.y << " " << c.r.z;
    }
}

// Directions near -Z crowd onto the rim (radius 0.5 around the centre); -Z itself, where the
// rule divides by zero, gives a point of the rim instead of NaN.
TEST(SphereMapCoord, MinusZLandsOnTheRim) {
    const Vector3 nearMinusZ = normalize(Vector3(0.001f, -0.002f, -1.0f));
    const SphereMapCoord near = sphereMapCoord(nearMinusZ);
    EXPECT_NEAR(std::hypot(near.s - 0.5f, near.t - 0.5f), 0.5f, 1e-3f);
    const SphereMapCoord rim = sphereMapCoord(Vector3(0, 0, -1));
    EXPECT_EQ(rim.s, 0.5f);
    EXPECT_EQ(rim.t, 0.0f);
}

}  // namespace
