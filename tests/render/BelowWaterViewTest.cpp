// The surface seen from under the water, on pictures read back: looking straight up through
// flat water, the refraction shows the air above inside a circle whose angular radius is the
// critical angle asin(1 / n), and the pool below beyond it; tilted water moves that circle by
// the tilt, a drop moves its edge; mode 6 mixes by the water-to-air weight (the reflection
// inside the window, the totally reflected pool beyond it) and mode 3 draws that weight. The
// angles are measured in pixels and turned into angles by the projection alone.
#include "platform/GlCapabilities.h"
#include "render/CombinedDrawing.h"
#include "render/Fresnel.h"
#include "render/FresnelView.h"
#include "render/ReflectionDrawing.h"
#include "render/RefractionDrawing.h"
#include "render/SurfaceDrawingFixture.h"

#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degrees = pi / 180.0;

const Colour air{90, 160, 255};  // what lies above the water's level
const Colour pool{255, 120, 0};  // what lies below it

bool isAir(const std::uint8_t* p) { return p[2] > p[0]; }

// Cube map whose texels are `air` in every direction above the horizontal and `pool` below it,
// so that a ray's colour tells which half of the pool it ends in, at every quality.
GLuint makeHalvesCubeMap() {
    return makeCubeMap(64, GL_NEAREST, [](int face, double, double t) {
        // The direction's y on each face (+X, -X, +Y, -Y, +Z, -Z): 1 - 2 t on the sides.
        const double y = face == 2 ? 1.0 : face == 3 ? -1.0 : 1.0 - 2.0 * t;
        return y > 0 ? air : pool;
    });
}

// The same halves as a sphere map: the sphere-map rule keeps the sign of a direction's y in
// t - 0.5.
GLuint makeHalvesSphereMap() {
    return makeTexture2d(64, GL_NEAREST, [](double, double t) { return t > 0.5 ? air : pool; });
}

// The critical angle of Snell's law, sin = 1 / n, in degrees.
double criticalAngle(double n) { return std::asin(1.0 / n) / degrees; }

class BelowWaterView : public SurfaceDrawing {
protected:
    static constexpr int side = 360;               // picture side, pixels
    static constexpr double fieldOfView = 120.0;  // degrees, wide enough for the whole window

    void SetUp() override {
        SurfaceDrawing::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(glCapabilities.hasMultitexture && glCapabilities.hasEnvCombine && glCapabilities.hasCubeMap);
        gl.resize(side, side);
        glViewport(0, 0, side, side);
        // Fine enough that the window's edge, interpolated across a cell, lies within a
        // fraction of a degree of where the rays place it.
        water.setup(201, 201, 10.0f, 10.0f);
        water.computeNormals();
        halvesCube = makeHalvesCubeMap();
        halvesSphere = makeHalvesSphereMap();
        lookUpFrom(Vector3(0.0f, -3.0f, 0.0f));
    }
    void TearDown() override {
        const GLuint names[] = {halvesCube, halvesSphere};
        glDeleteTextures(2, names);
        SurfaceDrawing::TearDown();
    }

    // Straight up from `from`; the picture's +x is the world's -x, its +y the world's -z.
    void lookUpFrom(const Vector3& from) {
        lookAt(from, from + Vector3(0, 1, 0), Vector3(0, 0, -1));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(fieldOfView, 1.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
    }

    // Pixels from the picture's centre per unit of tan(angle from the view axis).
    static double focalPixels() { return side / 2.0 / std::tan(fieldOfView / 2.0 * degrees); }
    // The angle from the view axis of the centre of pixel (x, y), degrees.
    static double angleOf(double x, double y) {
        const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
        return std::atan(std::sqrt(dx * dx + dy * dy) / focalPixels()) / degrees;
    }
    static const std::uint8_t* at(const Picture& picture, int x, int y) { return &picture[4 * (y * side + x)]; }

    // The angular radius of the air seen, from its area: a cone about the view axis shows as a
    // disc of radius f tan(angle).
    static double windowRadius(const Picture& picture) {
        int count = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) count += isAir(at(picture, x, y)) ? 1 : 0;
        }
        return std::atan(std::sqrt(count / pi) / focalPixels()) / degrees;
    }

    Picture drawRefraction(bool cube, float index) {
        return draw([&] {
            if (cube) {
                drawRefractionCubeMap(water, eye, index, halvesCube);
            } else {
                drawRefractionSphereMap(water, eye, index, halvesSphere);
            }
            glDisable(GL_TEXTURE_2D);
        });
    }

    GLuint halvesCube = 0, halvesSphere = 0;
};

