#include "platform/ShellState.h"

#include <cstring>

std::uint8_t keyState[256] = {};
bool fullscreen = true;
bool appActive = true;
int screenWidth = 800;
int screenHeight = 600;
int colorBits = 16;
bool verticalSync = true;
int maxFrameRate = -1;
bool englishLanguage = true;
int viewportWidth = 0;
int viewportHeight = 0;
bool sceneBuildFailed = false;
int screenshotFolder = screenshotsInWorkingFolder;
std::string screenshotFolderName;
bool startHintDone = false;

void resetShellState() {
    std::memset(keyState, 0, sizeof keyState);
    fullscreen = true;
    appActive = true;
    screenWidth = 800;
    screenHeight = 600;
    colorBits = 16;
    verticalSync = true;
    maxFrameRate = -1;
    englishLanguage = true;
    viewportWidth = 0;
    viewportHeight = 0;
    sceneBuildFailed = false;
    screenshotFolder = screenshotsInWorkingFolder;  // a descriptor a test held is the test's to close
    screenshotFolderName.clear();
    startHintDone = false;
}
