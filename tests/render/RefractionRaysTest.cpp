#include "render/RefractionRays.h"

#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr float waterIndex = 1.33f;

Vector3 up() { return {0.0f, 1.0f, 0.0f}; }

bool isFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void expectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Vector3 coordAt(const Vector3& P, const Vector3& eye, const Vector3& N, float index, int quality) {
    return refractedRayCoord(P, normalize(P - eye), N, RefractionSetup(index, quality, 10.0f, 10.0f));
}

// Seeded views onto a rippled surface: vertices anywhere on the grid with heights up to +-0.5,
// normals tilted up to about 45 degrees, eyes above the water (and, with `below`, also under it).
struct RandomViews {
    explicit RandomViews(unsigned seed) : random(seed) {}
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    Vector3 vertex() { return {uniform(-5, 5), uniform(-0.5f, 0.5f), uniform(-5, 5)}; }
    Vector3 normal() { return normalize(Vector3(uniform(-1, 1), 1.0f, uniform(-1, 1))); }
    Vector3 eye(bool below) { return {uniform(-20, 20), uniform(below ? -4.0f : 0.6f, 15.0f), uniform(-20, 20)}; }
    std::mt19937 random;
};

// The two rows of worked values (flat surface, n = 1.33), all three qualities.
TEST(RefractedRayCoord, WorkedValues) {
    struct Case {
        Vector3 P, eye, low, medium, high;
        float highDistance;
    };
    const Case cases[] = {
        {{1, 0, 2}, {-2, 4, 3}, {0.44f, -0.88f, -0.15f}, {3.50f, -5, 1.17f}, {3.50f, -5, 1.17f}, 5.65f},
        {{4, 0, -3}, {-6, 3, 2}, {0.65f, -0.69f, -0.32f}, {8.72f, -5, -5.36f}, {5, -1.06f, -3.5f}, 1.54f},
    };
    const Vector3 up(0, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P = (" << c.P.x << ", " << c.P.y << ", " << c.P.z << ")");
        expectVectorNear(coordAt(c.P, c.eye, up, waterIndex, RefractionLow), c.low, 0.006f);
        expectVectorNear(coordAt(c.P, c.eye, up, waterIndex, RefractionMedium), c.medium, 0.006f);
        const Vector3 high = coordAt(c.P, c.eye, up, waterIndex, RefractionHigh);
        expectVectorNear(high, c.high, 0.006f);
        EXPECT_NEAR(length(high - c.P), c.highDistance, 0.006f);
    }
}

// Snell's law keeps unit length, bends towards -N for an index above 1, and with index 1 leaves
// the ray alone; the mirrored rays of total internal reflection are unit too.
TEST(RefractDirection, UnitLengthAndBending) {
    RandomViews views(11);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 N = views.normal();
        const Vector3 P = views.vertex();
        const Vector3 I = normalize(P - views.eye(false));
        if (dot(I, N) >= 0.0f) continue;  // a back-facing slope
        const Vector3 water = refractDirection(I, N, 1.0f / waterIndex);
        EXPECT_NEAR(length(water), 1.0f, 1e-5f);
        EXPECT_GE(dot(water, -N), dot(I, -N) - 1e-6f);
        EXPECT_EQ(refractDirection(I, N, 1.0f), I);
        for (float index : {0.5f, 0.8f, 2.0f, 3.0f})
            EXPECT_NEAR(length(refractDirection(I, N, 1.0f / index)), 1.0f, 1e-5f) << "index " << index;
    }
}

TEST(RefractedRayCoord, LowWithIndexOneReturnsIncidentDirection) {
    RandomViews views(12);
    for (int i = 0; i < 500; ++i) {
        const Vector3 P = views.vertex();
        const Vector3 eye = views.eye(false);
        const Vector3 N = views.normal();
        if (dot(P - eye, N) >= 0.0f) continue;  // a back-facing slope
        EXPECT_EQ(coordAt(P, eye, N, 1.0f, RefractionLow), normalize(P - eye));
    }
}