// Straight up through flat water: air inside a circle of the critical angle's radius, the pool
// around it, for water's index and two others, at every quality and on both kinds of map.
TEST_F(BelowWaterView, SnellsWindowHasTheCriticalAngleAsItsRadius) {
    for (float index : {1.33f, 1.2f, 1.6f}) {
        for (int q = 0; q <= 2; ++q) {
            for (bool cube : {true, false}) {
                SCOPED_TRACE(testing::Message() << "index " << index << ", quality " << q << (cube ? ", cube" : ", sphere"));
                quality = q;
                const Picture picture = drawRefraction(cube, index);
                EXPECT_NEAR(windowRadius(picture), criticalAngle(index), 1.0);
                EXPECT_TRUE(isAir(at(picture, side / 2, side / 2)));
                // Beyond the window, out to 57 degrees (where the view leaves the surface at
                // x = -5), the pool.
                const int beyond = static_cast<int>(side / 2 + focalPixels() * std::tan(57 * degrees));
                const std::uint8_t* p = at(picture, beyond, side / 2);
                EXPECT_EQ(p[0], pool.r);
                EXPECT_EQ(p[2], pool.b);
            }
        }
    }
}

// Water tilted by 6 degrees towards -x turns the window's cone with its normal: along the
// picture's middle row its edges lie at the critical angle plus and minus the tilt.
TEST_F(BelowWaterView, TiltedWaterTurnsTheWindowWithItsNormal) {
    const double tilt = 6.0;
    for (Vector3& p : water.positions) p.y = static_cast<float>(std::tan(tilt * degrees)) * p.x;
    water.computeNormals();
    const Picture picture = drawRefraction(true, 1.33f);
    int first = -1, last = -1;
    for (int x = 0; x < side; ++x) {
        if (!isAir(at(picture, x, side / 2))) continue;
        if (first < 0) first = x;
        last = x;
    }
    ASSERT_GE(first, 0);
    // The edge lies between the last pixel of one colour and the first of the other.
    const double towardsTilt = std::atan((last + 1 - side / 2.0) / focalPixels()) / degrees;
    const double awayFromTilt = std::atan((side / 2.0 - first) / focalPixels()) / degrees;
    EXPECT_NEAR(towardsTilt, criticalAngle(1.33) + tilt, 1.0);
    EXPECT_NEAR(awayFromTilt, criticalAngle(1.33) - tilt, 1.0);
}

// A drop near the window's edge moves that edge: pixels there change between air and pool,
// while the middle of the window stays air and the far pool stays pool.
TEST_F(BelowWaterView, DropMovesTheWindowsEdge) {
    const Picture flat = drawRefraction(true, 1.33f);
    water.addDrop(Vector3(3.4f, 0.15f, 0.0f), 0.8f);
    water.computeNormals();
    const Picture rippled = drawRefraction(true, 1.33f);
    int changed = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (isAir(at(flat, x, y)) == isAir(at(rippled, x, y))) continue;
            ++changed;
            EXPECT_GT(angleOf(x, y), 30.0) << x << ", " << y;
        }
    }
    EXPECT_GT(changed, 200);
    EXPECT_TRUE(isAir(at(rippled, side / 2, side / 2)));
}

