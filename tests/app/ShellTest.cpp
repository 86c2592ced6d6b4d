// The shell through the fake platform seam: the answers of every failing window step, the
// full-screen refusal and its offer of a window, teardown, and the main loop's F4 rebuild,
// Escape exit, minimised window and close request. The fake gives each window a headless
// GL context, so the real Scene is built and run.
#include "app/Shell.h"

#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::BoxAnswer;
using platform::BoxIcon;
using platform::DisplayModeAnswer;
using platform::Message;
using platform::MessageType;

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        resetShellState();
        ASSERT_TRUE(folder.ok());
        folder.writeSettings("fullscreen = n\n");
    }
    void TearDown() override {
        delete scene;
        scene = nullptr;
        fake::reset();
        resetShellState();
    }

    static Message key(MessageType type, int code) {
        Message message;
        message.type = type;
        message.code = code;
        return message;
    }

    DataFolder folder;
};

// The graphics-mode boxes of each language: the reason's caption, the offer and its caption,
// and the box that ends the program after No.
struct GraphicsModeTexts {
    bool english;
    const char* reasonCaption;
    const char* offer;
    const char* offerCaption;
    const char* closing;
};
const GraphicsModeTexts graphicsModeTexts[] = {
    {true, "The graphics mode could not be set",
     "The graphics mode could not be set. Do you want to continue in a window?", "Error", "The program will close."},
    {false, "Chyba pri inicializacii grafickeho rezimu",
     "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba", "Program se uzavrie."},
};

// Each refused display mode (a missing mode once the desktop's size is refused too): its own
// box (where it has a text), then the offer, in the language in force; Yes continues in a
// window of the requested client size.
TEST_F(ShellTest, RefusedDisplayModeAnsweredYesContinuesInWindow) {
    struct Case {
        DisplayModeAnswer answer;
        const char* reason;  // nullptr: no box of its own; the same English text in both languages
    };
    const Case cases[] = {
        {DisplayModeAnswer::RestartRequired, "The computer must be restarted in order for the graphics mode to work."},
        {DisplayModeAnswer::BadFlags, "An invalid set of flags was passed in."},
        {DisplayModeAnswer::BadMode, "The graphics mode is not supported."},
        {DisplayModeAnswer::DriverFailed, "The display driver failed the specified graphics mode."},
        {DisplayModeAnswer::Failed, nullptr},
    };
    for (const GraphicsModeTexts& language : graphicsModeTexts) {
        for (const Case& c : cases) {
            fake::reset();
            englishLanguage = language.english;
            fake::state.displayModeAnswer = c.answer;
            fake::state.failDesktopFullscreen = true;
            fake::state.answers = {BoxAnswer::Yes};
            ASSERT_TRUE(createGlWindow("Lumora", 640, 480, 32, true));
            std::vector<std::string> expected;
            if (c.reason) expected.push_back(c.reason);
            expected.push_back(language.offer);
            EXPECT_EQ(fake::boxTexts(), expected);
            if (c.reason) {
                EXPECT_EQ(fake::state.boxes[0].caption, language.reasonCaption);
                EXPECT_EQ(fake::state.boxes[0].icon, BoxIcon::Error);
            }
            EXPECT_EQ(fake::state.boxes.back().caption, language.offerCaption);
            EXPECT_EQ(fake::state.desktopFullscreenRequests, c.answer == DisplayModeAnswer::BadMode ? 1 : 0)
                << "only a missing mode falls back to the desktop's";
            EXPECT_FALSE(fullscreen);
            EXPECT_FALSE(fake::state.windowFullscreen);
            EXPECT_EQ(fake::state.clientWidth, 640);
            EXPECT_EQ(fake::state.clientHeight, 480);
            EXPECT_EQ(viewportWidth, 640);
            EXPECT_EQ(viewportHeight, 480);
            EXPECT_EQ(fake::state.lastModeBits, 32);
            ASSERT_NE(scene, nullptr);
            delete scene;
            scene = nullptr;
            destroyGlWindow();
            EXPECT_EQ(fake::state.displayModeRestores, 0) << "a window restores no display mode";
        }
    }
}

