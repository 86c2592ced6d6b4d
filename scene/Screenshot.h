// Screenshots: saves a rectangle of the frame buffer being drawn into as an uncompressed
// 24-bit BMP named screen000.bmp ... screen999.bmp in the shell state's screenshotFolder (a
// descriptor of the folder the program was started from, or the working directory). Depends on the
// capability record (GL_EXT_bgra decides the read order) and the C file functions. When to
// take one (F12, before any text) and what to tell the user of the outcome are the scene's.
#pragma once

#include <string>

// Why no screenshot was written.
enum class ScreenshotFailure { None, BadArea, NoMemory, AllNamesTaken, FolderRefuses, WriteFailed };

// What takeScreenshot did: the file written (its path as opened), or why there is none.
struct ScreenshotOutcome {
    std::string path;
    ScreenshotFailure failure = ScreenshotFailure::None;
};

// Reads (x, y, width, height) of the current read buffer (the back buffer of the window) and
// writes it to the first name screenNNN.bmp that can be created anew; an existing file is
// never opened for writing. Rows bottom-up, blue-green-red, each padded to 4 bytes. Returns
// true when a file was written; false (and no file left behind) for an empty or oversized
// area, a failed allocation, all 1000 names taken, or a file that cannot be created or written.
// Touches the pack alignment only while reading and restores it. `outcome`, when given, gets
// the path written or the reason for none.
bool takeScreenshot(int x, int y, int width, int height, ScreenshotOutcome* outcome = nullptr);