// Medium ends on the floor plane exactly, also beyond the side walls and for rays leaving
// upwards (then the point lies behind the vertex).
TEST(RefractedRayCoord, MediumAlwaysLandsOnFloorPlane) {
    RandomViews views(13);
    int beyondWalls = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vector3 coord = coordAt(views.vertex(), views.eye(true), views.normal(), waterIndex,
                                      RefractionMedium);
        EXPECT_EQ(coord.y, -5.0f);
        if (std::fabs(coord.x) > 5.0f || std::fabs(coord.z) > 5.0f) ++beyondWalls;
    }
    EXPECT_GT(beyondWalls, 0);  // the sample did reach the case
}

// High: never farther than 10, and what it returns lies on a wall or the floor unless capped.
TEST(RefractedRayCoord, HighStaysWithinTenAndOnThePool) {
    RandomViews views(14);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 P = views.vertex();
        const Vector3 coord = coordAt(P, views.eye(true), views.normal(), waterIndex, RefractionHigh);
        const float distance = length(coord - P);
        ASSERT_LE(distance, 10.0f + 1e-4f);
        const bool onPlane = std::fabs(coord.y + 5.0f) < 1e-4f || std::fabs(std::fabs(coord.x) - 5.0f) < 1e-4f ||
                             std::fabs(std::fabs(coord.z) - 5.0f) < 1e-4f;
        EXPECT_TRUE(onPlane || std::fabs(distance - 10.0f) < 1e-4f);
    }
}

// A ray mirrored upwards that meets no tested plane within 10 units ends 10 units out.
TEST(RefractedRayCoord, HighCapsRayMeetingNothingAtTen) {
    const Vector3 P(0, 0, 0);
    const Vector3 I = normalize(Vector3(0.1f, -1.0f, 0.1f));
    const Vector3 N(0, 1, 0);
    const Vector3 mirrored = normalize(Vector3(0.1f, 1.0f, 0.1f));
    expectVectorNear(refractedRayCoord(P, I, N, RefractionSetup(0.0f, RefractionHigh, 10, 10)),
                     10.0f * mirrored, 1e-5f);
}

// Border vertices lie on a wall plane: distance 0, so High returns the vertex itself.
TEST(RefractedRayCoord, HighReturnsBorderVerticesThemselves) {
    WaterSurface water;
    water.setup(12, 9, 10.0f, 10.0f);
    RandomViews views(15);
    for (Vector3& p : water.positions) p.y = views.uniform(-0.5f, 0.5f);
    water.computeNormals();
    const RefractionSetup setup(waterIndex, RefractionHigh, water.sizeX, water.sizeZ);
    int border = 0;
    for (int r = 0; r < water.rows; ++r) {
        for (int c = 0; c < water.columns; ++c) {
            if (r != 0 && c != 0 && r != water.rows - 1 && c != water.columns - 1) continue;
            const int k = water.index(r, c);
            const Vector3& P = water.positions[k];
            const Vector3 I = normalize(P - views.eye(true));
            EXPECT_EQ(refractedRayCoord(P, I, water.normals[k], setup), P) << "row " << r << " column " << c;
            ++border;
        }
    }
    EXPECT_EQ(border, 2 * 12 + 2 * 7);
}

TEST(RefractedRayCoord, UnknownQualityBehavesAsLow) {
    const Vector3 P(1, 0, 2), eye(-2, 4, 3), N(0, 1, 0);
    const Vector3 low = coordAt(P, eye, N, waterIndex, RefractionLow);
    for (int quality : {-1, 3, 7}) EXPECT_EQ(coordAt(P, eye, N, waterIndex, quality), low) << quality;
}

// Rays parallel to a plane: its distance counts as 0, so the ray ends at the vertex.
TEST(RefractedRayCoord, ParallelRaysEndAtTheVertex) {
    const Vector3 P(1, 0, 2), N(0, 1, 0);
    // Horizontal: with index 1 a horizontal ray stays horizontal, parallel to the floor.
    const Vector3 horizontal(0, 0, 1);
    EXPECT_EQ(refractedRayCoord(P, horizontal, N, RefractionSetup(1.0f, RefractionMedium, 10, 10)), P);
    // No x component: parallel to the x walls.
    const Vector3 noX = normalize(Vector3(0, -1, 1));
    EXPECT_EQ(refractedRayCoord(P, noX, N, RefractionSetup(waterIndex, RefractionHigh, 10, 10)), P);
}