TEST_F(ShellTest, RefusedDisplayModeAnsweredNoEnds) {
    for (const GraphicsModeTexts& language : graphicsModeTexts) {
        fake::reset();
        englishLanguage = language.english;
        fake::state.displayModeAnswer = DisplayModeAnswer::DriverFailed;
        fake::state.answers = {BoxAnswer::No};
        EXPECT_FALSE(createGlWindow("Lumora", 800, 600, 16, true));
        EXPECT_EQ(fake::boxTexts().back(), language.closing);
        EXPECT_EQ(fake::state.boxes.back().caption, "ERROR");
        EXPECT_EQ(fake::state.windowsCreated, 0);
        EXPECT_EQ(scene, nullptr);
    }
}

// A screen without a mode of the window's size: full screen at the desktop's size, no box, the
// viewport that size; F4 gives back the window at the size asked for, and F4 again the desktop.
TEST_F(ShellTest, MissingModeGoesFullScreenAtTheDesktopSize) {
    fake::state.displayModeAnswer = DisplayModeAnswer::BadMode;
    ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, true));
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(fake::state.windowFullscreen);
    EXPECT_EQ(viewportWidth, 1280);
    EXPECT_EQ(viewportHeight, 960);
    EXPECT_EQ(screenWidth, 800) << "the size asked for stays";

    struct Seen {
        bool fullscreen;
        int viewportWidth, viewportHeight;
    };
    std::vector<Seen> seen;
    fake::state.onSwap = [&](int swaps) {
        seen.push_back({fake::state.windowFullscreen, viewportWidth, viewportHeight});
        if (swaps == 1 || swaps == 2) keyState[vk::F4] = 1;
        if (swaps == 3) keyState[vk::Escape] = 1;
    };
    EXPECT_EQ(runMainLoop(), 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].fullscreen);
    EXPECT_EQ(seen[0].viewportWidth, 1280);
    EXPECT_FALSE(seen[1].fullscreen);
    EXPECT_EQ(seen[1].viewportWidth, 800);
    EXPECT_EQ(seen[1].viewportHeight, 600);
    EXPECT_TRUE(seen[2].fullscreen);
    EXPECT_EQ(seen[2].viewportWidth, 1280);
    EXPECT_EQ(seen[2].viewportHeight, 960);
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_EQ(fake::state.desktopFullscreenRequests, 2);
}

TEST_F(ShellTest, FullScreenAsksForTheRequestedMode) {
    ASSERT_TRUE(createGlWindow("Lumora", 1024, 768, 24, true));
    EXPECT_EQ(fake::state.lastModeWidth, 1024);
    EXPECT_EQ(fake::state.lastModeHeight, 768);
    EXPECT_EQ(fake::state.lastModeBits, 24);
    EXPECT_TRUE(fake::state.windowFullscreen);
    EXPECT_EQ(fake::state.windowTitle, "Lumora");
    EXPECT_TRUE(fake::state.windowShown);
    EXPECT_TRUE(fake::state.boxes.empty());
    delete scene;
    scene = nullptr;
    destroyGlWindow();
    EXPECT_EQ(fake::state.displayModeRestores, 1);
}

// Without a display the shell ends at once with status 1: no question (the settings ask for
// one), no box, no window; the platform has said why on standard error.
TEST_F(ShellTest, NoDisplayEndsBeforeAnyQuestionOrBox) {
    folder.writeSettings("fullscreen = m\n");
    fake::state.failOpenDisplay = true;
    EXPECT_EQ(runShell(), 1);
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_EQ(fake::state.windowsCreated, 0);
    EXPECT_EQ(scene, nullptr);
}

