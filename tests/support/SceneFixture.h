// A whole Scene for tests, built through the fake platform seam: a throw-away working folder
// with the source's data/ linked (support/DataFolder.h) and the test's own init.txt, a fake
// window of Width x Height pixels with its headless GL context, and frames whose duration the
// fake counter gives. The fake, the shell state and the capability flags start fresh and are
// put back afterwards; each test file derives its own fixture and adds what is its own. The
// scene's GL error check is on, and a frame in which it reports an error fails the test.
#pragma once

#include "platform/GlCapabilities.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "scene/GlErrorCheck.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

template <int Width, int Height>
class SceneFixture : public ::testing::Test {
protected:
    static constexpr int width = Width, height = Height;  // client area of the fake window, pixels

    // Skips the test where no headless context can be made; windowed, as the scene tests want.
    void SetUp() override {
        if (!headlessGlAvailable()) GTEST_SKIP() << "no headless OpenGL";
        fake::reset();
        resetShellState();
        startHintDone = true;  // no start hint over the pictures; the tests of the hint clear it
        glCapabilities = GlCapabilities();
        fullscreen = false;
        glcheck::setEnabled(true);
        glcheck::resetReported();
        ASSERT_TRUE(folder.ok());
    }
    void TearDown() override {
        // Frames a test runs itself (scene->frame()) are held to the same check as frame()'s.
        EXPECT_EQ(glcheck::reported(), 0) << "GL errors in the test's frames (stderr names the steps)";
        scene.reset();
        fake::reset();
        resetShellState();
        glCapabilities = GlCapabilities();
    }

    // Opens the fake window with its headless context and makes that context current.
    void openWindow() {
        ASSERT_TRUE(platform::createWindow("Lumora", width, height, 32, false));
        ASSERT_TRUE(platform::createContext());
        ASSERT_TRUE(platform::makeCurrent());
    }
    // Builds a scene in the current context, destroying the one built before first.
    void construct() {
        scene.reset();
        scene = std::make_unique<Scene>();
    }
    // Writes `settings` as data/init.txt, opens the window and builds the scene, which may fail
    // (sceneBuildFailed tells); build() asserts that it did not.
    void tryBuild(const std::string& settings = "showMenu = 1\n") {
        folder.writeSettings(settings);
        openWindow();
        if (HasFatalFailure()) return;
        construct();
    }
    void build(const std::string& settings = "showMenu = 1\n") {
        tryBuild(settings);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(sceneBuildFailed);
    }
    // build() with a settings file holding showMenu only.
    void build(int showMenu) { build("showMenu = " + std::to_string(showMenu) + "\n"); }

    // One frame that the fake counter says took `seconds`; fails the test when the scene's
    // GL error check reports anything in it (the report, on stderr, names the step).
    void frame(double seconds = 0.02) {
        fake::state.counter += static_cast<std::int64_t>(seconds * fake::state.frequency);
        const int errorsBefore = glcheck::reported();
        scene->frame();
        EXPECT_EQ(glcheck::reported(), errorsBefore) << "GL errors in the frame (stderr names the step)";
    }

    DataFolder folder;
    std::unique_ptr<Scene> scene;
};
