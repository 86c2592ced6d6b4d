// Whole scene frames allocate nothing on the heap: a few hundred frames of a Scene built
// through the fake platform seam, in every draw mode with cube and sphere maps, with the menu
// and the help page shown and hidden, the caustics on and off, the normals drawn, rain falling
// and the frame-rate text changing. Only a grid change (the new arrays) and a screenshot (its pixel buffer) may
// allocate. Counted by the test program's operator new (support/AllocationCounter.h).
#include "scene/Scene.h"

#include "platform/GlCapabilities.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "support/AllocationCounter.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SceneFrameAllocation : public ::testing::Test {
protected:
    void SetUp() override {
        if (!headlessGlAvailable()) GTEST_SKIP() << "no headless OpenGL";
        ASSERT_TRUE(data.ok());
        data.writeSettings("showMenu = 1\n");
        fake::reset();
        resetShellState();
        fullscreen = false;
        screenWidth = 200;
        screenHeight = 150;
        ASSERT_TRUE(platform::createWindow("Lumora", screenWidth, screenHeight, 32, false));
        ASSERT_TRUE(platform::createContext());
        ASSERT_TRUE(platform::makeCurrent());
        scene = std::make_unique<Scene>();
        ASSERT_FALSE(sceneBuildFailed);
        scene->raindropsPerSecond = 30.0f;  // a raindrop every other frame
        scene->water.rainTimer = 0.0f;
        // The cursor over the menu panel, so that its hover handling runs too.
        fake::state.cursorX = 40;
        fake::state.cursorY = 40;
    }
    void TearDown() override {
        scene.reset();
        fake::reset();
        resetShellState();
        glCapabilities = GlCapabilities();
    }

    // One frame of 13 to 22 ms by the fake clock, so that the frame-rate text keeps changing.
    void frame() {
        frames++;
        fake::state.counter += fake::state.frequency * (13 + frames % 10) / 1000;
        scene->frame();
    }

    // Every mode with each map kind and each overlay combination, a few frames each. The help
    // page shows while H is held; the menu is switched directly (F1 would also move the mouse).
    void runEveryConfiguration(int framesEach) {
        for (int mode = 0; mode <= 6; ++mode) {
            for (int variant = 0; variant < 8; ++variant) {
                scene->drawMode = mode;
                scene->useCubeMap = (variant & 1) && glCapabilities.hasCubeMap;
                scene->showMenu = (variant & 2) ? 1 : 0;
                keyState['H'] = (variant & 4) ? 1 : 0;
                scene->drawNormals = variant == 7;
                scene->caustics = (variant ^ (variant >> 1)) & 1;  // on, then off, in turns
                scene->refractionQuality = variant % 3;
                scene->fresnelFormula = (mode + variant) % 4;
                for (int i = 0; i < framesEach; ++i) frame();
            }
        }
        keyState['H'] = 0;
    }

    DataFolder data;
    std::unique_ptr<Scene> scene;
    int frames = 0;
};

TEST_F(SceneFrameAllocation, FramesInEveryModeAndOverlayAllocateNothing) {
    // The driver compiles its programs (with C++ allocations of its own) for each new state on
    // first use and for a while after: two rounds first.
    runEveryConfiguration(2);
    runEveryConfiguration(2);
    const long long before = allocationsOnThisThread();
    runEveryConfiguration(6);  // 336 frames
    EXPECT_EQ(allocationsOnThisThread() - before, 0);
}

// A grid change allocates in its own frame only; the frames after it allocate nothing.
TEST_F(SceneFrameAllocation, GridChangeAllocatesOnlyInItsFrame) {
    runEveryConfiguration(1);
    for (int side : {240, 60}) {
        scene->gridDivision = side;
        const long long before = allocationsOnThisThread();
        frame();
        EXPECT_GT(allocationsOnThisThread() - before, 0) << side;
        runEveryConfiguration(1);  // the new grid through every mode once
        const long long settled = allocationsOnThisThread();
        runEveryConfiguration(2);
        EXPECT_EQ(allocationsOnThisThread() - settled, 0) << side;
    }
}

}  // namespace
