// The attribute pass of the textured modes against the straightforward per-vertex forms: every
// grid point's refraction coordinate, sphere-map coordinate and Fresnel weight must be the
// per-vertex functions' to the bit (the pass runs in vector code over blocks of points), and
// the per-vertex functions, written with selects so that the pass vectorises, must match a
// plain branching reference.
#include "render/SurfaceAttributes.h"

#include "render/SphereMap.h"
#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Equal to the bit (so +0 and -0 differ, and two NaNs of the same payload are equal).
void expectSameBits(float actual, float expected, const char* what, int point) {
    EXPECT_EQ(bitsOf(actual), bitsOf(expected)) << what << " of point " << point << ": " << actual
                                                << " instead of " << expected;
}

// A rippled grid whose point count is not a multiple of any block size, with one vertex lifted
// to where an eye will stand (a zero eye ray) and rows of border vertices on the wall planes.
WaterSurface rippledSurface() {
    WaterSurface water;
    water.setup(67, 41, 10.0f, 10.0f);
    water.addDrop(Vector3(1.0f, 0.8f, -0.5f), 0.7f);
    water.addDrop(Vector3(-3.0f, -0.6f, 2.0f), 1.6f);
    for (int i = 0; i < 12; ++i) water.step(1.0f / 60.0f);
    water.positions[water.index(20, 33)].y = 3.0f;
    water.computeNormals();
    return water;
}

// Checks every point of one pass against the per-vertex functions.
void expectPassMatchesPerVertex(const WaterSurface& water, const Vector3& eye, SurfaceCoord coord,
                                const RefractionSetup& refraction, const FresnelSetup* fresnel) {
    const float* attributes = computeSurfaceAttributes(water, eye, coord, refraction, fresnel);
    ASSERT_EQ(attributes, water.drawScratch.data());
    for (int i = 0; i < water.columns * water.rows; ++i) {
        const Vector3& P = water.positions[i];
        const Vector3& N = water.normals[i];
        const Vector3 u = normalize(P - eye);
        const bool below = seenFromBelow(u);
        const Vector3 Tc = refractedRayCoord(P, u, N, refraction, below);
        float expected[3] = {0.0f, 0.0f, 0.0f};
        if (coord == SurfaceCoord::Ray) {
            expected[0] = Tc.x, expected[1] = Tc.y, expected[2] = Tc.z;
        } else if (coord == SurfaceCoord::SphereMap) {
            const SphereMapCoord st = sphereMapCoord(normalize(Tc));
            expected[0] = st.s, expected[1] = st.t;
        }
        const float* a = attributes + attributeStride * i;
        expectSameBits(a[0], expected[0], "coordinate 0", i);
        expectSameBits(a[1], expected[1], "coordinate 1", i);
        expectSameBits(a[2], expected[2], "coordinate 2", i);
        expectSameBits(a[3], fresnel ? fresnelWeight(u, N, *fresnel, below) : 0.0f, "weight", i);
        if (::testing::Test::HasFailure()) return;  // one point tells enough
    }
}

// Every coordinate kind, quality (one unknown), formula (one unknown), index (water, none,
// total internal reflection at grazing views, mirror) and eye (above, below, on a vertex).
TEST(SurfaceAttributes, PassEqualsPerVertexFunctionsToTheBit) {
    const WaterSurface water = rippledSurface();
    const Vector3 eyes[] = {{0.0f, 7.3f, 9.1f}, {-8.0f, 1.5f, -6.0f}, {2.0f, -3.0f, 1.0f},
                            water.positions[water.index(20, 33)]};
    const float indices[] = {1.33f, 1.0f, 0.6f, 0.0f};
    const SurfaceCoord coords[] = {SurfaceCoord::Ray, SurfaceCoord::SphereMap, SurfaceCoord::None};
    for (const Vector3& eye : eyes) {
        for (float index : indices) {
            for (int quality : {0, 1, 2, 7}) {  // Low, Medium, High, unknown
                for (SurfaceCoord coord : coords) {
                    const RefractionSetup refraction(index, quality, water.sizeX, water.sizeZ);
                    SCOPED_TRACE(testing::Message() << "eye (" << eye.x << ", " << eye.y << ", "
                                                    << eye.z << "), index " << index << ", quality "
                                                    << quality << ", coord "
                                                    << static_cast<int>(coord));
                    expectPassMatchesPerVertex(water, eye, coord, refraction, nullptr);
                    for (int formula : {0, 1, 2, 3, 4, 9}) {  // ^5, ^3, ^1, ratio, Schlick, unknown
                        const FresnelSetup fresnel(index, formula, 0.3f);
                        expectPassMatchesPerVertex(water, eye, coord, refraction, &fresnel);
                    }
                    if (HasFailure()) return;
                }
            }
        }
    }
}

// The working space follows the grid: setup sizes it for every point of the new grid.
TEST(SurfaceAttributes, SetupSizesTheWorkingSpace) {
    WaterSurface water;
    for (int side : {10, 500, 37}) {
        water.setup(side, side, 10.0f, 10.0f);
        EXPECT_EQ(water.drawScratch.size(), static_cast<std::size_t>(attributeStride) * side * side);
    }
}

// The plain forms the per-vertex functions had before they were written with selects:
// branches and early returns, straight from the algorithm.

