// Mode 5 on pictures read back: where the refracted rays land at each quality, the J key, and
// the mirror a relative index of 0 makes.
#include "render/RefractionDrawing.h"

#include "platform/ShellState.h"
#include "render/ReflectionDrawing.h"
#include "render/SphereMap.h"
#include "render/SurfaceDrawingFixture.h"

#include <GL/glext.h>

namespace {

using RefractionDrawing = SurfaceDrawing;

// The -Y face coordinates of a direction d pointing mainly down: s = (d.x / |d.y| + 1) / 2,
// t = (-d.z / |d.y| + 1) / 2 (the cube-map face rule).
void expectBottomFaceTexel(const Rgba& pixel, const Vector3& d) {
    const float ma = std::fabs(d.y);
    EXPECT_NEAR(pixel.r, 255 * (d.x / ma + 1) / 2, 4);
    EXPECT_NEAR(pixel.g, 255 * (-d.z / ma + 1) / 2, 4);
}

// A flat surface seen straight down from above the vertex (2, 0, 1): the ray goes on straight
// down. Low quality looks it up as a direction (the centre of the floor face), Medium and High
// as the floor point (2, -5, 1) below the vertex; the sphere-map variant reads the direction
// of that point from the box centre. The quality is read through the water's setting.
TEST_F(RefractionDrawing, RayStraightDownShowsFloorBelowTheVertex) {
    const Vector3 vertex(2.0f, 0.0f, 1.0f);
    lookAt(vertex + Vector3(0, 4, 0), vertex, Vector3(0, 0, -1));
    const GLuint cube = makeCoordinateCubeMap();
    const GLuint sphere = makeCoordinateTexture(0);
    struct Case {
        int quality;
        Vector3 lookup;
    };
    const Case cases[] = {{0, {0, -1, 0}}, {1, {2, -5, 1}}, {2, {2, -5, 1}}, {7, {0, -1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        quality = c.quality;
        draw([&] { drawRefractionCubeMap(water, eye, 1.33f, cube); });
        expectBottomFaceTexel(pixelAt(vertex), c.lookup);

        draw([&] { drawRefractionSphereMap(water, eye, 1.33f, sphere); });
        const SphereMapCoord st = sphereMapCoord(normalize(c.lookup));
        EXPECT_NEAR(pixelAt(vertex).r, 255 * st.s, 4);
        EXPECT_NEAR(pixelAt(vertex).g, 255 * st.t, 4);
    }
    glDeleteTextures(1, &cube);
    glDeleteTextures(1, &sphere);
}

// Holding J hides the surface of the cube-map variant only, and changes no state.
TEST_F(RefractionDrawing, JKeyHidesOnlyTheCubeMapSurface) {
    const GLuint cube = makePatternCubeMap();
    const GLuint sphere = makeCoordinateTexture(90);
    keyState['J'] = 1;
    EXPECT_EQ(coveredPixels(draw([&] { drawRefractionCubeMap(water, eye, 1.33f, cube); })), 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
    EXPECT_GT(coveredPixels(draw([&] { drawRefractionSphereMap(water, eye, 1.33f, sphere); })), size * size / 4);
    keyState['J'] = 0;
    glDisable(GL_TEXTURE_2D);
    EXPECT_GT(coveredPixels(draw([&] { drawRefractionCubeMap(water, eye, 1.33f, cube); })), size * size / 4);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
    glDeleteTextures(1, &cube);
    glDeleteTextures(1, &sphere);
}

// A relative index of 0 has no refracted ray: the water mirrors, so at Low quality (rays as
// directions) mode 5 shows what mode 4 shows on the same map, on a rippled surface too.
TEST_F(RefractionDrawing, IndexZeroMirrorsLikeReflection) {
    makeRipples();
    quality = 0;
    const GLuint cube = makePatternCubeMap();
    const Picture reflected = draw([&] { drawReflectionCubeMap(water, cube); });
    glDisable(GL_TEXTURE_2D);
    int covered = 0;
    const Picture refracted = draw([&] { drawRefractionCubeMap(water, eye, 0.0f, cube); });
    EXPECT_LE(maxDifference(refracted, reflected, &covered), 3);
    EXPECT_GT(covered, size * size / 4);
    glDeleteTextures(1, &cube);
}

}  // namespace
