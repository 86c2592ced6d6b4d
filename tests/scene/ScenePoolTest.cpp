// The scene's pool: the two cube maps, the sphere map and the six walls built at construction
// from data/bazen with the scene's texture filter, each picture read once per build, construction failing on missing pictures (one box
// per picture and build, the floor's "down." fallback), and the pool box drawn in modes 4 to 6
// only, with culling just around it.
#include "scene/Scene.h"

#include "camera/Camera.h"
#include "image/PoolFixtures.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"
#include "support/SceneFixture.h"
#include "support/WaterTint.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ScenePool : public SceneFixture<200, 150> {
protected:
    // data/bazen as a folder of its own holding links to the pool pictures named in `files`
    // (file name in the folder, picture of the source it shows).
    void poolPictures(const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path bazen = folder.path() / "data" / "bazen";
        fs::remove(bazen);
        fs::create_directory(bazen);
        for (const auto& [name, source] : files) {
            fs::create_symlink(fs::path(LUMORA_SOURCE_DIR) / "data" / "bazen" / source, bazen / name);
        }
    }

    // data/bazen as six JPEG pictures of one colour each (pool::markerColour of quadrant 0).
    void solidPictures() { ASSERT_TRUE(pool::writeSolidFaces((folder.path() / "data" / "bazen").string())); }
};

GLint parameter(GLenum target, GLuint name, GLenum which) {
    GLint value = 0;
    glBindTexture(target, name);
    glGetTexParameteriv(target, which, &value);
    return value;
}

// Every texture is built from data/bazen; the settings file's filterForTexture is the maps'
// filter, while the walls are always trilinear and clamped to their edges.
TEST_F(ScenePool, BuildsMapsAndWallsWithTheSceneFilter) {
    struct Case {
        const char* settings;
        GLint mapMinFilter, wallWrap;
    };
    const Case cases[] = {
        {"filterForTexture = 0\n", GL_NEAREST, GL_CLAMP_TO_EDGE},
        {"filterForTexture = 2\n", GL_LINEAR_MIPMAP_NEAREST, GL_CLAMP_TO_EDGE},
        {"filterForTexture = 3\n", GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        scene.reset();
        fake::reset();
        tryBuild(c.settings);
        ASSERT_FALSE(sceneBuildFailed);
        EXPECT_TRUE(fake::state.boxes.empty());
        ASSERT_TRUE(glCapabilities.hasCubeMap);
        for (const Texture* map : {&scene->reflectionCubeMap, &scene->refractionCubeMap}) {
            EXPECT_EQ(map->sourcePath, "data/bazen/");
            EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP_ARB, map->glName, GL_TEXTURE_MIN_FILTER), c.mapMinFilter);
        }
        EXPECT_EQ(scene->sphereMap.sourcePath, "data/bazen/");
        EXPECT_EQ(parameter(GL_TEXTURE_2D, scene->sphereMap.glName, GL_TEXTURE_MIN_FILTER), c.mapMinFilter);
        EXPECT_NE(scene->reflectionCubeMap.glName, scene->refractionCubeMap.glName);
        const char* const files[poolWallCount] = {"right", "left", "top", "bottom", "back", "front"};
        for (int wall = 0; wall < poolWallCount; ++wall) {
            const Texture& texture = scene->poolWalls[wall];
            EXPECT_EQ(texture.sourcePath, std::string("data/bazen/") + files[wall] + ".jpg");
            EXPECT_EQ(parameter(GL_TEXTURE_2D, texture.glName, GL_TEXTURE_WRAP_S), c.wallWrap);
            EXPECT_EQ(parameter(GL_TEXTURE_2D, texture.glName, GL_TEXTURE_WRAP_T), c.wallWrap);
            EXPECT_EQ(parameter(GL_TEXTURE_2D, texture.glName, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        }
    }
}

// From the start pose the top of the picture looks over the water at the front wall (culled
// walls aside, nothing else is drawn there); the box shows in modes 4, 5 and 6 with drawSkyBox
// on, never otherwise, and culling is off again after the frame.
TEST_F(ScenePool, PoolBoxDrawnInModesFourToSixOnly) {
    tryBuild();
    ASSERT_FALSE(sceneBuildFailed);
    struct Case {
        int drawMode, drawSkyBox;
        bool box;
    };
    const Case cases[] = {{0, 1, false}, {2, 1, false}, {3, 1, false}, {4, 1, true},
                          {5, 1, true},  {6, 1, true},  {6, 0, false}, {4, 0, false}};
    GlContext* gl = fake::glContext();
    ASSERT_NE(gl, nullptr);
    for (const Case& c : cases) {
        scene->drawMode = c.drawMode;
        scene->drawSkyBox = c.drawSkyBox;
        scene->frame();
        const Rgba top = gl->pixel(width / 2, height - 3);
        EXPECT_EQ(top.r + top.g + top.b > 0, c.box) << "mode " << c.drawMode << ", sky box " << c.drawSkyBox;
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    }
}

// The start pose would put the eye outside the box, above and behind the front wall; the
// camera keeps it inside, so every pixel of the picture shows a wall or the water reflecting
// one, and none the black around the box. The top edge looks over the water at the far wall.
// (The top-left corner, where the frame rate is printed, is left out.)
TEST_F(ScenePool, StartPoseSeesOnlyThePoolsInside) {
    solidPictures();
    tryBuild("showMenu = 0\n");
    ASSERT_FALSE(sceneBuildFailed);
    const Vector3 eye = scene->camera->position;
    EXPECT_LT(std::fmax(std::fabs(eye.x), std::fmax(std::fabs(eye.y), std::fabs(eye.z))), 5.0f);
    scene->drawMode = DrawReflection;
    scene->frame();
    GlContext* gl = fake::glContext();
    const std::vector<std::uint8_t> pixels = gl->readPixels();
    int black = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x < 40 && y >= height - 8) continue;
            const std::uint8_t* p = &pixels[(y * width + x) * 4];
            black += p[0] + p[1] + p[2] == 0 ? 1 : 0;
        }
    EXPECT_EQ(black, 0);
    const Rgba top = gl->pixel(width / 2, height - 2);
    EXPECT_EQ(pool::decode(top.r, top.g, top.b).face, 5);
}

