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
#include "water/WaterSurface.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int frontWall = 5;  // the pool's face order: right, left, top, bottom, back, front

// The drawn surface's height at (x, z), bilinear between the four grid points around it.
float surfaceHeightAt(const WaterSurface& water, float x, float z) {
    const auto cellOf = [](float coordinate, float size, int n, int& first, float& fraction) {
        const float at = std::clamp((coordinate / size + 0.5f) * static_cast<float>(n - 1), 0.0f,
                                    static_cast<float>(n - 1));
        first = std::min(static_cast<int>(at), n - 2);
        fraction = at - static_cast<float>(first);
    };
    int column = 0, row = 0;
    float fx = 0.0f, fz = 0.0f;
    cellOf(x, water.sizeX, water.columns, column, fx);  // columns run along x
    cellOf(z, water.sizeZ, water.rows, row, fz);        // rows along z
    const auto height = [&](int r, int c) { return water.positions[water.index(r, c)].y; };
    const float near = height(row, column) + fx * (height(row, column + 1) - height(row, column));
    const float far = height(row + 1, column) + fx * (height(row + 1, column + 1) - height(row + 1, column));
    return near + fz * (far - near);
}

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

// An eye held at the waterline (where R puts it) while ripples pass over it: the water's tint
// is one state for the whole picture and follows the still water, so the wall it looks at
// keeps one colour in every frame, though the surface over the eye rises above it and falls
// below it again; just below the still water the same wall is tinted in every frame.
TEST_F(SceneUnderWater, EyeAtTheWaterlineKeepsOneTintWhileRipplesPass) {
    buildWithSolidWalls();
    ASSERT_FALSE(HasFatalFailure());
    scene->drawMode = DrawReflectionRefraction;
    const float x = 0.5f, z = 1.0f;
    keyState['N'] = 1;  // the start drop's rings flattened away first
    frame();
    keyState['N'] = 0;
    scene->water.addDrop(Vector3(x, 0.01f, z), 0.5f);
    // The colour of the wall at the middle of the picture, as one number.
    const auto colourOf = [](const Rgba& p) { return (p.r << 16) | (p.g << 8) | p.b; };
    int seen[2] = {0, 0};
    for (int below = 0; below < 2; ++below) {
        SCOPED_TRACE(below ? "just below the still water" : "at the still water");
        bool over = false, under = false;
        for (int i = 0; i < 40; ++i) {
            place(Vector3(x, below ? -0.05f : 0.0f, z), Vector3(0.0f, 0.6f, -1.0f));  // up at the front wall
            frame();
            const float surface = surfaceHeightAt(scene->water, x, z);
            over = over || surface > 0.002f;
            under = under || surface < -0.002f;
            const int now = colourOf(centre());
            if (i == 0) seen[below] = now;
            EXPECT_EQ(now, seen[below]) << "frame " << i << ", the surface at the eye " << surface;
        }
        if (!below) {
            EXPECT_TRUE(over && under) << "the ripples never passed the eye both ways";
        }
    }
    EXPECT_NE(seen[0], seen[1]) << "below the still water the wall is seen through water";
}

}  // namespace
