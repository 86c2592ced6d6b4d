// Mode 4 on pictures read back: the reflected environment is fixed to the world, and the
// drawing leaves unit 0 ready for untextured surfaces.
#include "render/ReflectionDrawing.h"

#include "render/SphereMap.h"
#include "render/SurfaceDrawingFixture.h"
#include "support/GlReadback.h"

#include <GL/glext.h>

#include <cmath>

namespace {

using ReflectionDrawing = SurfaceDrawing;

bool isColour(const Rgba& pixel, Colour colour, int tolerance = 0) {
    return std::abs(pixel.r - colour.r) <= tolerance && std::abs(pixel.g - colour.g) <= tolerance &&
           std::abs(pixel.b - colour.b) <= tolerance;
}

// On a flat surface the vertex straight below the eye reflects +Y, the centre of the cube
// map's top face, whatever way the camera looks; with sphere maps the same +Y through the
// sphere-map rule.
TEST_F(ReflectionDrawing, FlatSurfaceBelowEyeReflectsUpAtEveryHeading) {
    const Vector3 below(1.0f, 0.0f, 2.0f);
    const GLuint cube = makeSolidCubeMap(faceColours);
    const GLuint sphere = makeCoordinateTexture(0);
    const SphereMapCoord up = sphereMapCoord(Vector3(0, 1, 0));
    for (float heading : {0.0f, 70.0f, 160.0f, 250.0f}) {
        SCOPED_TRACE(heading);
        const double h = heading * M_PI / 180.0, pitch = -80.0 * M_PI / 180.0;
        const Vector3 from = below + Vector3(0, 4, 0);
        lookAt(from, from + Vector3(std::cos(pitch) * std::sin(h), std::sin(pitch), std::cos(pitch) * std::cos(h)));

        draw([&] { drawReflectionCubeMap(water, cube); });
        EXPECT_TRUE(isColour(pixelAt(below), faceColours[2]));

        draw([&] { drawReflectionSphereMap(water, sphere); });
        const Rgba pixel = pixelAt(below);
        EXPECT_NEAR(pixel.r, 255 * up.s, 3);
        EXPECT_NEAR(pixel.g, 255 * up.t, 3);
    }
    glDeleteTextures(1, &cube);
    glDeleteTextures(1, &sphere);
}

// After either reflection, an untextured surface (the plain modes, with 2-D texturing turned
// off as the scene does before each dispatch) comes out plain white: no cube map and no
// generated coordinates are left behind. Both matrix stacks are as they were.
TEST_F(ReflectionDrawing, LeavesUnitZeroForUntexturedDrawing) {
    makeRipples();
    const GLuint cube = makePatternCubeMap();
    const GLuint sphere = makeCoordinateTexture(90);
    const Picture plain = draw([&] { water.drawTriangles(); });
    ASSERT_GT(coveredPixels(plain), size * size / 4);
    const MatrixStackDepths stacks = matrixStackDepths();

    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "cube map" : "sphere map");
        const Picture reflected = draw([&] {
            if (variant == 0) drawReflectionCubeMap(water, cube);
            else drawReflectionSphereMap(water, sphere);
        });
        EXPECT_GT(maxDifference(reflected, plain), 100);  // the reflection was textured
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        const Picture after = draw([&] {
            glDisable(GL_TEXTURE_2D);
            water.drawTriangles();
        });
        EXPECT_EQ(maxDifference(after, plain), 0);
        expectMatrixStacksAt(stacks);
    }
    glDeleteTextures(1, &cube);
    glDeleteTextures(1, &sphere);
}

}  // namespace
