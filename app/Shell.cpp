#include "app/Shell.h"

#include "common/SettingsFile.h"
#include "platform/FrameLimiter.h"
#include "platform/InputTrickle.h"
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
// The longest sleep of a minimised window between two looks at the signals and the clock.
const int hiddenWaitMs = 250;

// What the window layer holds, so that teardown releases exactly what was built.
struct WindowHandles {
    bool classRegistered = false;
    bool window = false;
    bool deviceContext = false;
    bool renderingContext = false;
};
WindowHandles handles;

// Paces the main loop's frames where vertical sync does not (set with each window; the
// benchmark run draws without it).
platform::FrameLimiter frameLimiter;

// A box with the caption "ERROR" (the same word in both languages) and the text of the
// language in force.
void errorBox(const char* english, const char* slovak, BoxIcon icon = BoxIcon::Warning) {
    platform::messageBox(inLanguage(english, slovak), "ERROR", BoxButtons::Ok, icon);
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
    } else if (std::strcmp(lower, "vsync") == 0) {
        // 0 or 1; any other value leaves vertical sync as it was.
        const int sync = settings::integerValue(value);
        if (sync == 0) verticalSync = false;
        if (sync == 1) verticalSync = true;
    } else if (std::strcmp(lower, "maxfps") == 0) {
        // 0 (no limit) or a positive rate; anything else leaves the limit as it was.
        const int rate = settings::integerValue(value);
        if (rate >= 0) maxFrameRate = rate;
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
    // The reasons are English in both languages; their caption is not.
    if (reason) {
        platform::messageBox(reason,
                             inLanguage("The graphics mode could not be set",
                                        "Chyba pri inicializacii grafickeho rezimu"),
                             BoxButtons::Ok, BoxIcon::Error);
    }
    const BoxAnswer choice = platform::messageBox(
        inLanguage("The graphics mode could not be set. Do you want to continue in a window?",
                   "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?"),
        inLanguage("Error", "Chyba"), BoxButtons::YesNo, BoxIcon::Warning);
    if (choice == BoxAnswer::Yes) return true;
    errorBox("The program will close.", "Program se uzavrie.", BoxIcon::Error);
    return false;
}

// Tears the window down, shows the text of the language in force and reports failure.
bool failWindow(const char* english, const char* slovak) {
    destroyGlWindow();
    errorBox(english, slovak);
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
            // The last fullscreen line with a known value decides whether to ask; any other
            // value changes nothing, the question included.
            switch (value[0]) {
                case 'M': case 'm': ask = true; break;
                case 'A': case 'a': case 'Y': case 'y': case 'N': case 'n': ask = false; break;
                default: break;
            }
        }
    }
    // A negative size is no size: the default, with a word on standard error.
    const auto dropNegative = [](int& size, const char* key) {
        if (size >= 0) return;
        std::fprintf(stderr, "lumora: %s = %d in data/init.txt is negative; using the default %s\n", key, size, key);
        size = 0;
    };
    dropNegative(screenWidth, "width");
    dropNegative(screenHeight, "height");
    if (screenWidth == 0) screenWidth = 800;
    if (screenHeight == 0) screenHeight = 600;
    if (colorBits == 0) colorBits = 16;
    return ask;
}

bool readStartupSettings(const char* path) {
    std::FILE* file = settings::openSettingsFile(path);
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
        errorBox("The window class could not be registered.", "Chyba pri registracii triedy okna.");
        return false;
    }
    handles.classRegistered = true;

    if (fullscreen) {
        DisplayModeAnswer answer = platform::changeDisplayMode(width, height, bits);
        int desktopWidth = 0, desktopHeight = 0;
        // Most screens offer few modes, often none of the window's size: full screen then
        // covers the desktop at its own size, without a box, and the viewport and the menu
        // follow the window. screenWidth x screenHeight stays the size asked for, so F4 gives
        // back the window at that size.
        if (answer == DisplayModeAnswer::BadMode && platform::useDesktopFullscreen(desktopWidth, desktopHeight)) {
            std::fprintf(stderr, "lumora: full screen at the desktop's own size of %d x %d pixels instead\n",
                         desktopWidth, desktopHeight);
            answer = DisplayModeAnswer::Successful;
        }
        if (answer != DisplayModeAnswer::Successful) {
            if (!offerWindowAfterRefusal(answer)) {
                // Nothing but the window class was built; release it too.
                destroyGlWindow();
                return false;
            }
            fullscreen = false;
        }
    }

    if (!platform::createWindow(title, width, height, bits, fullscreen))
        return failWindow("The window could not be created.", "Chyba pri tvorbe okna.");
    handles.window = true;

    if (!platform::getDeviceContext())
        return failWindow("The GL device context could not be created.", "Nejde vytvorit GL Device Context.");
    handles.deviceContext = true;

    const int format = platform::choosePixelFormat(bits);
    if (format == 0) return failWindow("No suitable pixel format was found.", "Nejde n\xE1jst PixelFormat.");
    if (!platform::setPixelFormat(format))
        return failWindow("The pixel format could not be set.", "Nejde nastavit PixelFormat.");

    if (!platform::createContext())
        return failWindow("The GL rendering context could not be created.", "Nejde vytvorit GL Rendering Context.");
    handles.renderingContext = true;
    if (!platform::makeCurrent())
        return failWindow("The GL rendering context could not be activated.", "Nejde aktivovat GL Rendering Context.");
    // Without vertical sync a still picture is drawn as fast as the processor goes: where the
    // driver refuses it, the frame limiter paces the main loop instead.
    const bool synced = platform::setVerticalSync(verticalSync);
    frameLimiter.setRate(
        platform::frameRateLimit(maxFrameRate, verticalSync, synced, platform::displayRefreshRate()));
    static bool toldPacing = false;  // once a run, not at every F4
    // Only a refused sync is paced so: vsync = 0 refused (a driver that keeps sync) paces nothing.
    if (verticalSync && !synced && maxFrameRate < 0 && !toldPacing) {
        std::fprintf(stderr, "lumora: frames paced at %d a second instead (maxfps in data/init.txt sets the rate, 0 none)\n",
                     frameLimiter.rate());
        std::fflush(stderr);
        toldPacing = true;
    }

    platform::showWindow();

    scene = new Scene();
    if (!sceneBuildFailed) return true;
    destroyScene();
    return failWindow("The scene cannot be built.", "Chyba pri vytvarani sceny.");
}