// Every failing step shows its box in the language in force and leaves nothing built behind.
TEST_F(ShellTest, EachFailingWindowStepShowsItsBoxAndTearsDown) {
    struct Case {
        void (*breakIt)();
        const char* english;
        const char* slovak;
    };
    const Case cases[] = {
        {[] { fake::state.failRegisterClass = true; }, "The window class could not be registered.",
         "Chyba pri registracii triedy okna."},
        {[] { fake::state.failCreateWindow = true; }, "The window could not be created.", "Chyba pri tvorbe okna."},
        {[] { fake::state.failDeviceContext = true; }, "The GL device context could not be created.",
         "Nejde vytvorit GL Device Context."},
        {[] { fake::state.pixelFormat = 0; }, "No suitable pixel format was found.", "Nejde n\xE1jst PixelFormat."},
        {[] { fake::state.failSetPixelFormat = true; }, "The pixel format could not be set.",
         "Nejde nastavit PixelFormat."},
        {[] { fake::state.failCreateContext = true; }, "The GL rendering context could not be created.",
         "Nejde vytvorit GL Rendering Context."},
        {[] { fake::state.failMakeCurrent = true; }, "The GL rendering context could not be activated.",
         "Nejde aktivovat GL Rendering Context."},
        {[] { fake::state.missingGlProcs = {"glActiveTextureARB", "glActiveTexture"}; }, "The scene cannot be built.",
         "Chyba pri vytvarani sceny."},
    };
    for (const bool english : {true, false}) {
        for (const Case& c : cases) {
            const char* text = english ? c.english : c.slovak;
            fake::reset();
            resetShellState();
            englishLanguage = english;
            glCapabilities = GlCapabilities();
            c.breakIt();
            EXPECT_FALSE(createGlWindow("Lumora", 800, 600, 16, false)) << text;
            ASSERT_FALSE(fake::state.boxes.empty()) << text;
            EXPECT_EQ(fake::state.boxes.back().text, text);
            EXPECT_EQ(fake::state.boxes.back().caption, "ERROR");
            EXPECT_EQ(fake::state.boxes.back().icon, BoxIcon::Warning);
            EXPECT_FALSE(fake::state.windowExists) << text;
            EXPECT_EQ(fake::glContext(), nullptr) << text;
            EXPECT_EQ(scene, nullptr) << text;
        }
    }
    glCapabilities = GlCapabilities();
}

// Teardown reports each failing release in an information box, in the language in force, and
// still runs every step.
TEST_F(ShellTest, TeardownRunsEveryStepAndReportsFailures) {
    const std::vector<std::string> english = {
        "The GL rendering context could not be released.", "The GL rendering context could not be deleted.",
        "The GL device context could not be released.", "The window could not be destroyed.",
        "The window class could not be unregistered."};
    const std::vector<std::string> slovak = {
        "DC a RC chyba.", "Chyba: Delete Rendering Context.", "Chyba: Uvolnenia Device Context.",
        "Chyba: hWnd.", "Nejde odregistrovat okno."};
    for (const bool inEnglish : {true, false}) {
        fake::reset();
        englishLanguage = inEnglish;
        ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false));
        delete scene;
        scene = nullptr;
        fake::state.failMakeNoneCurrent = true;
        fake::state.failDeleteContext = true;
        fake::state.failReleaseDeviceContext = true;
        fake::state.failDestroyWindow = true;
        fake::state.failUnregisterClass = true;
        destroyGlWindow();
        EXPECT_EQ(fake::boxTexts(), inEnglish ? english : slovak);
        for (const fake::Box& box : fake::state.boxes) EXPECT_EQ(box.icon, BoxIcon::Information);
        EXPECT_FALSE(fake::state.windowExists);
        EXPECT_EQ(fake::glContext(), nullptr);
    }
}

// F4 rebuilds the whole scene in a new full-screen window; the shell's state survives.
TEST_F(ShellTest, F4RebuildsSceneAndKeepsShellState) {
    ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false));
    englishLanguage = false;
    scene->drawMode = 1;
    fake::state.onSwap = [&](int swaps) {
        if (swaps == 2) keyState[vk::F4] = 1;
        if (swaps == 3) {
            EXPECT_NE(scene, nullptr);
            EXPECT_EQ(scene->drawMode, 6) << "a rebuilt scene starts with its start values";
            keyState[vk::Escape] = 1;
        }
    };
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_EQ(fake::state.windowsCreated, 2);
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(fake::state.windowFullscreen);
    EXPECT_FALSE(englishLanguage) << "the language survives F4";
    EXPECT_EQ(keyState[vk::F4], 0);
    EXPECT_EQ(scene, nullptr);
    EXPECT_FALSE(fake::state.windowExists);
}

// Escape and F4 in the same pass: the rebuild happens, then the program ends; no swap.
TEST_F(ShellTest, EscapeInSamePassAsF4EndsAfterTheRebuild) {
    ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false));
    fake::state.messages = {key(MessageType::KeyDown, vk::F4), key(MessageType::KeyDown, vk::Escape)};
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_EQ(fake::state.windowsCreated, 2);
    EXPECT_EQ(fake::state.swaps, 0);
    EXPECT_EQ(scene, nullptr);
}

