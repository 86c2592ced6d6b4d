// The scene from under the water, on whole frames read back: the pool's pictures fade towards
// the water's colour by Beer-Lambert's law over the distance they are seen through, the same
// walls seen from above are their own colour, the mirror takes the map whose lower faces carry
// the light, and crossing the waterline leaves no frame with a hole in it.
#include "scene/Scene.h"

#include "camera/Camera.h"
#include "image/PoolFixtures.h"
#include "platform/ShellState.h"
#include "scene/UnderWater.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"
#include "support/SceneFixture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int frontWall = 5;  // the pool's face order: right, left, top, bottom, back, front

class SceneUnderWater : public SceneFixture<200, 150> {
protected:
    // data/bazen as six JPEG pictures of one colour each (pool::markerColour of quadrant 0),
    // then the scene built with the menu hidden, no rain and the water held flat (N).
    void buildWithSolidWalls() {
        ASSERT_TRUE(pool::writeSolidFaces((folder.path() / "data" / "bazen").string()));
        build("showMenu = 0\n");
        if (HasFatalFailure()) return;
        scene->raindropsPerSecond = 0.0f;
    }

    // The camera at `eye` looking along `forward` (not vertical), level.
    void place(const Vector3& eye, const Vector3& forward) {
        Camera& camera = *scene->camera;
        camera.orbitCenter = eye;
        camera.orbitDistance = 0.0f;
        camera.forward = normalize(forward);
        camera.right = normalize(cross(camera.forward, Vector3(0.0f, 1.0f, 0.0f)));
        camera.up = cross(camera.right, camera.forward);
    }

    Rgba centre() const { return fake::glContext()->pixel(width / 2, height / 2); }
};

// Looking straight at the front wall along its normal, every pixel of it lies at the eye-plane
// depth d, the distance to the wall. Under the water its colour keeps exp(-density d) of the
// wall's own, the rest the water's: nearer walls show more of their colour, farther ones less
// (they lose contrast). Above the water the same wall shows its own colour at any distance.
TEST_F(SceneUnderWater, WallsFadeTowardsTheWaterByTheirDistance) {
    buildWithSolidWalls();
    ASSERT_FALSE(HasFatalFailure());
    keyState['N'] = 1;
    const pool::Rgb wall = pool::markerColour(frontWall, 0);
    for (int mode : {DrawReflection, DrawRefraction, DrawReflectionRefraction}) {
        scene->drawMode = mode;
        for (float distance : {2.0f, 5.0f, 8.5f}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", distance " << distance);
            place(Vector3(0.5f, -2.5f, -5.0f + distance), Vector3(0.0f, 0.0f, -1.0f));
            frame();
            EXPECT_FALSE(glIsEnabled(GL_FOG));  // the tint is gone once the picture is drawn
            const double kept = std::exp(-underWaterDensity * distance);
            const Rgba seen = centre();
            const int own[3] = {wall.r, wall.g, wall.b};
            const std::uint8_t got[3] = {seen.r, seen.g, seen.b};
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(got[c], own[c] * kept + 255.0 * underWaterColour[c] * (1.0 - kept), 3.0) << "channel " << c;
            }

            place(Vector3(0.5f, 2.5f, -5.0f + distance), Vector3(0.0f, 0.0f, -1.0f));
            frame();
            const Rgba above = centre();
            EXPECT_NEAR(above.r, wall.r, 2);
            EXPECT_NEAR(above.g, wall.g, 2);
            EXPECT_NEAR(above.b, wall.b, 2);
        }
    }
}

// Mode 4 and mode 6's reflection mirror the pool below from under the water: there they read
// the refraction cube map, whose floor the caustics light; from above the reflection cube map.
TEST_F(SceneUnderWater, MirrorFromBelowReadsTheLitMap) {
    buildWithSolidWalls();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(glCapabilities.hasCubeMap && glCapabilities.hasMultitexture);
    keyState['N'] = 1;
    scene->useCubeMap = 1;
    for (int mode : {DrawReflection, DrawReflectionRefraction}) {
        for (float height : {2.0f, -2.0f}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", eye at " << height);
            scene->drawMode = mode;
            place(Vector3(1.0f, height, 3.0f), Vector3(-0.3f, -height, -1.0f));
            frame();
            GLint bound = 0;
            if (mode == DrawReflectionRefraction) glCapabilities.glActiveTextureARB(GL_TEXTURE0_ARB);
            glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP_ARB, &bound);
            const Texture& expected = height < 0.0f ? scene->refractionCubeMap : scene->reflectionCubeMap;
            EXPECT_EQ(static_cast<GLuint>(bound), expected.glName);
        }
    }
}

// The eye crossing the waterline in small steps, exactly at the surface's height too, over
// rippled water, in every mode that draws the pool: each frame is whole (the surface or the
// pool's walls on every pixel; no hole where the surface passes through the eye) and without a
// GL error.
TEST_F(SceneUnderWater, CrossingTheWaterlineLeavesNoHole) {
    buildWithSolidWalls();
    ASSERT_FALSE(HasFatalFailure());
    for (int mode : {DrawReflection, DrawRefraction, DrawReflectionRefraction}) {
        scene->drawMode = mode;
        for (float offset : {0.3f, 0.1f, 0.02f, 0.0f, -0.02f, -0.1f, -0.3f}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", eye " << offset << " from the surface");
            const float x = 2.0f, z = 3.0f;
            place(Vector3(x, surfaceHeightAt(scene->water, x, z) + offset, z), Vector3(-1.0f, 0.0f, -1.0f));
            frame();
            const std::vector<std::uint8_t> picture = fake::glContext()->readPixels();
            int holes = 0;
            for (int y = 0; y < height * 29 / 30 - 1; ++y) {  // the frame-rate text sits in the top rows
                for (int i = 0; i < width; ++i) {
                    const std::uint8_t* p = &picture[4 * (y * width + i)];
                    if (p[0] + p[1] + p[2] == 0) ++holes;
                }
            }
            EXPECT_EQ(holes, 0);
        }
    }
}

}  // namespace