void destroyGlWindow() {
    if (fullscreen) platform::restoreDisplayMode();
    if (handles.renderingContext) {
        if (!platform::makeNoneCurrent())
            errorBox("The GL rendering context could not be released.", "DC a RC chyba.", BoxIcon::Information);
        if (!platform::deleteContext())
            errorBox("The GL rendering context could not be deleted.", "Chyba: Delete Rendering Context.",
                     BoxIcon::Information);
        handles.renderingContext = false;
    }
    if (handles.deviceContext) {
        if (!platform::releaseDeviceContext())
            errorBox("The GL device context could not be released.", "Chyba: Uvolnenia Device Context.",
                     BoxIcon::Information);
        handles.deviceContext = false;
    }
    if (handles.window) {
        if (!platform::destroyWindow())
            errorBox("The window could not be destroyed.", "Chyba: hWnd.", BoxIcon::Information);
        handles.window = false;
    }
    if (!platform::unregisterWindowClass())
        errorBox("The window class could not be unregistered.", "Nejde odregistrovat okno.", BoxIcon::Information);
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
        case MessageType::Quit:
            // The quit message never gets here: the loop ends on it.
            break;
    }
}

namespace {

// Hands the messages of this pass to the window procedure; true when the quit message came
// (its code in quitCode). The trickle keeps back what the next frame must see first (a key
// changes once a pass), so a press shorter than a frame, or two presses within one, each reach
// a frame: a frame is slower than a tap once the grid is large in the textured modes, and a
// rebuild (F4) takes longer than a few presses.
bool pumpMessages(platform::InputTrickle& trickle, int& quitCode) {
    trickle.nextPass();
    platform::Message message;
    for (;;) {
        while (platform::peekMessage(message)) trickle.push(message);
        if (!trickle.take(message)) return false;
        if (message.type == platform::MessageType::Quit) {
            quitCode = message.code;
            return true;
        }
        windowProcedure(message);
    }
}

}  // namespace

int runMainLoop() {
    // Lives across F4: the presses made during a rebuild wait in it for the new scene.
    platform::InputTrickle trickle;
    for (;;) {
        // The quit message, or else a termination signal, ends the program before a frame.
        int quitCode = 0;
        const bool quit = pumpMessages(trickle, quitCode);
        const int signal = quit ? 0 : platform::terminationSignal();
        if (quit || signal != 0) {
            destroyScene();
            destroyGlWindow();
            return quit ? quitCode : exitStatusAfterSignal(signal);
        }

        // Minimised or hidden, nobody sees a frame: sleep until the window system has news
        // (the restore among them) instead of drawing and swapping as fast as possible.
        if (!appActive) {
            if (!trickle.holding()) platform::waitMessage(hiddenWaitMs);  // what waits needs no sleep
            continue;
        }
        if (scene) scene->frame();

        const bool leave = keyState[vk::Escape] != 0;
        if (!leave) {
            frameLimiter.waitForTurn();
            platform::swapBuffers();
        }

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

int exitStatusAfterSignal(int signal) { return 128 + signal; }

int runShell() {
    platform::catchTerminationSignals();
    // Without a display nothing can be shown, the question neither; openDisplay has said why.
    if (!platform::openDisplay()) return exitFailure;
    if (readStartupSettings("data/init.txt")) askFullscreen();
    if (!createGlWindow(windowTitle, screenWidth, screenHeight, colorBits, fullscreen)) return exitFailure;
    return runMainLoop();
}