// A minimised (or hidden) window runs no frames and swaps nothing: each pass waits for the
// window system instead, with a timeout, and frames resume with the restore.
TEST_F(ShellTest, MinimisedWindowWaitsInsteadOfDrawing) {
    ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false));
    Message minimise;
    minimise.type = MessageType::Activate;
    minimise.minimized = true;
    fake::state.messages = {minimise};
    float frameTimeWhileMinimised = -1.0f;
    fake::state.onWait = [&](int waits) {
        fake::state.counter += 10000;  // 10 ms per pass at 1 MHz
        EXPECT_EQ(fake::state.swaps, 0) << "no swap while minimised";
        if (waits == 5) {
            frameTimeWhileMinimised = scene->frameTime;
            Message restore;
            restore.type = MessageType::Activate;
            fake::state.messages.push_back(restore);
        }
    };
    fake::state.onSwap = [&](int swaps) {
        if (swaps == 3) keyState[vk::Escape] = 1;
    };
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_FLOAT_EQ(frameTimeWhileMinimised, 0.005f) << "no frame ran while minimised";
    EXPECT_EQ(fake::state.waits, 5);
    EXPECT_GT(fake::state.lastWaitMs, 0) << "a wait with a timeout, so signals are seen";
    EXPECT_LE(fake::state.lastWaitMs, 1000);
    EXPECT_EQ(fake::state.swaps, 3);
    EXPECT_TRUE(appActive);
}

// SIGINT or SIGTERM ends the loop at its next pass, drawing or minimised: scene and window
// are torn down as after Escape, and the status is the one of a killed run.
TEST_F(ShellTest, TerminationSignalEndsCleanlyWithTheKilledStatus) {
    struct Case {
        const char* what;
        bool minimised;
        int signal;
    };
    const Case cases[] = {{"SIGTERM while drawing", false, 15}, {"SIGINT while drawing", false, 2},
                          {"SIGTERM while minimised", true, 15}};
    for (const Case& c : cases) {
        fake::reset();
        resetShellState();
        ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false)) << c.what;
        if (c.minimised) {
            Message minimise;
            minimise.type = MessageType::Activate;
            minimise.minimized = true;
            fake::state.messages = {minimise};
        }
        fake::state.onSwap = [&](int swaps) {
            if (swaps == 2) fake::state.signal = c.signal;
        };
        fake::state.onWait = [&](int waits) {
            if (waits == 2) fake::state.signal = c.signal;
        };
        EXPECT_EQ(runMainLoop(), 128 + c.signal) << c.what;
        EXPECT_EQ(fake::state.swaps + fake::state.waits, 2) << c.what << ": ends at the next pass";
        EXPECT_EQ(scene, nullptr) << c.what;
        EXPECT_FALSE(fake::state.windowExists) << c.what;
        EXPECT_EQ(fake::glContext(), nullptr) << c.what;
    }
}

// The whole shell catches the signals before it opens the display or asks anything.
TEST_F(ShellTest, ShellCatchesSignalsAndEndsOnOne) {
    fake::state.onSwap = [&](int swaps) {
        EXPECT_TRUE(fake::state.signalsCaught);
        if (swaps == 1) fake::state.signal = 2;
    };
    EXPECT_EQ(runShell(), 130);
    EXPECT_EQ(exitStatusAfterSignal(15), 143);
}

// Every window asks for vertical sync unless the settings turned it off.
TEST_F(ShellTest, WindowAsksForVerticalSyncAsSet) {
    ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false));
    EXPECT_EQ(fake::state.verticalSyncCalls, 1);
    EXPECT_TRUE(fake::state.verticalSync);
    delete scene;
    scene = nullptr;
    destroyGlWindow();
    verticalSync = false;
    ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false));
    EXPECT_EQ(fake::state.verticalSyncCalls, 2);
    EXPECT_FALSE(fake::state.verticalSync);
}

