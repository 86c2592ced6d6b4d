// The scene's use of the camera (F1, mouse capture, the still camera under the menu) and of
// the water (start drop, rain pause, single drop, reset, rain, plain drawing modes), on a
// whole Scene built through the fake platform seam in a headless GL context.
#include "scene/Scene.h"

#include "camera/Camera.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"
#include "support/GlReadback.h"
#include "support/SceneFixture.h"
#include "water/RainRandom.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The normals' colour: red and green high, blue low (RGBA at p).
bool isYellow(const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 60; }

// The cursor starts at (123, 45); the home point is the middle of the 160 x 120 window at the
// screen's corner, (80, 60). Every frame advances the fake counter by `frameSeconds`.
struct SceneWiring : SceneFixture<160, 120> {
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fake::state.cursorX = 123;
        fake::state.cursorY = 45;
        savedSeed = rainRandom.seed;
    }
    void TearDown() override {
        SceneFixture::TearDown();
        rainRandom.seed = savedSeed;
    }

    void build(int showMenu) {
        SceneFixture::build(showMenu);
        if (HasFatalFailure()) return;
        ASSERT_NE(scene->camera, nullptr);
    }
    void frame() { SceneFixture::frame(frameSeconds); }
    void pressF1() {
        keyState[vk::F1] = 1;
        frame();
    }
    // The start pose, its eye brought in from (0, 7.3, 9.1) along the view line to the
    // margin of the pool's front wall.
    void expectStartPose() const {
        const float back = (5.0f - Camera::boxMargin) / 0.78f;
        EXPECT_NEAR(scene->camera->position.x, 0.0f, 1e-6f);
        EXPECT_NEAR(scene->camera->position.y, 0.63f * back, 1e-5f);
        EXPECT_NEAR(scene->camera->position.z, 0.78f * back, 1e-5f);
        EXPECT_EQ(scene->camera->forward, Vector3(0.0f, -0.63f, -0.78f));
        EXPECT_EQ(scene->camera->up, Vector3(0.0f, 0.78f, -0.63f));
        // 11.6 does not fit: the distance set is the one that does.
        EXPECT_NEAR(scene->camera->orbitDistance, back * std::sqrt(0.63f * 0.63f + 0.78f * 0.78f), 1e-5f);
    }
    Rgba centre() const { return fake::glContext()->pixel(width / 2, height / 2); }

    double frameSeconds = 0.02;  // what each frame() takes, seconds
    std::uint32_t savedSeed = 0;
};

TEST_F(SceneWiring, MenuShownAtStartFreesTheMouse) {
    build(1);
    EXPECT_FALSE(scene->camera->mouseLook);
    EXPECT_EQ(fake::state.cursorX, 123);  // captured by the new camera, then given back
    EXPECT_EQ(fake::state.cursorY, 45);
    EXPECT_EQ(fake::state.cursorCounter, 0);
    expectStartPose();
}

TEST_F(SceneWiring, MenuHiddenAtStartCapturesTheMouse) {
    build(0);
    EXPECT_TRUE(scene->camera->mouseLook);
    EXPECT_EQ(fake::state.cursorX, 80);
    EXPECT_EQ(fake::state.cursorY, 60);
    EXPECT_EQ(fake::state.cursorCounter, -1);
    scene.reset();  // the camera gives the cursor back
    EXPECT_EQ(fake::state.cursorX, 123);
    EXPECT_EQ(fake::state.cursorCounter, 0);
}

// F1 hides the menu and gives the mouse to the camera, which then moves; F1 again frees the
// mouse and the camera stands still whatever keys and mouse do.
TEST_F(SceneWiring, F1SwitchesBetweenMenuAndCamera) {
    build(1);
    keyState['W'] = 1;
    fake::state.cursorX = 600;
    frame();
    frame();
    expectStartPose();

    pressF1();
    EXPECT_EQ(scene->showMenu, 0);
    EXPECT_EQ(keyState[vk::F1], 0);
    EXPECT_TRUE(scene->camera->mouseLook);
    EXPECT_EQ(fake::state.cursorCounter, -1);
    EXPECT_EQ(scene->camera->savedCursor.x, 600);
    const Vector3 centreAfterOne = scene->camera->orbitCenter;
    EXPECT_LT(centreAfterOne.z, 0.0f);  // W moved the centre along the view
    frame();
    EXPECT_LT(scene->camera->orbitCenter.z, centreAfterOne.z);

    pressF1();
    EXPECT_EQ(scene->showMenu, 1);
    EXPECT_FALSE(scene->camera->mouseLook);
    EXPECT_EQ(fake::state.cursorX, 600);
    EXPECT_EQ(fake::state.cursorCounter, 0);
    const Vector3 position = scene->camera->position, forward = scene->camera->forward;
    const Vector3 orbitCenter = scene->camera->orbitCenter;
    const float orbitDistance = scene->camera->orbitDistance;
    keyState[vk::Left] = 1;
    keyState[vk::Add] = 1;
    fake::state.cursorX = 10;
    fake::state.cursorY = 500;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(scene->camera->position, position);
    EXPECT_EQ(scene->camera->forward, forward);
    EXPECT_EQ(scene->camera->orbitCenter, orbitCenter);
    EXPECT_EQ(scene->camera->orbitDistance, orbitDistance);
}

