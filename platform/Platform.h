// The platform seam: every operation the program needs from the window system, as plain
// functions named after the Win32/WGL operations they stand for. PlatformSdl.cpp beside it
// implements them on SDL2 (the only file that includes SDL); tests link
// tests/support/FakePlatform.cpp instead, so the shell, camera and menu logic run without a
// display. Texts handed to messageBox are the program's own bytes in Windows-1250; the
// implementation converts them. platform/ is the program's bottom layer: its files include
// only from platform/ and common/.
#pragma once

#include <cstdint>

namespace platform {

// ---- Message boxes (MessageBoxA) ----
enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { None, Information, Warning, Error, Question };
enum class BoxAnswer { Ok, Yes, No };

// Shows a modal box and returns the button pressed. `ownedByWindow` tells whether the box
// belongs to the program's window (the scene's warnings) or to none (the shell's boxes).
BoxAnswer messageBox(const char* text, const char* caption, BoxButtons buttons, BoxIcon icon,
                     bool ownedByWindow = false);

// ---- The display ----
// Connects to the display the environment names (DISPLAY, else WAYLAND_DISPLAY), trying for
// about a second while it refuses; never falls back to drawing where nobody sees it. False,
// after one line on standard error that names the display and what to do, when there is none.
bool openDisplay();

// ---- Window class (RegisterClassExA / UnregisterClassA): brings the window system up/down ----
// Registering opens the display first (openDisplay). The window system forgets every key and
// mouse button held when it goes down: unregistering queues their releases, so the key-state
// table never keeps a key held that the next window system will not report let go.
bool registerWindowClass();
bool unregisterWindowClass();

// ---- Display mode (ChangeDisplaySettingsA) ----
enum class DisplayModeAnswer { Successful, RestartRequired, BadFlags, BadMode, DriverFailed, Failed };
// Asks for a full-screen mode of width x height pixels at `bits` per pixel.
DisplayModeAnswer changeDisplayMode(int width, int height, int bits);
// Puts the desktop mode back (no mode given).
void restoreDisplayMode();
// The fallback where no mode of the wanted size exists: full screen at the desktop's own size
// and mode, nothing switched. The next full-screen window then covers the whole screen
// whatever size it is given, and its client size is the desktop's (width x height here).
// False when the display cannot tell its size. A later successful changeDisplayMode undoes it.
bool useDesktopFullscreen(int& width, int& height);

// ---- Window (AdjustWindowRectEx, CreateWindowExA, DestroyWindow, ShowWindow, ...) ----
// Creates the window at screen position (0, 0) whose client area is clientWidth x clientHeight,
// full screen (no frame; after useDesktopFullscreen the desktop's size instead) or framed and
// resizable. `colorBits` is the colour depth the OpenGL pixel format will ask for (it must be
// known when an SDL window is made).
bool createWindow(const char* title, int clientWidth, int clientHeight, int colorBits, bool fullscreen);
bool destroyWindow();
// Shows the window, brings it to the foreground and gives it the keyboard focus.
void showWindow();
// Client-area size in pixels; false when no window exists.
bool clientSize(int& width, int& height);
// Screen position of the client area's top-left corner.
void clientOrigin(int& x, int& y);

// ---- Device context, pixel format, OpenGL context (GetDC, ChoosePixelFormat, wgl*) ----
bool getDeviceContext();
bool releaseDeviceContext();
// Double-buffered RGBA with `colorBits` colour bits, 24 depth bits, no alpha, stencil or
// accumulation bits. Returns a format index, 0 when there is none.
int choosePixelFormat(int colorBits);
bool setPixelFormat(int format);
bool createContext();
bool makeCurrent();
bool makeNoneCurrent();
bool deleteContext();
void swapBuffers();
// Vertical sync for the current context: `on` asks for adaptive sync (swap interval -1) where
// the driver offers it, else for interval 1; off is interval 0. False when the driver refuses
// (the swap then runs at whatever pace the driver keeps).
bool setVerticalSync(bool on);
// Address of an OpenGL entry point, nullptr when the driver has none.
void* getGlProcAddress(const char* name);

// ---- Message pump (PeekMessageA, DispatchMessageA, PostQuitMessage) ----
enum class MessageType {
    KeyDown,          // code: virtual-key code
    KeyUp,            // code: virtual-key code
    MouseButtonDown,  // code: 1 left, 2 right, 4 middle
    MouseButtonUp,
    Size,             // width, height: new client size
    Activate,         // minimized: the window is now minimised
    Close,            // the user asked to close the window
    Quit,             // code: the exit code given to postQuitMessage
};

struct Message {
    MessageType type = MessageType::Quit;
    int code = 0;
    int width = 0, height = 0;
    bool minimized = false;
};

// Removes one waiting message into `message`; false when none is waiting (never blocks).
bool peekMessage(Message& message);
// Queues the quit message with `code`.
void postQuitMessage(int code);
// Sleeps until a message is waiting, a termination signal arrived or `timeoutMs` milliseconds
// have passed; the message stays for peekMessage. What a minimised or hidden window does
// instead of drawing frames nobody sees.
void waitMessage(int timeoutMs);

// ---- Focus ----
// True while the program's window has the keyboard focus; false when there is no window.
bool windowHasFocus();

// ---- Termination signals (SIGINT, SIGTERM, SIGHUP) ----
// From now on SIGINT, SIGTERM and SIGHUP are caught. Outside a message box they are only
// recorded, for the main loop to end the program cleanly; while a box waits for an answer,
// or when one is about to open after a signal came, the process ends at once with status 1
// and takes the box with it, since nobody may be there to answer. Whatever else ends the
// process (SIGQUIT, SIGPIPE, SIGKILL), a box's own process ends with it.
void catchTerminationSignals();
// The number of the first termination signal caught, 0 while none was.
int terminationSignal();

// ---- Cursor (GetCursorPos, SetCursorPos, ShowCursor), in screen pixels ----
// Where the pointer is now, also right after setCursorPos: a pointer that could not be put
// where it was asked (beyond the screen's edge) is answered where it went.
void getCursorPos(int& x, int& y);
void setCursorPos(int x, int y);
// The screen area the pointer can reach around the program's window: the bounds of the display
// that holds the window (the first display while there is none). False when unknown.
bool screenArea(int& x, int& y, int& width, int& height);
void showCursor(bool show);

// ---- Clocks (QueryPerformanceFrequency/Counter, timeGetTime) ----
// False when there is no high-resolution counter.
bool performanceFrequency(std::int64_t& ticksPerSecond);
std::int64_t performanceCounter();
std::uint32_t milliseconds();
// Sleeps the calling thread for about `microseconds` (returns at once for 0 or less).
void sleepMicroseconds(std::int64_t microseconds);
// The refresh rate of the display the window is on, in frames a second; 0 when the window
// system does not say (or there is no window).
int displayRefreshRate();

}  // namespace platform