// Mode 6 from below with the fixed ratio 0: inside the window the weight is the ratio (the
// reflection alone, as mode 4 draws it), beyond it 1 (the totally reflected pool of mode 5),
// on all three paths.
TEST_F(BelowWaterView, CombinedModeMixesByTheWaterToAirWeight) {
    ratio = 0.0f;
    const GLuint reflectionCube = makePatternCubeMap();
    const GLuint reflectionSphere = makeCoordinateTexture(60);
    enum Path { CubeMap, SphereMap, TwoPass };
    for (Path path : {CubeMap, SphereMap, TwoPass}) {
        SCOPED_TRACE(path);
        const bool cube = path == CubeMap;
        const Picture reflection = draw([&] {
            if (cube) drawReflectionCubeMap(water, reflectionCube);
            else drawReflectionSphereMap(water, reflectionSphere);
            glDisable(GL_TEXTURE_2D);
        });
        const Picture refraction = drawRefraction(cube, 1.33f);
        const Picture mixed = draw([&] {
            if (path == CubeMap) {
                drawCombinedCubeMap(water, eye, 1.33f, reflectionCube, halvesCube, FresnelSetRatio);
            } else if (path == SphereMap) {
                drawCombinedSphereMap(water, eye, 1.33f, reflectionSphere, halvesSphere, FresnelSetRatio);
            } else {
                drawCombinedTwoPass(water, eye, 1.33f, reflectionSphere, halvesSphere, FresnelSetRatio);
            }
            glDisable(GL_TEXTURE_2D);
        });
        int inside = 0, beyond = 0;
        for (int y = 0; y < side; y += 3) {
            for (int x = 0; x < side; x += 3) {
                const double angle = angleOf(x, y);
                const std::uint8_t* m = at(mixed, x, y);
                const Picture& expected = angle < criticalAngle(1.33) - 1.5   ? reflection
                                          : angle > criticalAngle(1.33) + 1.5 ? refraction
                                                                               : mixed;
                if (&expected == &mixed) continue;
                (&expected == &reflection ? inside : beyond) += 1;
                const std::uint8_t* e = at(expected, x, y);
                for (int c = 0; c < 3; ++c) ASSERT_NEAR(m[c], e[c], 2) << x << ", " << y << " channel " << c;
            }
        }
        EXPECT_GT(inside, 1000);
        EXPECT_GT(beyond, 1000);
    }
    glDeleteTextures(1, &reflectionCube);
    glDeleteTextures(1, &reflectionSphere);
}

// Mode 3 from below: the grey 1 - w along the picture's middle row against the weight worked
// out from Snell's law, the angle in the air asin(n sin(angle in the water)) giving the cosine
// the formula takes; beyond the critical angle w = 1 (black) for every formula.
TEST_F(BelowWaterView, FresnelViewDrawsTheWaterToAirWeight) {
    const double n = 1.33, r0 = std::pow((n - 1) / (n + 1), 2);
    struct Case {
        int formula;
        double (*weight)(double cosAir, double r0);
    };
    const Case cases[] = {
        {FresnelPower5, [](double c, double r) { return r + (1 - r) * std::pow(c, 5); }},
        {FresnelPower1, [](double c, double r) { return r + (1 - r) * c; }},
        {FresnelSchlick, [](double c, double r) { return 1 - (r + (1 - r) * std::pow(1 - c, 5)); }},
        {FresnelSetRatio, [](double, double) { return 0.5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Picture picture = draw([&] { drawFresnelView(water, eye, static_cast<float>(n), c.formula); });
        for (double wanted : {5.0, 25.0, 40.0, 46.0, 52.0, 57.0}) {
            const int x = static_cast<int>(std::lround(side / 2.0 + focalPixels() * std::tan(wanted * degrees) - 0.5));
            const double angle = angleOf(x, side / 2);
            const double sinAir = n * std::sin(angle * degrees);
            const double w = sinAir >= 1 ? 1.0 : c.weight(std::sqrt(1 - sinAir * sinAir), r0);
            const double grey = 255 * std::clamp(1 - w, 0.0, 1.0);
            SCOPED_TRACE(angle);
            EXPECT_NEAR(at(picture, x, side / 2)[0], grey, 5);
        }
    }
}

}  // namespace