// The start drop falls at the centre with amplitude 1 and wavelength 1; the rain waits 4 s.
TEST_F(SceneWiring, StartDropAndRainPause) {
    build(1);
    WaterSurface expected;
    expected.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    for (std::size_t i = 0; i < expected.positions.size(); ++i) {
        ASSERT_EQ(scene->water.positions[i].y, expected.positions[i].y) << i;
    }
    EXPECT_EQ(scene->water.rainTimer, -4.0f);

    // 4 seconds plus one interval (1 s at the start rate) pass before the first raindrop.
    frameSeconds = 0.25f;
    const std::uint32_t seed = rainRandom.seed;
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(rainRandom.seed, seed);
    frame();
    frame();
    EXPECT_NE(rainRandom.seed, seed);
}

// One frame's simulation order: reset, then the single drop, then rain, then the step.
TEST_F(SceneWiring, SingleDropAfterResetBeforeTheStep) {
    build(0);  // menu hidden: a shown menu would take the held N as the selected item's hotkey
    frame();
    keyState['N'] = 1;  // the menu's key-state item mirrors it into resetSurface
    scene->oneDrop = 1;
    scene->dropAmplitude = 2.0f;
    scene->dropWavelength = 0.5f;
    WaterSurface expected = scene->water;
    const float dt = scene->frameTime;
    frame();
    expected.reset();
    expected.addDrop(Vector3(0.0f, 2.0f, 0.0f), 0.5f);
    expected.rain(dt, 1.0f, 2.0f, 0.5f);
    expected.step(dt);
    EXPECT_EQ(scene->oneDrop, 0);
    EXPECT_EQ(scene->resetSurface, 1);  // held: flattens every frame until N is let go
    for (std::size_t i = 0; i < expected.positions.size(); ++i) {
        ASSERT_EQ(scene->water.positions[i].y, expected.positions[i].y) << i;
    }

    scene->oneDrop = 0;
    frame();
    for (const Vector3& p : scene->water.positions) ASSERT_EQ(p.y, 0.0f);
}

// Space pauses the water: through 5 s of frames with the rain at its top and a drop asked
// for, nothing moves, damps or rains, while the camera goes on. Space again resumes: the
// waiting drop falls and the water takes one frame's time, not the time it was paused.
TEST_F(SceneWiring, SpacePausesTheWaterAndTheRain) {
    build(0);  // menu hidden: the camera moves
    frame();
    frame();
    keyState[vk::Space] = 1;
    frame();
    EXPECT_EQ(scene->paused, 1);
    EXPECT_EQ(keyState[vk::Space], 0);  // one press, one switch
    const WaterSurface atPause = scene->water;
    const std::uint32_t seed = rainRandom.seed;
    scene->raindropsPerSecond = 10.0f;
    scene->water.rainTimer = 0.0f;
    scene->oneDrop = 1;
    frameSeconds = 0.25;
    keyState['W'] = 1;
    const Vector3 centreBefore = scene->camera->orbitCenter;
    for (int i = 0; i < 20; ++i) frame();
    keyState['W'] = 0;
    EXPECT_LT(scene->camera->orbitCenter.z, centreBefore.z) << "the camera moves while paused";
    EXPECT_EQ(rainRandom.seed, seed) << "no raindrop while paused";
    EXPECT_EQ(scene->oneDrop, 1) << "the drop waits";
    EXPECT_EQ(scene->water.rainTimer, 0.0f);
    for (std::size_t i = 0; i < atPause.positions.size(); ++i) {
        ASSERT_EQ(scene->water.positions[i], atPause.positions[i]) << i;
        ASSERT_EQ(scene->water.normals[i], atPause.normals[i]) << i;
        ASSERT_EQ(scene->water.heights[i], atPause.heights[i]) << i;
    }

    WaterSurface expected = scene->water;
    const float dt = scene->frameTime;
    EXPECT_FLOAT_EQ(dt, 0.25f);
    keyState[vk::Space] = 1;
    frame();
    EXPECT_EQ(scene->paused, 0);
    EXPECT_EQ(scene->oneDrop, 0);
    EXPECT_NE(rainRandom.seed, seed) << "the rain goes on";
    expected.addDrop(Vector3(0.0f, scene->dropAmplitude, 0.0f), scene->dropWavelength);
    rainRandom.seed = seed;  // the same raindrop
    expected.rain(dt, 10.0f, scene->dropAmplitude, scene->dropWavelength);
    expected.step(dt);
    for (std::size_t i = 0; i < expected.positions.size(); ++i) {
        ASSERT_EQ(scene->water.positions[i].y, expected.positions[i].y) << i;
    }
}