Vector3 plainNormalize(const Vector3& v) {
    const float len = length(v);
    if (len == 0.0f) return {0.0f, 0.0f, 0.0f};
    return {v.x / len, v.y / len, v.z / len};
}

Vector3 plainRefract(const Vector3& I, const Vector3& N, float eta) {
    const float ci = dot(I, N);
    const float cos2 = ci * ci < 1.0f ? ci * ci : 1.0f;
    const float k = (1.0f - eta) * (1.0f + eta) + (eta * eta) * cos2;
    if (!(k >= 0.0f) || !(std::fabs(eta) <= maxRefractionEta)) return I - (2.0f * ci) * N;
    return eta * I - (eta * ci + std::sqrt(k)) * N;
}

float plainDistance(const Vector3& P, const Vector3& h, const Vector3& n, float D) {
    const float nh = dot(n, h);
    if (nh == 0.0f) return 0.0f;
    return -(dot(n, P) + D) / nh;
}

// From below (the eye lower than the vertex): the normal turned towards the eye, the index
// ratio of water into air, and the ceiling for the rays that rise.
Vector3 plainCoord(const Vector3& P, const Vector3& I, const Vector3& N, const RefractionSetup& s) {
    const bool below = I.y > 0.0f;
    const Vector3 T = below ? plainRefract(I, -N, s.etaBelow) : plainRefract(I, N, s.eta);
    if (s.quality != RefractionMedium && s.quality != RefractionHigh) return T;
    const Vector3 h = plainNormalize(T);
    const float hx = s.halfSizeX, hz = s.halfSizeZ;
    if (s.quality == RefractionMedium) {
        const bool up = below && h.y > 0.0f;
        const float e = up ? plainDistance(P, h, Vector3(0, -1, 0), hx) : plainDistance(P, h, Vector3(0, 1, 0), hx);
        if (e == 0.0f || !std::isfinite(e)) return P;
        Vector3 point = P + e * h;
        point.y = up ? hx : -hx;
        return point;
    }
    // From below, planes the ray runs parallel to are passed over.
    std::vector<float> distances;
    if (!below || h.y != 0.0f) distances.push_back(plainDistance(P, h, Vector3(0, 1, 0), hx));
    const Vector3 planes[] = {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}};
    for (const Vector3& n : planes) {
        if (n.y != 0 && !below) continue;  // the ceiling only from below
        if (below && dot(n, h) == 0.0f) continue;
        distances.push_back(plainDistance(P, h, n, n.z != 0 ? hz : hx));
    }
    float best = 10.0f;
    for (float t : distances) {
        if (t >= 0.0f && best > t) best = t;
    }
    return P + best * h;
}


// Seeded random views from above and below, plus rays exactly parallel to the planes, a zero
// ray and huge or tiny components: the select forms give the plain forms' values to the bit.
TEST(SurfaceAttributes, SelectFormsEqualPlainBranchingForms) {
    std::mt19937 random(20240611u);
    const auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    struct View {
        Vector3 P, eye, N;
    };
    std::vector<View> views = {
        {{1, 0, 2}, {1, 4, 2}, {0, 1, 0}},           // straight down: h.x = h.z = 0
        {{5, 0.2f, 1}, {-2, 3, 1}, {0, 1, 0}},       // on the right wall, z component 0
        {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}},           // eye on the vertex
        {{1e-30f, 0, 0}, {0, 0, 0}, {0, 1, 0}},      // ray too short to normalise
        {{2, 0, 2}, {-1e30f, 1e-30f, 3}, {0, 1, 0}}, // nearly horizontal ray
        {{-5, -0.3f, -5}, {4, 0.1f, 4}, {0.6f, 0.8f, 0}},
        {{1, 0, 2}, {1, -4, 2}, {0, 1, 0}},          // straight up from below
        {{0.5f, 0.1f, -1}, {0, -2, 0}, {0, 1, 0}},   // from below, inside Snell's window
        {{4, 0, 4}, {-1, -1, -1}, {0, 1, 0}},        // from below, totally reflected
    };
    for (int i = 0; i < 2000; ++i) {
        views.push_back({{uniform(-5, 5), uniform(-0.5f, 0.5f), uniform(-5, 5)},
                         {uniform(-20, 20), uniform(-4, 15), uniform(-20, 20)},
                         normalize(Vector3(uniform(-1, 1), 1.0f, uniform(-1, 1)))});
    }
    for (float index : {1.33f, 1.0f, 0.6f, 0.0f}) {
        for (int quality : {0, 1, 2}) {  // Low, Medium, High
            const RefractionSetup setup(index, quality, 10.0f, 10.0f);
            for (std::size_t v = 0; v < views.size(); ++v) {
                const View& view = views[v];
                const Vector3 u = normalize(view.P - view.eye);
                const Vector3 plainU = plainNormalize(view.P - view.eye);
                const Vector3 fast = refractedRayCoord(view.P, u, view.N, setup, seenFromBelow(u));
                const Vector3 reference = plainCoord(view.P, plainU, view.N, setup);
                SCOPED_TRACE(testing::Message() << "index " << index << ", quality " << quality);
                const int point = static_cast<int>(v);
                expectSameBits(u.x, plainU.x, "u.x", point);
                expectSameBits(fast.x, reference.x, "x", point);
                expectSameBits(fast.y, reference.y, "y", point);
                expectSameBits(fast.z, reference.z, "z", point);
                if (HasFailure()) return;
            }
        }
    }
}

}  // namespace
