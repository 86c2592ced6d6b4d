#include "app/Shell.h"

#include "common/SettingsFile.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::DisplayModeAnswer;

namespace {

const char* const windowTitle = "Lumora";
// A window or scene that could not be built ends the program with this status (its box has
// already told the user why), so scripts can tell a failed start from a normal exit.
const int exitFailure = 1;

// What the window layer holds, so that teardown releases exactly what was built.
struct WindowHandles {
    bool classRegistered = false;
    bool window = false;
    bool deviceContext = false;
    bool renderingContext = false;
};
WindowHandles handles;

void errorBox(const char* text, BoxIcon icon = BoxIcon::Warning) {
    platform::messageBox(text, "ERROR", BoxButtons::Ok, icon);
}

// One start-up key, already lower-cased.
void applyStartupKey(const char* lower, const char* value) {
    if (std::strcmp(lower, "width") == 0) {
        screenWidth = settings::integerValue(value);
    } else if (std::strcmp(lower, "height") == 0) {
        screenHeight = settings::integerValue(value);
    } else if (std::strcmp(lower, "colorbit") == 0) {
        colorBits = settings::integerValue(value);
    } else if (std::strcmp(lower, "fullscreen") == 0) {
        switch (value[0]) {
            case 'A': case 'a': case 'Y': case 'y': fullscreen = true; break;
            case 'N': case 'n': fullscreen = false; break;
            default: break;
        }
    } else if (std::strcmp(lower, "language") == 0) {
        const int language = settings::integerValue(value);
        if (language == 0) englishLanguage = true;
        if (language == 1) englishLanguage = false;
    }
}

// Full screen refused: say why (where the answer has a text) and offer a window instead.
// True when the user chose to continue in a window.
bool offerWindowAfterRefusal(DisplayModeAnswer answer) {
    const char* reason = nullptr;
    switch (answer) {
        case DisplayModeAnswer::RestartRequired:
            reason = "The computer must be restarted in order for the graphics mode to work.";
            break;
        case DisplayModeAnswer::BadFlags: reason = "An invalid set of flags was passed in."; break;
        case DisplayModeAnswer::BadMode: reason = "The graphics mode is not supported."; break;
        case DisplayModeAnswer::DriverFailed: reason = "The display driver failed the specified graphics mode."; break;
        default: break;
    }
    if (reason) {
        platform::messageBox(reason, "Chyba pri inicializacii grafickeho rezimu", BoxButtons::Ok, BoxIcon::Error);
    }
    const BoxAnswer choice = platform::messageBox(
        "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba",
        BoxButtons::YesNo, BoxIcon::Warning);
    if (choice == BoxAnswer::Yes) return true;
    platform::messageBox("Program se uzavrie.", "ERROR", BoxButtons::Ok, BoxIcon::Error);
    return false;
}

// Tears the window down, shows `text` and reports failure.
bool failWindow(const char* text) {
    destroyGlWindow();
    errorBox(text);
    return false;
}

void destroyScene() {
    delete scene;
    scene = nullptr;
}

}  // namespace

Scene* scene = nullptr;