// An index below 1 bends away from the normal; past the critical angle no refracted ray
// exists and the ray is mirrored instead, at every quality finite.
TEST(RefractedRayCoord, TotalInternalReflectionMirrors) {
    const Vector3 N(0, 1, 0);
    const Vector3 grazing = normalize(Vector3(1, -0.3f, 0.2f));  // about 73 degrees from -N
    const Vector3 mirror(grazing.x, -grazing.y, grazing.z);
    expectVectorNear(refractDirection(grazing, N, 1.0f / 0.5f), mirror, 1e-6f);
    const Vector3 P(1, 0, 2);
    for (int quality : {RefractionLow, RefractionMedium, RefractionHigh})
        EXPECT_TRUE(isFinite(refractedRayCoord(P, grazing, N, RefractionSetup(0.5f, quality, 10, 10))));
}

// An index of 0 (the menu's lower end) or close to it has no usable reciprocal: the water is a
// mirror, also straight down where eta * 0 would be NaN, and nothing infinite comes out.
TEST(RefractedRayCoord, ZeroIndexMirrorsAndStaysFinite) {
    const Vector3 N(0, 1, 0);
    expectVectorNear(refractDirection(Vector3(0, -1, 0), N, refractionEta(0.0f)), Vector3(0, 1, 0), 0.0f);
    const Vector3 slanted = normalize(Vector3(1, -2, 0.5f));
    expectVectorNear(refractDirection(slanted, N, refractionEta(0.0f)), Vector3(slanted.x, -slanted.y, slanted.z), 1e-6f);

    RandomViews views(16);
    const float indices[] = {0.0f, -1.0f, 1e-7f, 1e-30f, 1e-40f, std::nanf(""), 0.01f, 0.5f, 3.0f};
    for (float index : indices) {
        for (int i = 0; i < 300; ++i) {
            const Vector3 P = views.vertex();
            // Every tenth ray exactly along the normal.
            const Vector3 N2 = (i % 10 == 0) ? Vector3(0, 1, 0) : views.normal();
            const Vector3 I = (i % 10 == 0) ? Vector3(0, -1, 0) : normalize(P - views.eye(true));
            for (int quality : {RefractionLow, RefractionMedium, RefractionHigh}) {
                const Vector3 coord = refractedRayCoord(P, I, N2, RefractionSetup(index, quality, 10, 10));
                ASSERT_TRUE(isFinite(coord)) << "index " << index << " quality " << quality;
            }
        }
    }
}

// Seen from below (a ray rising to an upward normal), the ray goes from water into air by
// Snell's law, sin(air) = n sin(water), bending away from the normal in the plane of
// incidence; beyond the critical angle asin(1 / n) it is mirrored back down at the same angle.
// Medium ends the rising rays on the ceiling, the mirrored ones on the floor; High ends them on
// the nearest of ceiling, floor and walls.
TEST(RefractedRayCoord, FromBelowBendsIntoTheAirOrReflectsTotally) {
    const double pi = 3.14159265358979323846;
    const Vector3 P(1.0f, 0.0f, -2.0f);
    for (double degrees : {0.0, 15.0, 35.0, 48.0, 49.5, 60.0, 85.0}) {
        SCOPED_TRACE(degrees);
        const double water = degrees * pi / 180.0;
        // Rising in the plane of x and y, turned 30 degrees about y so no component is special.
        const double turn = 30.0 * pi / 180.0;
        const auto horizontal = [&](double along) {
            return Vector3(static_cast<float>(along * std::cos(turn)), 0.0f, static_cast<float>(along * std::sin(turn)));
        };
        const Vector3 I = horizontal(std::sin(water)) + Vector3(0.0f, static_cast<float>(std::cos(water)), 0.0f);
        ASSERT_TRUE(seenFromBelow(I));
        const RefractionSetup low(waterIndex, RefractionLow, 10.0f, 10.0f);
        const Vector3 T = refractedRayCoord(P, I, up(), low, true);
        const double sinAir = waterIndex * std::sin(water);
        Vector3 expected;
        if (sinAir < 1.0) {
            expected = horizontal(sinAir) + Vector3(0.0f, static_cast<float>(std::sqrt(1.0 - sinAir * sinAir)), 0.0f);
        } else {
            expected = horizontal(std::sin(water)) - Vector3(0.0f, static_cast<float>(std::cos(water)), 0.0f);
        }
        expectVectorNear(T, expected, 2e-5f);

        const Vector3 medium = refractedRayCoord(P, I, up(), RefractionSetup(waterIndex, RefractionMedium, 10.0f, 10.0f), true);
        const float plane = sinAir < 1.0 ? 5.0f : -5.0f;
        EXPECT_EQ(medium.y, plane);
        expectVectorNear(medium, P + ((plane - P.y) / expected.y) * expected, 2e-3f);

        const Vector3 high = refractedRayCoord(P, I, up(), RefractionSetup(waterIndex, RefractionHigh, 10.0f, 10.0f), true);
        // The nearest of the planes ahead (within the cap of 10): on one of them, along T.
        const Vector3 along = normalize(expected);
        const float t = length(high - P);
        EXPECT_LE(t, 10.0f + 1e-4f);
        expectVectorNear(high, P + t * along, 2e-3f);
        const bool onPlane = std::fabs(std::fabs(high.y) - 5.0f) < 1e-3f || std::fabs(std::fabs(high.x) - 5.0f) < 1e-3f ||
                             std::fabs(std::fabs(high.z) - 5.0f) < 1e-3f || std::fabs(t - 10.0f) < 1e-3f;
        EXPECT_TRUE(onPlane) << high.x << ", " << high.y << ", " << high.z;
    }
}

