#include "support/FakePlatform.h"

#include <algorithm>

#include "support/GlContext.h"

#include <memory>

namespace fake {

State state;

namespace {
std::unique_ptr<GlContext> context;
}

// Replacing the state also drops queued messages and the onSwap and onWait callbacks, so this must
// not be called from inside either callback.
void reset() {
    context.reset();
    state = State();
}

GlContext* glContext() { return context.get(); }

int boxCount(const std::string& text) {
    int count = 0;
    for (const Box& box : state.boxes) count += box.text == text ? 1 : 0;
    return count;
}

std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const Box& box : state.boxes) texts.push_back(box.text);
    return texts;
}

}  // namespace fake

namespace platform {

using fake::state;

BoxAnswer messageBox(const char* text, const char* caption, BoxButtons buttons, BoxIcon icon, bool ownedByWindow) {
    state.boxes.push_back({text, caption, buttons, icon, ownedByWindow});
    // Ok boxes return before the script is touched, so `answers` lines up with the other boxes
    // alone. With one No queued, an Ok box, then two Yes/No boxes give Ok, No, Yes.
    if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    if (state.answers.empty()) return BoxAnswer::Yes;
    BoxAnswer answer = state.answers.front();
    state.answers.pop_front();
    return answer;
}

bool openDisplay() {
    // Counted before the switch is read, so failed attempts count too.
    state.displayOpens++;
    return !state.failOpenDisplay;
}

bool registerWindowClass() { return !state.failRegisterClass; }
bool unregisterWindowClass() { return !state.failUnregisterClass; }

DisplayModeAnswer changeDisplayMode(int width, int height, int bits) {
    state.displayModeChanges++;
    state.lastModeWidth = width;
    state.lastModeHeight = height;
    state.lastModeBits = bits;
    // A successful mode change cancels an earlier desktop request; a refused one leaves it
    // standing.
    if (state.displayModeAnswer == DisplayModeAnswer::Successful) state.desktopFullscreen = false;
    return state.displayModeAnswer;
}

bool useDesktopFullscreen(int& width, int& height) {
    state.desktopFullscreenRequests++;
    if (state.failDesktopFullscreen) return false;
    state.desktopFullscreen = true;
    width = state.desktopWidth;
    height = state.desktopHeight;
    return true;
}

void restoreDisplayMode() { state.displayModeRestores++; }

bool createWindow(const char* title, int clientWidth, int clientHeight, int, bool fullscreen) {
    if (state.failCreateWindow) return false;
    state.windowExists = true;
    state.windowFullscreen = fullscreen;
    state.windowTitle = title;
    state.windowsCreated++;
    // The desktop size replaces the requested one only for a full-screen window. After
    // useDesktopFullscreen with the default desktop, asking for 800 x 600 gives 1280 x 960 full
    // screen but 800 x 600 windowed.
    const bool desktop = fullscreen && state.desktopFullscreen;
    state.clientWidth = desktop ? state.desktopWidth : clientWidth;
    state.clientHeight = desktop ? state.desktopHeight : clientHeight;
    return true;
}

bool destroyWindow() {
    // The window is gone even when failure is reported, and clientSize then refuses to answer.
    state.windowExists = false;
    state.windowShown = false;
    return !state.failDestroyWindow;
}

void showWindow() { state.windowShown = true; }

bool clientSize(int& width, int& height) {
    if (!state.windowExists) return false;
    width = state.clientWidth;
    height = state.clientHeight;
    return true;
}

void clientOrigin(int& x, int& y) {
    x = state.clientOriginX;
    y = state.clientOriginY;
}

bool getDeviceContext() { return !state.failDeviceContext; }
bool releaseDeviceContext() { return !state.failReleaseDeviceContext; }
int choosePixelFormat(int) { return state.pixelFormat; }
bool setPixelFormat(int) { return !state.failSetPixelFormat; }

bool createContext() {
    if (state.failCreateContext) return false;
    if (state.headlessGl) {
        // Both sizes are still 0 if no window was created, hence the minimum of one pixel each
        // way.
        fake::context = std::make_unique<GlContext>(state.clientWidth > 0 ? state.clientWidth : 1,
                                                    state.clientHeight > 0 ? state.clientHeight : 1);
        if (!fake::context->ok()) {
            fake::context.reset();
            return false;
        }
    }
    return true;
}

bool makeCurrent() {
    if (state.failMakeCurrent) return false;
    if (fake::context) fake::context->makeCurrent();
    state.contextCurrent = true;
    return true;
}

bool makeNoneCurrent() {
    // Only the flag changes: a real context stays bound until it is destroyed.
    state.contextCurrent = false;
    return !state.failMakeNoneCurrent;
}

bool deleteContext() {
    fake::context.reset();
    return !state.failDeleteContext;
}

void swapBuffers() {
    state.swaps++;
    // The count includes this swap, so the first callback receives 1.
    if (state.onSwap) state.onSwap(state.swaps);
}

bool setVerticalSync(bool on) {
    state.verticalSyncCalls++;
    state.verticalSync = on;
    return on ? !state.refuseVerticalSync : !state.refuseUnsyncedSwaps;
}

void* getGlProcAddress(const char* name) {
    for (const std::string& missing : state.missingGlProcs) {
        if (missing == name) return nullptr;
    }
    return glProcAddress(name);
}

bool peekMessage(Message& message) {
    if (state.messages.empty()) return false;
    message = state.messages.front();
    state.messages.pop_front();
    return true;
}

void postQuitMessage(int code) {
    Message quit;
    quit.type = MessageType::Quit;
    quit.code = code;
    // Quit joins the back of the queue, so messages already waiting are read before it.
    state.messages.push_back(quit);
}

void waitMessage(int timeoutMs) {
    state.waits++;
    state.lastWaitMs = timeoutMs;
    if (state.onWait) state.onWait(state.waits);
}

bool windowHasFocus() { return state.windowFocused; }

void catchTerminationSignals() { state.signalsCaught = true; }
int terminationSignal() { return state.signal; }

void getCursorPos(int& x, int& y) {
    x = state.cursorX;
    y = state.cursorY;
}

void setCursorPos(int x, int y) {
    if (state.screenWidth > 0 && state.screenHeight > 0) {
        x = std::max(state.screenX, std::min(x, state.screenX + state.screenWidth - 1));
        y = std::max(state.screenY, std::min(y, state.screenY + state.screenHeight - 1));
    }
    state.cursorX = x;
    state.cursorY = y;
    state.cursorMoves.emplace_back(x, y);
}

bool screenArea(int& x, int& y, int& width, int& height) {
    if (!state.screenAreaKnown || state.screenWidth <= 0 || state.screenHeight <= 0) return false;
    x = state.screenX;
    y = state.screenY;
    width = state.screenWidth;
    height = state.screenHeight;
    return true;
}

// Calls add up: two hides from 0 give -2, and one show gives -1, still hidden.
void showCursor(bool show) { state.cursorCounter += show ? 1 : -1; }

bool performanceFrequency(std::int64_t& ticksPerSecond) {
    if (!state.hasPerformanceCounter) return false;
    ticksPerSecond = state.frequency;
    return true;
}

std::int64_t performanceCounter() { return state.counter; }
std::uint32_t milliseconds() { return state.ms; }

void sleepMicroseconds(std::int64_t microseconds) {
    if (microseconds <= 0) return;
    state.sleeps.push_back(microseconds);
    state.counter += microseconds * state.frequency / 1000000;
    state.ms += static_cast<std::uint32_t>(microseconds / 1000);
}

int displayRefreshRate() { return state.windowExists ? state.refreshRate : 0; }

}  // namespace platform
