// The scene core on a whole Scene through the fake platform seam: the scene's pass over the
// settings file, the frame timer on both clocks, the frame-rate average, the grid rebuild and
// the projection set by resize.
#include "scene/Scene.h"

#include "platform/ShellState.h"
#include "scene/FrameTimer.h"
#include "support/FakePlatform.h"
#include "support/SceneFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <sys/stat.h>

namespace {

using SceneCore = SceneFixture<200, 150>;

TEST_F(SceneCore, SettingsPassReadsItsKeysExactly) {
    struct Case {
        const char* file;
        int filter, showMenu;
    };
    const Case cases[] = {
        {"filterForTexture = 0\nshowMenu = 0\n", 0, 0},
        {"filterForTexture = 3 // trilinear\n", 3, 1},
        {"filterForTexture = 7\n", 2, 1},
        {"filterForTexture = -1\n", 2, 1},
        {"width = 640\n", 2, 1},
        {"FilterForTexture = 1\nshowmenu = 0\n", 2, 1},
        {"showMenu = 2\n", 2, 1},
        {"showMenu = 0\nshowMenu = 5\n", 2, 0},
        {"filterForTexture = 1\r\nshowMenu = 0\r\n", 1, 0},
        {"showMenu = 0\nfilterForTexture = 1", 1, 0},  // no final line feed: its last byte counts
    };
    build();
    for (const Case& c : cases) {
        folder.writeSettings(c.file);
        scene->showMenu = 1;
        EXPECT_TRUE(scene->readSceneSettings("data/init.txt")) << c.file;
        EXPECT_EQ(scene->filterForTexture, c.filter) << c.file;
        EXPECT_EQ(scene->showMenu, c.showMenu) << c.file;
    }
    scene->filterForTexture = 2;
    EXPECT_FALSE(scene->readSceneSettings("data/no-such-file.txt"));
    EXPECT_EQ(scene->filterForTexture, 2);
    // A FIFO in the file's place counts as no file, at once (a plain open would wait for a writer).
    std::remove("data/init.txt");
    ASSERT_EQ(mkfifo("data/init.txt", 0600), 0);
    EXPECT_FALSE(scene->readSceneSettings("data/init.txt"));
    EXPECT_EQ(scene->filterForTexture, 2);
}

TEST_F(SceneCore, StartsWithItsStartValues) {
    build();
    EXPECT_EQ(scene->drawMode, 6);
    EXPECT_EQ(scene->water.columns, 100);
    EXPECT_FLOAT_EQ(scene->frameTime, 0.005f);
    EXPECT_FLOAT_EQ(scene->currentFps, 200.0f);
    EXPECT_EQ(scene->water.ratioSetting, &scene->reflectionRatio);
    EXPECT_EQ(scene->water.qualitySetting, &scene->refractionQuality);
    EXPECT_EQ(viewportWidth, 200);
    EXPECT_EQ(viewportHeight, 150);
}

// The timer measures the frame; the next frame's simulation uses that duration.
TEST_F(SceneCore, FrameTimeComesFromEitherClock) {
    build();
    frame(0.016);
    EXPECT_NEAR(scene->frameTime, 0.016f, 1e-6);
    EXPECT_NEAR(scene->currentFps, 62.5f, 1e-3);

    FrameTimer timer;
    fake::state.hasPerformanceCounter = false;
    fake::state.ms = 0xFFFFFFF0u;  // the millisecond clock is about to wrap
    timer.start();
    EXPECT_FALSE(timer.usePerformanceCounter);
    EXPECT_EQ(timer.frequency, 1000);
    fake::state.ms = 0x00000010u;
    EXPECT_NEAR(timer.elapsedSeconds(), 0.032f, 1e-6);
    timer.restart();
    EXPECT_EQ(timer.elapsedSeconds(), 0.0f);
}

// Frames faster than 25 per second are averaged over about 0.2 s; a slow frame shows at once.
TEST_F(SceneCore, FrameRateAverage) {
    build();
    scene->shownFps = 0.0f;
    for (int i = 0; i < 9; ++i) frame(0.02);  // 0.18 s: not yet averaged
    EXPECT_EQ(scene->shownFps, 0.0f);
    frame(0.025);  // 0.205 s over 10 frames
    EXPECT_NEAR(scene->shownFps, 10.0f / 0.205f, 0.01f);
    EXPECT_EQ(scene->fpsFrames, 0.0f);
    frame(0.1);  // 10 per second: shown unaveraged
    EXPECT_NEAR(scene->shownFps, 10.0f, 1e-3);
    EXPECT_EQ(scene->fpsTime, 0.0f);
    frame(0.0);  // two frames within one tick: infinite rate, treated as fast, adds no time
    EXPECT_NEAR(scene->shownFps, 10.0f, 1e-3);
    EXPECT_EQ(scene->fpsTime, 0.0f);
    EXPECT_EQ(scene->fpsFrames, 1.0f);
}

TEST_F(SceneCore, GridDivisionRebuildsFlatSurfaceAtNextFrame) {
    build();
    frame(0.01);
    EXPECT_NE(scene->water.positions[scene->water.index(50, 50)].y, 0.0f);  // the start drop
    scene->gridDivision = 500;
    frame(0.01);
    EXPECT_EQ(scene->water.columns, 500);
    EXPECT_EQ(scene->water.rows, 500);
    for (const Vector3& p : scene->water.positions) ASSERT_EQ(p.y, 0.0f);
    scene->water.heights[scene->water.index(250, 250)] = 1.0f;
    frame(0.01);  // the same value again rebuilds nothing
    EXPECT_NE(scene->water.heights[scene->water.index(250, 250)], 0.0f);
}

// resize: the viewport, a 45-degree projection with the far plane, and a zero height taken as 1.
TEST_F(SceneCore, ResizeSetsViewportAndProjection) {
    build();
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{200, 100}, Case{150, 0}}) {
        scene->resize(c.width, c.height);
        EXPECT_EQ(viewportWidth, c.width);
        EXPECT_EQ(viewportHeight, c.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[3], c.height == 0 ? 1 : c.height);
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        const float f = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
        const float aspect = static_cast<float>(c.width) / (c.height == 0 ? 1 : c.height);
        EXPECT_NEAR(projection[5], f, 1e-4);
        EXPECT_NEAR(projection[0], f / aspect, 1e-4);
        EXPECT_NEAR(projection[10], -(100.0f + 0.1f) / (100.0f - 0.1f), 1e-4);
        GLint mode;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
}

// A window past the driver's limit gets the largest viewport the driver takes, with the
// projection of that viewport; a frame (and a screenshot, which takes the viewport's size)
// stays within it.
TEST_F(SceneCore, ResizeClampsToTheDriversLargestViewport) {
    build();
    GLint maxDims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxDims);
    ASSERT_GT(maxDims[0], 0);
    ASSERT_LT(maxDims[0], 32767) << "the driver takes any size: nothing to clamp";
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {32767, 32767, maxDims[0], maxDims[1]},
        {32767, 300, maxDims[0], 300},
        {400, 32767, 400, maxDims[1]},
        {maxDims[0], maxDims[1], maxDims[0], maxDims[1]},
    };
    for (const Case& c : cases) {
        scene->resize(c.width, c.height);
        EXPECT_EQ(viewportWidth, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(viewportHeight, c.expectedHeight) << c.width << " x " << c.height;
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.expectedWidth);
        EXPECT_EQ(viewport[3], c.expectedHeight);
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        EXPECT_NEAR(projection[5] / projection[0], static_cast<float>(c.expectedWidth) / c.expectedHeight, 1e-3);
    }
    frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