// From above nothing changes: the side given as from above is the old computation, and a
// vertex at the eye's own height counts as seen from above.
TEST(RefractedRayCoord, SideOfTheEye) {
    EXPECT_TRUE(seenFromBelow(normalize(Vector3(0.3f, 0.5f, 0.1f))));
    EXPECT_FALSE(seenFromBelow(normalize(Vector3(0.3f, -0.5f, 0.1f))));
    EXPECT_FALSE(seenFromBelow(Vector3(1.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(seenFromBelow(Vector3(0.0f, 0.0f, 0.0f)));
    // An index of 0 (no reciprocal) mirrors from below too.
    const Vector3 I = normalize(Vector3(0.2f, 1.0f, 0.0f));
    expectVectorNear(refractedRayCoord(Vector3(0, 0, 0), I, up(), RefractionSetup(0.0f, RefractionLow, 10, 10), true),
                     Vector3(I.x, -I.y, I.z), 1e-6f);
}

TEST(RayPlaneDistance, DistancesAlongTheRay) {
    struct Case {
        Vector3 P, h, n;
        float D, expected;
    };
    const Vector3 down(0, -1, 0), floorNormal(0, 1, 0), rightNormal(-1, 0, 0);
    const Case cases[] = {
        {{1, 0, 2}, down, floorNormal, 5.0f, 5.0f},                       // straight to the floor
        {{1, 0, 2}, normalize(Vector3(1, -1, 0)), floorNormal, 5.0f, 5.0f * std::sqrt(2.0f)},
        {{1, 0, 2}, {0, 1, 0}, floorNormal, 5.0f, -5.0f},                 // floor behind the ray
        {{4, 0, 0}, {1, 0, 0}, rightNormal, 5.0f, 1.0f},                  // right wall x = 5
        {{5, 0.3f, 1}, normalize(Vector3(-1, -1, 0)), rightNormal, 5.0f, 0.0f},  // on the wall
        {{1, 0, 2}, {1, 0, 0}, floorNormal, 5.0f, 0.0f},                  // parallel
        {{1, 0, 2}, {0, 0, 0}, floorNormal, 5.0f, 0.0f},                  // no direction at all
    };
    for (const Case& c : cases) EXPECT_NEAR(rayPlaneDistance(c.P, c.h, c.n, c.D), c.expected, 1e-5f);
}

// For a direction of any length the result is the ray parameter: P + t h lies on the plane.
TEST(RayPlaneDistance, LongDirectionGivesPointOnPlane) {
    const Vector3 P(1, 0.2f, 2), h(0.6f, -3.0f, 1.2f);
    const float t = rayPlaneDistance(P, h, Vector3(0, 1, 0), 5.0f);
    EXPECT_NEAR((P + t * h).y, -5.0f, 1e-5f);
}

}  // namespace