// Seen from inside the box with the default filter, every wall shows its own edge texels right
// up to its border: no seam where the filter would reach round to the opposite edge. Each wall
// is a 2 x 2 checkerboard of two colours, so across every edge the opposite side holds the
// other colour and a blend with it shows. Pixels are checked where the ray through their
// centre meets a wall just inside an edge, away from the checkerboard's own middle lines, with
// a footprint of only a few texels, and on the camera's side of the water.
TEST_F(ScenePool, WallsShowNoSeamsAlongTheirEdges) {
    constexpr int side = 64;
    const auto wallColour = [](int face, int quadrant) {
        return pool::markerColour(face, quadrant == 0 || quadrant == 3 ? 0 : 3);
    };
    const fs::path bazen = folder.path() / "data" / "bazen";
    fs::remove(bazen);
    fs::create_directory(bazen);
    for (int face = 0; face < 6; ++face) {
        fixture::Bytes pixels;
        for (int row = 0; row < side; ++row)  // JPEG rows run from the top
            for (int column = 0; column < side; ++column) {
                const pool::Rgb c = wallColour(face, pool::quadrantOf((column + 0.5f) / side, 1.0f - (row + 0.5f) / side));
                pixels.insert(pixels.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)});
            }
        const fs::path file = bazen / (std::string(pool::faceNames[face]) + ".jpg");
        ASSERT_TRUE(fixture::writeFile(file.string(), fixture::jpegFile(pixels, side, side, 3)));
    }
    tryBuild("showMenu = 0\n");  // the default filter
    ASSERT_FALSE(sceneBuildFailed);
    ASSERT_EQ(scene->filterForTexture, 2);
    GlContext* gl = fake::glContext();
    scene->drawMode = DrawReflection;
    scene->raindropsPerSecond = 0.0f;
    keyState['N'] = 1;  // the reset key: the water stays flat at height 0

    struct Pose {
        Vector3 eye, target;
    };
    const Pose poses[] = {
        {{0.0f, 2.0f, 0.0f}, {4.0f, 5.0f, -4.0f}},    // a ceiling corner over the right and front walls
        {{0.0f, 2.0f, 0.0f}, {-5.0f, 2.5f, 5.0f}},    // the vertical corner of the left and back walls
        {{0.0f, -2.0f, 0.0f}, {4.0f, -5.0f, 4.0f}},   // under the water: a floor corner
        {{1.0f, -2.0f, -1.0f}, {-5.0f, -4.0f, -3.0f}},
    };
    const double halfHeight = std::tan(22.5 * 3.14159265358979 / 180.0);
    const double halfWidth = halfHeight * width / height;
    for (const Pose& pose : poses) {
        SCOPED_TRACE(::testing::Message() << "looking from " << pose.eye.x << "," << pose.eye.y << "," << pose.eye.z
                                          << " at " << pose.target.x << "," << pose.target.y << "," << pose.target.z);
        Camera& camera = *scene->camera;
        camera.orbitCenter = pose.eye;
        camera.orbitDistance = 0.0f;
        camera.forward = normalize(pose.target - pose.eye);
        camera.right = normalize(cross(camera.forward, Vector3(0.0f, 1.0f, 0.0f)));
        camera.up = cross(camera.right, camera.forward);
        frame(0.01);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        ASSERT_NEAR(camera.position.y, pose.eye.y, 1e-5f);

        // Where the ray through the centre of pixel (x, y) meets the box.
        const auto wallAt = [&](double x, double y) {
            const double sx = (2.0 * (x + 0.5) / width - 1.0) * halfWidth;
            const double sy = (2.0 * (y + 0.5) / height - 1.0) * halfHeight;
            const Vector3 d = camera.forward + camera.right * static_cast<float>(sx) + camera.up * static_cast<float>(sy);
            double t = 1e9;
            const float eye[3] = {camera.position.x, camera.position.y, camera.position.z};
            const float dir[3] = {d.x, d.y, d.z};
            for (int axis = 0; axis < 3; ++axis) {
                if (dir[axis] == 0.0f) continue;
                const double wall = dir[axis] > 0 ? 5.0 : -5.0;
                t = std::min(t, (wall - eye[axis]) / dir[axis]);
            }
            const Vector3 hit = camera.position + d * static_cast<float>(t);
            return std::make_pair(hit, pool::boxPointOf(hit.x, hit.y, hit.z));
        };
        int checked = 0, seams = 0;
        for (int y = 0; y < height - 8; ++y) {  // the frame-rate text sits in the top rows
            for (int x = 0; x < width - 1; ++x) {
                const auto [hit, point] = wallAt(x, y);
                if (point.face < 0) continue;
                if (hit.y * camera.position.y <= 0.0f || std::fabs(hit.y) < 0.2f) continue;  // behind the water
                const float edgeU = std::min(point.u, 1.0f - point.u), edgeV = std::min(point.v, 1.0f - point.v);
                const bool nearU = edgeU > 0.0005f && edgeU < 0.004f && std::fabs(point.v - 0.5f) > 0.1f;
                const bool nearV = edgeV > 0.0005f && edgeV < 0.004f && std::fabs(point.u - 0.5f) > 0.1f;
                if (!nearU && !nearV) continue;
                const pool::BoxPoint across = wallAt(x + 1, y).second, above = wallAt(x, y + 1).second;
                if (across.face != point.face || above.face != point.face) continue;
                const float footprint = std::max({std::fabs(across.u - point.u), std::fabs(across.v - point.v),
                                                  std::fabs(above.u - point.u), std::fabs(above.v - point.v)});
                if (footprint > 4.0f / side) continue;
                ++checked;
                pool::Rgb expected = wallColour(point.face, pool::quadrantOf(point.u, point.v));
                const Rgba seen = gl->pixel(x, y);
                if (camera.position.y < 0.0f) {
                    // Under the water the wall's colour is faded towards the water's by some
                    // share: the nearest colour of that blend is expected, so that only a
                    // colour off the blend (another wall's, bled in) counts as a seam.
                    const auto tinted = nearestTintedColour({expected.r, expected.g, expected.b}, {seen.r, seen.g, seen.b});
                    expected = {tinted[0], tinted[1], tinted[2]};
                }
                if (std::abs(seen.r - expected.r) > 10 || std::abs(seen.g - expected.g) > 10 ||
                    std::abs(seen.b - expected.b) > 10) {
                    if (++seams <= 5) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " on " << pool::faceNames[point.face] << " at u "
                                      << point.u << ", v " << point.v << ": " << int(seen.r) << "," << int(seen.g) << ","
                                      << int(seen.b) << " instead of " << expected.r << "," << expected.g << ","
                                      << expected.b;
                    }
                }
            }
        }
        EXPECT_EQ(seams, 0) << "of " << checked << " edge pixels";
        EXPECT_GT(checked, 40);
    }
}