TEST_F(SceneWiring, RainFollowsTheRateSetting) {
    build(1);
    scene->water.rainTimer = 0.0f;
    scene->raindropsPerSecond = 0.0f;
    frameSeconds = 2.0f;
    const std::uint32_t seed = rainRandom.seed;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(rainRandom.seed, seed);

    scene->raindropsPerSecond = 10.0f;
    frame();  // 2 s of frame time against an interval of 0.1 s
    EXPECT_NE(rainRandom.seed, seed);
    EXPECT_EQ(scene->water.rainTimer, 0.0f);
}

// Modes 0 to 2 draw the surface lit (not plain white), and only drawNormals adds yellow.
TEST_F(SceneWiring, PlainModesDrawTheLitSurface) {
    build(0);  // menu hidden: nothing over the picture
    scene->resetSurface = 1;
    scene->gridDivision = 20;  // coarse enough for gaps between points and lines
    // Seen from the start pose the flat water faces the eye at about cos = 0.63.
    const int lit = static_cast<int>(255.0f * (0.3f + 0.7f * 0.628f) + 0.5f);
    scene->drawMode = DrawTriangles;
    frame();
    EXPECT_NEAR(centre().r, lit, 4);
    EXPECT_EQ(centre().r, centre().b);

    struct Case {
        int mode;
        const char* name;
    };
    for (const Case& k : {Case{DrawPoints, "points"}, Case{DrawLines, "lines"}}) {
        scene->drawMode = k.mode;
        frame();
        const std::vector<std::uint8_t> pixels = fake::glContext()->readPixels();
        int drawn = 0, black = 0;
        for (int y = height / 2 - 10; y < height / 2 + 10; ++y) {
            for (int x = width / 2 - 10; x < width / 2 + 10; ++x) {
                const int r = pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                if (r == 0) ++black;
                if (std::abs(r - lit) <= 4) ++drawn;
            }
        }
        EXPECT_GT(drawn, 0) << k.name;
        EXPECT_GT(black, 0) << k.name;  // gaps between the points or lines
    }

    auto yellowPixels = [&] {
        const std::vector<std::uint8_t> pixels = fake::glContext()->readPixels();
        int count = 0;
        for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) count += isYellow(&pixels[i]) ? 1 : 0;
        return count;
    };
    scene->drawMode = DrawTriangles;
    frame();
    EXPECT_EQ(yellowPixels(), 0);
    scene->drawNormals = 1;
    frame();
    EXPECT_GT(yellowPixels(), 100);
}

// The normals are a tenth of a unit long. Seen from the side, just above the flat water, the
// normal of the grid point 0.5 units ahead rises as a yellow run whose height in pixels is
// that of the 0.1 units it spans, projected; the next row's normals, farther off, lie above
// it, apart.
TEST_F(SceneWiring, NormalsAreATenthOfAUnitLong) {
    build(0);
    scene->drawMode = DrawPoints;
    scene->resetSurface = 1;
    scene->gridDivision = 11;  // a point on every whole unit
    scene->drawNormals = 1;
    Camera& camera = *scene->camera;
    camera.orbitCenter = Vector3(0.0f, 0.2f, 3.5f);
    camera.orbitDistance = 1.0f;  // the eye at (0, 0.2, 4.5), looking along -z
    camera.forward = Vector3(0.0f, 0.0f, -1.0f);
    camera.up = Vector3(0.0f, 1.0f, 0.0f);
    camera.right = Vector3(1.0f, 0.0f, 0.0f);
    frame();
    frame();

    glMatrixMode(GL_MODELVIEW);
    camera.applyView();
    const double foot = windowPositionOf(Vector3(0.0f, 0.0f, 4.0f)).y;
    const double tip = windowPositionOf(Vector3(0.0f, 0.1f, 4.0f)).y;

    // The lowest yellow run in the middle columns; rows outside the window hold none.
    const std::vector<std::uint8_t> pixels = fake::glContext()->readPixels();
    const auto yellowRow = [&](int y) {
        if (y < 0 || y >= height) return false;
        for (int column = width / 2 - 2; column <= width / 2 + 2; ++column) {
            if (isYellow(&pixels[(static_cast<std::size_t>(y) * width + column) * 4])) return true;
        }
        return false;
    };
    int first = 0;
    while (first < height && !yellowRow(first)) ++first;
    int last = first;
    while (last + 1 < height && yellowRow(last + 1)) ++last;
    ASSERT_LT(first, height) << "no normal drawn";
    EXPECT_NEAR(first, foot, 1.5);
    EXPECT_NEAR(last + 1, tip, 1.5);
    EXPECT_FALSE(yellowRow(last + 2)) << "the next row's normals run on into it";
}

}  // namespace