bool readStartupSettingsStream(std::FILE* file) {
    bool ask = false;
    char key[settings::bufferSize];
    char value[settings::bufferSize];
    while (settings::parseSettingsLine(file, key, value)) {
        for (char* p = key; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        applyStartupKey(key, value);
        if (std::strcmp(key, "fullscreen") == 0) {
            // The last fullscreen line decides whether to ask.
            ask = value[0] == 'M' || value[0] == 'm';
        }
    }
    if (screenWidth == 0) screenWidth = 800;
    if (screenHeight == 0) screenHeight = 600;
    if (colorBits == 0) colorBits = 16;
    return ask;
}

bool readStartupSettings(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return true;
    const bool ask = readStartupSettingsStream(file);
    std::fclose(file);
    return ask;
}

void askFullscreen() {
    const BoxAnswer answer =
        englishLanguage
            ? platform::messageBox("Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                                   BoxButtons::YesNo, BoxIcon::Question)
            : platform::messageBox("Cela obrazovka?", "Nastavenie obrazovky (pocas behu pomocou F1)",
                                   BoxButtons::YesNo, BoxIcon::Question);
    if (answer == BoxAnswer::No) fullscreen = false;
}

bool createGlWindow(const char* title, int width, int height, int bits, bool fullscreenFlag) {
    fullscreen = fullscreenFlag;

    if (!platform::registerWindowClass()) {
        errorBox("Chyba pri registracii triedy okna.");
        return false;
    }
    handles.classRegistered = true;

    if (fullscreen) {
        const DisplayModeAnswer answer = platform::changeDisplayMode(width, height, bits);
        if (answer != DisplayModeAnswer::Successful) {
            if (!offerWindowAfterRefusal(answer)) {
                // Nothing but the window class was built; release it too.
                destroyGlWindow();
                return false;
            }
            fullscreen = false;
        }
    }

    if (!platform::createWindow(title, width, height, bits, fullscreen)) return failWindow("Chyba pri tvorbe okna.");
    handles.window = true;

    if (!platform::getDeviceContext()) return failWindow("Nejde vytvorit GL Device Context.");
    handles.deviceContext = true;

    const int format = platform::choosePixelFormat(bits);
    if (format == 0) return failWindow("Nejde n\xE1jst PixelFormat.");
    if (!platform::setPixelFormat(format)) return failWindow("Nejde nastavit PixelFormat.");

    if (!platform::createContext()) return failWindow("Nejde vytvorit GL Rendering Context.");
    handles.renderingContext = true;
    if (!platform::makeCurrent()) return failWindow("Nejde aktivovat GL Rendering Context.");

    platform::showWindow();

    scene = new Scene();
    if (!sceneBuildFailed) return true;
    destroyScene();
    return failWindow("Chyba pri vytvarani sceny.");
}

void destroyGlWindow() {
    if (fullscreen) platform::restoreDisplayMode();
    if (handles.renderingContext) {
        if (!platform::makeNoneCurrent()) errorBox("DC a RC chyba.", BoxIcon::Information);
        if (!platform::deleteContext()) errorBox("Chyba: Delete Rendering Context.", BoxIcon::Information);
        handles.renderingContext = false;
    }
    if (handles.deviceContext) {
        if (!platform::releaseDeviceContext()) errorBox("Chyba: Uvolnenia Device Context.", BoxIcon::Information);
        handles.deviceContext = false;
    }
    if (handles.window) {
        if (!platform::destroyWindow()) errorBox("Chyba: hWnd.", BoxIcon::Information);
        handles.window = false;
    }
    if (!platform::unregisterWindowClass()) errorBox("Nejde odregistrovat okno.", BoxIcon::Information);
    handles.classRegistered = false;
}

void windowProcedure(const platform::Message& message) {
    using platform::MessageType;
    switch (message.type) {
        case MessageType::Size:
            if (scene) scene->resize(message.width, message.height);
            break;
        case MessageType::Activate:
            appActive = !message.minimized;
            break;
        case MessageType::Close:
            platform::postQuitMessage(0);
            break;
        case MessageType::KeyDown:
        case MessageType::KeyUp:
        case MessageType::MouseButtonDown:
        case MessageType::MouseButtonUp:
            if (message.code > 0 && message.code < 256) {
                const bool down = message.type == MessageType::KeyDown || message.type == MessageType::MouseButtonDown;
                keyState[message.code] = down ? 1 : 0;
            }
            break;
        case MessageType::SysCommand:
        case MessageType::Quit:
            // Screen saver and monitor power-down are swallowed; the quit message never gets here.
            break;
    }
}

int runMainLoop() {
    for (;;) {
        platform::Message message;
        bool quit = false;
        int quitCode = 0;
        while (platform::peekMessage(message)) {
            if (message.type == platform::MessageType::Quit) {
                quit = true;
                quitCode = message.code;
                break;
            }
            windowProcedure(message);
        }
        if (quit) {
            destroyScene();
            destroyGlWindow();
            return quitCode;
        }

        if (appActive && scene) scene->frame();

        const bool leave = keyState[vk::Escape] != 0;
        if (!leave) platform::swapBuffers();

        if (keyState[vk::F4]) {
            keyState[vk::F4] = 0;
            destroyScene();
            destroyGlWindow();
            if (!createGlWindow(windowTitle, screenWidth, screenHeight, colorBits, !fullscreen)) return exitFailure;
        }

        if (leave) {
            destroyScene();
            destroyGlWindow();
            return 0;
        }
    }
}

int runShell() {
    if (readStartupSettings("data/init.txt")) askFullscreen();
    if (!createGlWindow(windowTitle, screenWidth, screenHeight, colorBits, fullscreen)) return exitFailure;
    return runMainLoop();
}
