// The application shell: start-up settings, the one window with its OpenGL context, the
// display-mode switch, the window events that fill the shell state, and the main loop with
// the F4 window/full-screen rebuild and the Escape exit. All window-system calls go through
// platform/Platform.h; the scene is built and destroyed here, everything else happens inside it.
#pragma once

#include "platform/Platform.h"

#include <cstdio>

class Scene;

// The one scene while a window exists, else nullptr: built by createGlWindow, run and deleted
// by the main loop and the benchmark run before the window goes. It lives here, not in the
// shell state of platform/, because nothing below the shell may know the scene.
extern Scene* scene;

// Reads the start-up keys (width, height, colorbit, fullscreen, language; case-insensitive)
// from `path`. True when the user must be asked about full screen: the file cannot be opened
// or its fullscreen value begins with M.
bool readStartupSettings(const char* path = "data/init.txt");
// The same from an open stream, from its current position to its end; the stream stays open.
// True when the fullscreen value of the last fullscreen line begins with M.
bool readStartupSettingsStream(std::FILE* file);

// Asks "run full screen?" in the current language; No sets fullscreen to false.
void askFullscreen();

// Builds window, pixel format, context and scene. On failure everything built so far is torn
// down, the error has been shown, and false is returned.
bool createGlWindow(const char* title, int width, int height, int bits, bool fullscreenFlag);

// Restores the display mode and releases context, device context, window and window class.
// Safe on a partly built window; every step runs even when an earlier one fails.
void destroyGlWindow();

// Turns one window message into the shell state (keys, mouse buttons, size, activation, quit).
void windowProcedure(const platform::Message& message);

// The message/frame loop; returns the exit code: the quit message's, 0 after Escape, 1 when
// an F4 rebuild failed, and 128 + the signal number after SIGINT or SIGTERM (the program
// ends cleanly, but a script sees a killed run). While the window is minimised or hidden it
// draws and swaps nothing and waits for messages instead.
int runMainLoop();

// The exit status of a run ended by a termination signal: 128 + its number, as a shell
// reports a killed process.
int exitStatusAfterSignal(int signal);

// The whole program after option parsing: catches SIGINT and SIGTERM, then settings, question,
// window, loop. Returns the exit code.
int runShell();