TEST_F(ScenePool, FloorFromDownWhenBottomIsMissing) {
    poolPictures({{"right.jpg", "right.jpg"}, {"left.jpg", "left.jpg"}, {"top.jpg", "top.jpg"},
                  {"down.jpg", "bottom.jpg"}, {"back.jpg", "back.jpg"}, {"front.jpg", "front.jpg"}});
    tryBuild();
    EXPECT_FALSE(sceneBuildFailed);
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_EQ(scene->poolWalls[3].sourcePath, "data/bazen/down.jpg");
}

// A build names each picture it misses once, in face order, the floor under its first name; then the
// scene stops and can still be destroyed. A second build tells of them again.
TEST_F(ScenePool, MissingPicturesFailTheScene) {
    poolPictures({{"right.jpg", "right.jpg"}, {"top.jpg", "top.jpg"}, {"back.jpg", "back.jpg"},
                  {"front.jpg", "front.jpg"}});
    englishLanguage = false;
    const std::vector<std::string> expected = {"data/bazen/left.jpg", "data/bazen/bottom.jpg"};
    for (int build = 1; build <= 2; ++build) {
        SCOPED_TRACE(build);
        fake::state.boxes.clear();
        sceneBuildFailed = false;
        tryBuild();
        EXPECT_TRUE(sceneBuildFailed);
        EXPECT_EQ(fake::boxTexts(), expected);
        for (const fake::Box& box : fake::state.boxes) EXPECT_EQ(box.caption, "Nen\xE1jden\xFD s\xFA" "bor");
        EXPECT_EQ(scene->sphereMap.glName, 0u);
        EXPECT_NE(scene->poolWalls[0].glName, 0u) << "the walls found are loaded";
        scene.reset();
    }
}

