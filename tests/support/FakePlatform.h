// The fake platform seam: the functions of platform/Platform.h for tests. It records every
// message box, answers Yes/No boxes from a script, holds a scripted cursor, clock and message
// queue, and gives the window a real headless OpenGL context (support/GlContext) so that a Scene
// can be built and drawn without a display. Reset it with fake::reset() before each test.
#pragma once

#include "platform/Platform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class GlContext;

namespace fake {

struct Box {
    std::string text, caption;
    platform::BoxButtons buttons;
    platform::BoxIcon icon;
    bool ownedByWindow;
};

struct State {
    // Message boxes: every box shown, and the answers Yes/No boxes take in turn (Yes when empty).
    std::vector<Box> boxes;
    std::deque<platform::BoxAnswer> answers;

    // Failure switches, one per platform operation the shell checks.
    bool failOpenDisplay = false;
    bool failRegisterClass = false, failUnregisterClass = false;
    platform::DisplayModeAnswer displayModeAnswer = platform::DisplayModeAnswer::Successful;
    bool failDesktopFullscreen = false;
    int desktopWidth = 1280, desktopHeight = 960;  // the desktop full screen's size
    bool failCreateWindow = false, failDestroyWindow = false;
    bool failDeviceContext = false, failReleaseDeviceContext = false;
    int pixelFormat = 1;  // what choosePixelFormat returns
    bool failSetPixelFormat = false, failCreateContext = false, failMakeCurrent = false;
    bool failMakeNoneCurrent = false, failDeleteContext = false;

    // What the seam was asked to do.
    int displayOpens = 0;
    int displayModeChanges = 0, displayModeRestores = 0;
    int desktopFullscreenRequests = 0;
    bool desktopFullscreen = false;  // the next full-screen window covers the desktop
    int lastModeWidth = 0, lastModeHeight = 0, lastModeBits = 0;
    bool windowExists = false, windowFullscreen = false, windowShown = false;
    int windowsCreated = 0;
    std::string windowTitle;
    int clientWidth = 0, clientHeight = 0;
    int clientOriginX = 0, clientOriginY = 0;
    bool contextCurrent = false;
    int swaps = 0;
    int verticalSyncCalls = 0;
    bool verticalSync = false;  // the last setVerticalSync request
    bool refuseVerticalSync = false;  // setVerticalSync(true) fails, as on Xvfb
    bool refuseUnsyncedSwaps = false;  // setVerticalSync(false) fails, as where the driver forces sync
    int refreshRate = 0;        // what displayRefreshRate answers (0: the display does not say)
    // Every sleepMicroseconds, in microseconds; each moves the counter (and the millisecond
    // clock) on by its length.
    std::vector<std::int64_t> sleeps;
    bool windowFocused = true;  // what windowHasFocus answers
    int waits = 0;              // waitMessage calls
    int lastWaitMs = 0;
    // The termination signal terminationSignal reports (0: none); onWait runs in every
    // waitMessage (it may queue messages), as onSwap does after a swap.
    int signal = 0;
    bool signalsCaught = false;
    std::function<void(int waitCount)> onWait;

    // The message queue peekMessage drains; onSwap runs after every swapBuffers (it may queue
    // messages or press keys), so a test can script a whole run of the main loop.
    std::deque<platform::Message> messages;
    std::function<void(int swapCount)> onSwap;

    // Cursor in screen pixels, and the ShowCursor display counter (shown while >= 0).
    int cursorX = 0, cursorY = 0;
    int cursorCounter = 0;
    std::vector<std::pair<int, int>> cursorMoves;  // every setCursorPos
    // The screen the pointer lives on, as an X server keeps it: setCursorPos puts the pointer
    // at the nearest point inside it (screenWidth 0: anywhere). screenArea answers it while
    // screenAreaKnown is set.
    int screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
    bool screenAreaKnown = true;

    // Clocks: the counter and the millisecond clock only move when a test moves them.
    bool hasPerformanceCounter = true;
    std::int64_t frequency = 1000000;
    std::int64_t counter = 0;
    std::uint32_t ms = 0;

    // Make a real headless GL context for the window (tests without GL can switch it off).
    bool headlessGl = true;
    // OpenGL entry points getGlProcAddress reports as absent (Mesa hands out a stub for any name).
    std::vector<std::string> missingGlProcs;
};

extern State state;

// Back to a fresh state; destroys any headless context still held.
void reset();
// The headless context of the current fake window (nullptr when none).
GlContext* glContext();
// Number of boxes whose text equals `text`.
int boxCount(const std::string& text);
// The texts of every box shown, in order.
std::vector<std::string> boxTexts();

}  // namespace fake