// Where vertical sync is refused, the main loop holds quick frames to the display's refresh
// rate (60 when it does not say) or to the settings' maxfps, by sleeping before each swap;
// with sync in force, or maxfps = 0, it never sleeps. Each window chooses anew (F4).
TEST_F(ShellTest, MainLoopIsPacedWhereSyncIsRefused) {
    struct Case {
        const char* what;
        const char* settings;
        bool refuse;
        int refreshRate;
        int expectedRate;  // 0: no sleeps
    };
    const Case cases[] = {
        {"sync refused, 50 Hz display", "fullscreen = n\n", true, 50, 50},
        {"sync refused, the display silent", "fullscreen = n\n", true, 0, 60},
        {"sync in force", "fullscreen = n\n", false, 50, 0},
        {"maxfps = 0", "fullscreen = n\nmaxfps = 0\n", true, 50, 0},
        {"maxfps = 25", "fullscreen = n\nmaxfps = 25\n", true, 50, 25},
        {"vsync = 0", "fullscreen = n\nvsync = 0\n", true, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::reset();
        resetShellState();
        folder.writeSettings(c.settings);
        readStartupSettings("data/init.txt");
        fake::state.refuseVerticalSync = c.refuse;
        fake::state.refreshRate = c.refreshRate;
        ASSERT_TRUE(createGlWindow("Lumora", 320, 240, 16, false));
        std::vector<std::int64_t> swapTimes;
        fake::state.onSwap = [&](int swaps) {
            swapTimes.push_back(fake::state.counter);
            fake::state.counter += 1000;  // each frame draws in 1 ms (1 MHz counter)
            if (swaps == 5) keyState[vk::Escape] = 1;
        };
        EXPECT_EQ(runMainLoop(), 0);
        ASSERT_EQ(swapTimes.size(), 5u);
        if (c.expectedRate == 0) {
            EXPECT_TRUE(fake::state.sleeps.empty());
            continue;
        }
        for (std::size_t k = 1; k < swapTimes.size(); ++k) {
            EXPECT_NEAR(swapTimes[k] - swapTimes[k - 1], 1000000 / c.expectedRate, 1) << "swap " << k;
        }
    }
}

// The word on the pacing is for a refused vertical sync alone: vsync = 0 refused (a driver
// that keeps sync on) paces nothing, and says nothing of it.
TEST_F(ShellTest, RefusedUnsyncedSwapsTellOfNoPacing) {
    folder.writeSettings("fullscreen = n\nvsync = 0\n");
    readStartupSettings("data/init.txt");
    fake::state.refuseUnsyncedSwaps = true;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(createGlWindow("Lumora", 320, 240, 16, false));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("frames paced"), std::string::npos) << said;
}

// Window events become shell state: keys, mouse buttons, sizes; a close request ends with 0.
TEST_F(ShellTest, EventsFillShellStateAndCloseEndsTheLoop) {
    ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false));
    Message size;
    size.type = MessageType::Size;
    size.width = 320;
    size.height = 200;
    Message close;
    close.type = MessageType::Close;
    fake::state.messages = {key(MessageType::KeyDown, 'W'), key(MessageType::MouseButtonDown, vk::LButton),
                            key(MessageType::MouseButtonDown, vk::RButton), key(MessageType::MouseButtonDown, vk::MButton),
                            size, key(MessageType::MouseButtonUp, vk::RButton)};
    fake::state.onSwap = [&](int swaps) {
        if (swaps == 1) {
            EXPECT_EQ(keyState['W'], 1);
            EXPECT_EQ(keyState[vk::LButton], 1);
            EXPECT_EQ(keyState[vk::RButton], 1) << "pressed and let go in one pass: this frame saw it down";
            EXPECT_EQ(keyState[vk::MButton], 1);
            EXPECT_EQ(viewportWidth, 320);
            EXPECT_EQ(viewportHeight, 200);
            fake::state.messages = {key(MessageType::KeyUp, 'W'), key(MessageType::MouseButtonUp, vk::MButton), close};
        }
    };
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_EQ(keyState['W'], 0);
    EXPECT_EQ(keyState[vk::MButton], 0);
    EXPECT_EQ(fake::state.swaps, 1) << "the quit message ends the loop before the next frame";
    EXPECT_EQ(scene, nullptr);
}

