// The shell's process-wide state: the key-state table, the display request, the language and
// the scene-construction failure flag. The shell owns and writes it; every other module may
// read it (and the one-shot key consumers clear their own keys). No SDL in here.
#pragma once

#include <cstdint>
#include <string>

// Win32 virtual-key codes: the key-state table is indexed by them whatever the window layer.
namespace vk {
enum VirtualKey : int {
    LButton = 0x01, RButton = 0x02, MButton = 0x04,
    Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11,
    Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24,
    Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E,
    Add = 0x6B, Subtract = 0x6D,
    F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F12 = 0x7B,
};
}  // namespace vk

extern std::uint8_t keyState[256];  // 1 while the key (by virtual-key code) is held; 1, 2, 4: mouse buttons
extern bool fullscreen;             // current or requested display mode; true at start
extern bool appActive;              // false while the window is minimised: no scene frames then
extern int screenWidth;             // requested client width and full-screen mode width (800)
extern int screenHeight;            // requested client height (600)
extern int colorBits;               // requested colour depth (16)
extern bool verticalSync;           // swaps wait for the display's refresh (vsync key; true)
extern int maxFrameRate;            // maxfps key: frames a second at most, 0 no limit; -1 (no key): see FrameLimiter.h
extern bool englishLanguage;        // true English, false Slovak; the scene flips it at run time
extern int viewportWidth;           // last client size given to Scene::resize (0 until then)
extern int viewportHeight;
extern bool sceneBuildFailed;       // set by any failing step of scene construction; never cleared
// Where F12 writes its screenshots: an open descriptor of the folder the program was started
// from, held once it has moved to the folder of its data (so the start folder is reached
// whatever the length of its path, and never the data's own folder is written);
// screenshotsInWorkingFolder for the working directory, screenshotsNowhere when the start
// folder could not be held (F12 then saves nothing).
constexpr int screenshotsInWorkingFolder = -1;
constexpr int screenshotsNowhere = -2;
extern int screenshotFolder;
// The start folder as the user named it, for the screenshot's note: empty for the working
// directory.
extern std::string screenshotFolderName;
extern bool startHintDone;          // the first scene has decided on its start hint; F4 shows none again

// The text of the language in force: every text the user reads exists in both languages, side
// by side where it is used (lines on standard error are English only).
inline const char* inLanguage(const char* english, const char* slovak) { return englishLanguage ? english : slovak; }

// Puts every field back to its start value (tests run several shells in one process).
void resetShellState();