// On a driver without cube maps (own process, see tests/HiddenExtensions.cmake) no cube map
// is built and the sphere maps and walls still are.
TEST_F(ScenePool, HiddenOldDriverBuildsSphereMapsOnly) {
    if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs with extensions hidden only";
    tryBuild();
    EXPECT_FALSE(sceneBuildFailed);
    EXPECT_EQ(scene->reflectionCubeMap.glName, 0u);
    EXPECT_EQ(scene->refractionCubeMap.glName, 0u);
    EXPECT_NE(scene->sphereMap.glName, 0u);
    EXPECT_NE(scene->poolWalls[5].glName, 0u);
}

// On an OpenGL 1.1 driver without the edge-clamp extensions (own process) the walls still do not
// wrap: they fall back to plain clamping.
TEST_F(ScenePool, HiddenOpenGl11WallsFallBackToPlainClamping) {
    if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs with extensions hidden only";
    tryBuild();
    ASSERT_FALSE(sceneBuildFailed);
    ASSERT_FALSE(glCapabilities.hasEdgeClamp);
    for (const Texture& wall : scene->poolWalls) {
        EXPECT_EQ(parameter(GL_TEXTURE_2D, wall.glName, GL_TEXTURE_WRAP_S), GL_CLAMP);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, wall.glName, GL_TEXTURE_WRAP_T), GL_CLAMP);
    }
}

}  // namespace