// Presses and releases that arrive between two frames reach the frames one change a pass: a
// tap is seen down by exactly one frame, then up; a second press of the same key waits for the
// frame after the release.
TEST_F(ShellTest, QuickTapsAreSeenByOneFrame) {
    struct Case {
        const char* what;
        std::vector<Message> messages;
        int code;
        std::vector<int> seen;  // the key's entry after each of the first four passes
    };
    const Case cases[] = {
        {"a tap", {key(MessageType::KeyDown, 'W'), key(MessageType::KeyUp, 'W')}, 'W', {1, 0, 0, 0}},
        {"a click", {key(MessageType::MouseButtonDown, vk::LButton), key(MessageType::MouseButtonUp, vk::LButton)},
         vk::LButton, {1, 0, 0, 0}},
        {"a tap, then held again",
         {key(MessageType::KeyDown, 'W'), key(MessageType::KeyUp, 'W'), key(MessageType::KeyDown, 'W')}, 'W',
         {1, 0, 1, 1}},
        {"a tap and a second tap",
         {key(MessageType::KeyDown, 'W'), key(MessageType::KeyUp, 'W'), key(MessageType::KeyDown, 'W'),
          key(MessageType::KeyUp, 'W')},
         'W', {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false)) << c.what;
        fake::state.messages.assign(c.messages.begin(), c.messages.end());
        std::vector<int> seen;
        fake::state.onSwap = [&](int) {
            seen.push_back(keyState[c.code]);
            if (seen.size() == 4) keyState[vk::Escape] = 1;
        };
        EXPECT_EQ(runMainLoop(), 0) << c.what;
        EXPECT_EQ(seen, c.seen) << c.what;
        resetShellState();
        fake::state.swaps = 0;
    }
}

// One-shot keys pressed faster than frames act once per press: two K presses between two
// frames step the drawing mode twice, a Control+L chord typed at once switches the language.
TEST_F(ShellTest, EveryQuickPressActs) {
    ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false));
    fake::state.messages = {key(MessageType::KeyDown, 'K'), key(MessageType::KeyUp, 'K'),
                            key(MessageType::KeyDown, 'K'), key(MessageType::KeyUp, 'K'),
                            key(MessageType::KeyDown, vk::Control), key(MessageType::KeyDown, 'L'),
                            key(MessageType::KeyUp, 'L'), key(MessageType::KeyUp, vk::Control)};
    int modeAfterwards = -1;
    fake::state.onSwap = [&](int swaps) {
        if (swaps == 8) {
            modeAfterwards = scene->drawMode;
            keyState[vk::Escape] = 1;
        }
    };
    ASSERT_TRUE(englishLanguage);
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_EQ(modeAfterwards, 1) << "mode 6 steps to 0, then to 1";
    EXPECT_FALSE(englishLanguage) << "the chord switched the language";
}

// F4 pressed again and again faster than the rebuilds go (they queue up meanwhile): every press
// is one switch, so the program ends in the mode the number of presses says.
TEST_F(ShellTest, EveryF4PressDuringARebuildSwitches) {
    for (const int presses : {2, 3, 5}) {
        fake::reset();
        resetShellState();
        ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false));
        // All of them queued at once, as they are when they came while a window was rebuilt.
        for (int i = 0; i < presses; ++i) {
            fake::state.messages.push_back(key(MessageType::KeyDown, vk::F4));
            fake::state.messages.push_back(key(MessageType::KeyUp, vk::F4));
        }
        fake::state.onSwap = [&](int swaps) {
            if (swaps == 4 * presses) keyState[vk::Escape] = 1;
        };
        EXPECT_EQ(runMainLoop(), 0) << presses;
        EXPECT_EQ(fake::state.windowsCreated, 1 + presses) << presses;
        EXPECT_EQ(fullscreen, presses % 2 == 1) << presses;
    }
}

// A one-shot hotkey tapped between two frames acts once: K steps the drawing mode.
TEST_F(ShellTest, QuickTapOfAHotkeyActs) {
    ASSERT_TRUE(createGlWindow("Lumora", 800, 600, 16, false));
    fake::state.messages = {key(MessageType::KeyDown, 'K'), key(MessageType::KeyUp, 'K')};
    int modeAfterTwoFrames = -1;
    fake::state.onSwap = [&](int swaps) {
        if (swaps == 2) {
            modeAfterTwoFrames = scene->drawMode;
            keyState[vk::Escape] = 1;
        }
    };
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_EQ(modeAfterTwoFrames, 0) << "mode 6 steps on to 0, once";
}

}  // namespace
