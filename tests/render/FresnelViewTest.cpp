// Mode 3 on pictures read back: the grey is the reflection share 1 - w.
#include "render/FresnelView.h"

#include "render/Fresnel.h"
#include "render/SurfaceDrawingFixture.h"

#include <cmath>

namespace {

using FresnelView = SurfaceDrawing;

// Every covered pixel of the picture has the grey `expected` (0..255) within `tolerance`.
void expectUniformGrey(const Picture& picture, int expected, int tolerance) {
    int covered = 0, wrong = 0;
    for (std::size_t i = 0; i < picture.size(); i += 4) {
        if (picture[i + 3] == 0) continue;  // the clear colour has alpha 0, the surface 1
        ++covered;
        for (int c = 0; c < 3; ++c) wrong += std::abs(picture[i + c] - expected) > tolerance;
    }
    EXPECT_GT(covered, SurfaceDrawing::size * SurfaceDrawing::size / 4);
    EXPECT_EQ(wrong, 0);
}

// "Set ratio" is a uniform grey of 1 - ratio over a rippled surface, whatever the view; the
// ratio is read through the water's setting at each call.
TEST_F(FresnelView, SetRatioIsUniformGreyOfOneMinusRatio) {
    makeRipples();
    for (float r : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(r);
        ratio = r;
        expectUniformGrey(draw([&] { drawFresnelView(water, eye, 1.33f, FresnelSetRatio); }),
                          static_cast<int>(std::lround(255 * (1 - r))), 1);
    }
}

// An index of 0 makes the water a mirror of R0 = 1: the weight is 1 at every angle, a uniform
// black, with nothing undefined reaching OpenGL. An index of 1 (R0 = 0) under "Fresnel ^1" shows
// 1 - cos, brighter towards the grazing far side.
TEST_F(FresnelView, LimitIndicesGiveFiniteGreys) {
    makeRipples();
    for (int formula : {FresnelPower5, FresnelPower3, FresnelPower1}) {
        SCOPED_TRACE(formula);
        expectUniformGrey(draw([&] { drawFresnelView(water, eye, 0.0f, formula); }), 0, 0);
    }
    flatSurface();
    draw([&] { drawFresnelView(water, eye, 1.0f, FresnelPower1); });
    const Vector3 nearPoint(0, 0, 4), farPoint(0, 0, -4);
    const float cosNear = dot(Vector3(0, 1, 0), normalize(eye - nearPoint));
    const float cosFar = dot(Vector3(0, 1, 0), normalize(eye - farPoint));
    EXPECT_NEAR(pixelAt(nearPoint).r, 255 * (1 - cosNear), 4);
    EXPECT_NEAR(pixelAt(farPoint).r, 255 * (1 - cosFar), 4);
}

// "Schlick (physical)": the grey is the reflectance R = R0 + (1 - R0)(1 - cos)^5 itself, dark
// from above and brightening only towards grazing views, here from a low eye over a flat grid.
TEST_F(FresnelView, SchlickGreyIsTheReflectance) {
    flatSurface();
    lookAt(Vector3(0, 2, 9), Vector3(0, 0, -2));
    draw([&] { drawFresnelView(water, eye, 1.33f, FresnelSchlick); });
    const float r0 = 0.020059f;  // ((1.33 - 1) / (1.33 + 1))^2
    for (const Vector3& vertex : {Vector3(0, 0, 4), Vector3(0, 0, 0), Vector3(0, 0, -4), Vector3(3, 0, 0),
                                  Vector3(-2, 0, -3)}) {
        const float cosine = normalize(eye - vertex).y;
        const float reflectance = r0 + (1 - r0) * std::pow(1 - cosine, 5.0f);
        SCOPED_TRACE(testing::Message() << "vertex (" << vertex.x << ", " << vertex.z << "), cos " << cosine);
        const Rgba pixel = pixelAt(vertex);
        EXPECT_NEAR(pixel.r, 255 * reflectance, 4);
        EXPECT_EQ(pixel.g, pixel.r);
        EXPECT_EQ(pixel.b, pixel.r);
    }
    // Straight below the eye only R0 is reflected: nearly black, but not black.
    const Vector3 below(1.0f, 0.0f, -1.0f);
    lookAt(below + Vector3(0, 3, 0), below, Vector3(0, 0, -1));
    draw([&] { drawFresnelView(water, eye, 1.33f, FresnelSchlick); });
    EXPECT_NEAR(pixelAt(below).r, 255 * r0, 1);
}

// Straight below the eye a flat surface is black in the power formulas (w = 1), and the view
// leaves the current colour white.
TEST_F(FresnelView, BlackStraightBelowTheEyeAndColourLeftWhite) {
    const Vector3 vertex(1.0f, 0.0f, -1.0f);
    lookAt(vertex + Vector3(0, 3, 0), vertex, Vector3(0, 0, -1));
    for (int formula : {FresnelPower5, FresnelPower3, FresnelPower1}) {
        SCOPED_TRACE(formula);
        draw([&] { drawFresnelView(water, eye, 1.33f, formula); });
        const Rgba pixel = pixelAt(vertex);
        EXPECT_LE(pixel.r, 2);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
    }
}

}  // namespace
