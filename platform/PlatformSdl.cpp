// The platform seam on SDL2: the only file of the program that includes SDL. SDL merges what
// Win32 keeps apart (window class, device context, pixel format), so those operations succeed
// when the SDL object behind them exists; everything else maps onto the SDL call that does
// the same job. SDL events become the shell's messages, keys by Win32 virtual-key code.
#include "platform/Platform.h"

#include "platform/ShellState.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(LUMORA_HAVE_X11)
#include <X11/Xlib.h>
#undef None  // an Xlib macro; the seam has an enumerator of that name
#endif

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

SDL_Window* window = nullptr;
// Whether the last window had the keyboard focus when it went: its successor (the F4
// rebuild) then takes the focus itself, so keys typed during the rebuild reach it, not
// whichever window the desktop would focus meanwhile.
bool focusToHandOn = false;
// The window that had the keyboard focus when the shell let it go (the F4 rebuild): kept
// shown and focused, with the window system up, until its successor is shown, so that keys
// pressed while no new window exists yet still reach the program. Its events are read before
// it goes; a message box ends it at once (a failed rebuild shows no stale window behind it).
SDL_Window* retiredWindow = nullptr;
SDL_GLContext context = nullptr;
bool videoUp = false;
SDL_DisplayMode requestedMode{};  // the mode of the next full screen: the one switched to, or the desktop's
bool desktopFullscreen = false;  // full screen covers the desktop at its own mode (no switch)
int cursorCounter = 0;  // ShowCursor's display counter: the cursor shows while it is >= 0
std::deque<platform::Message> pending;
// Keys and mouse buttons (by virtual-key code) whose last message handed to the shell was a
// press: what the shell's table holds down on this video layer's word.
bool handedDown[256] = {};

const char* const noDisplayAdvice =
    "set DISPLAY to a running X server, or start Lumora with ./scripts/run, which runs it under Xvfb";

// Standard error caught in a temporary file while it lives: the display library writes its
// own complaint about a refused connection there once per attempt, and the user should get
// one line that says it all. What was caught is given back by `release`.
class StderrCatch {
public:
    StderrCatch() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = file_ ? dup(STDERR_FILENO) : -1;
        if (saved_ >= 0) dup2(fileno(file_), STDERR_FILENO);
    }
    ~StderrCatch() { release(); }
    StderrCatch(const StderrCatch&) = delete;
    StderrCatch& operator=(const StderrCatch&) = delete;

    // Puts standard error back and returns what was written to it meanwhile.
    std::string release() {
        std::string caught;
        if (saved_ < 0) return caught;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
        std::rewind(file_);
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) caught.append(buffer, n);
        std::fclose(file_);
        file_ = nullptr;
        return caught;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

// Termination signals. The handler only records the signal, except while a message box waits
// for an answer: then it ends the process itself, since the main thread is held inside SDL
// until someone answers, and there may be nobody (a kiosk, a virtual screen).
volatile std::sig_atomic_t caughtSignal = 0;
volatile std::sig_atomic_t boxShown = 0;

// Kills the processes this one started: SDL shows its X11 boxes from a child process, which
// would otherwise stay on the screen after the program has gone. Only async-signal-safe calls.
void killChildren() {
    char path[64] = "/proc/self/task/";
    // The children of the main thread (the one that forks the box), by its id: the process id.
    char digits[16];
    int length = 0;
    for (long pid = static_cast<long>(getpid()); pid > 0 && length < 15; pid /= 10) digits[length++] = char('0' + pid % 10);
    std::size_t at = std::strlen(path);
    while (length > 0) path[at++] = digits[--length];
    const char tail[] = "/children";
    for (const char* c = tail; *c; ++c) path[at++] = *c;
    path[at] = '\0';
    const int file = open(path, O_RDONLY);
    if (file < 0) return;
    char buffer[512];
    const ssize_t count = read(file, buffer, sizeof buffer - 1);
    close(file);
    long child = 0;
    for (ssize_t i = 0; i <= count; ++i) {
        if (i < count && buffer[i] >= '0' && buffer[i] <= '9') {
            child = child * 10 + (buffer[i] - '0');
        } else if (child > 0) {
            kill(static_cast<pid_t>(child), SIGKILL);
            child = 0;
        }
    }
}

// SDL forks the process that shows an X11 box. Whatever ends this process (a signal it does
// not catch, SIGKILL among them), that child must not stay on the screen with its box: a child
// forked while a box is being shown asks the kernel for SIGKILL when its parent dies, and ends
// at once should the parent have died before it could ask.
volatile pid_t forkingProcess = 0;
extern "C" void beforeFork() { forkingProcess = getpid(); }
extern "C" void inForkedChild() {
    if (!boxShown) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != forkingProcess) _exit(1);
}
void boxesEndWithTheProgram() {
    static const bool registered = pthread_atfork(beforeFork, nullptr, inForkedChild) == 0;
    (void)registered;
}

extern "C" void onTerminationSignal(int signalNumber) {
    if (caughtSignal == 0) caughtSignal = signalNumber;
    if (!boxShown) return;
    killChildren();
    _exit(1);
}

// The last non-empty line of `text`, without its line end.
std::string lastLine(const std::string& text) {
    const std::size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return std::string();
    const std::size_t lineEnd = text.find_last_of("\r\n", end);
    const std::size_t start = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    return text.substr(start, end + 1 - start);
}

// A failed SDL step, with SDL's own reason, on standard error (beside any box the shell shows).
void reportSdlFailure(const char* step) { std::fprintf(stderr, "lumora: %s: %s\n", step, SDL_GetError()); }

// The program's texts are Windows-1250 bytes; SDL wants UTF-8.
std::string toUtf8(const char* text) {
    if (char* converted = SDL_iconv_string("UTF-8", "WINDOWS-1250", text, std::strlen(text) + 1)) {
        std::string result(converted);
        SDL_free(converted);
        return result;
    }
    // Without iconv: Latin-1 agrees with Windows-1250 on every accented letter the program uses.
    std::string result;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x80) {
            result += static_cast<char>(*p);
        } else {
            result += static_cast<char>(0xC0 | (*p >> 6));
            result += static_cast<char>(0x80 | (*p & 0x3F));
        }
    }
    return result;
}

// SDL key to Win32 virtual-key code; 0 for keys the program never reads.
int virtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return vk::F1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 0x61 + (key - SDLK_KP_1);  // VK_NUMPAD1..9
    switch (key) {
        case SDLK_KP_0: return 0x60;  // VK_NUMPAD0
        case SDLK_BACKSPACE: return vk::Back;
        case SDLK_TAB: return vk::Tab;
        case SDLK_RETURN: case SDLK_KP_ENTER: return vk::Return;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::Shift;
        case SDLK_LCTRL: case SDLK_RCTRL: return vk::Control;
        case SDLK_ESCAPE: return vk::Escape;
        case SDLK_SPACE: return vk::Space;
        case SDLK_PAGEUP: return vk::Prior;
        case SDLK_PAGEDOWN: return vk::Next;
        case SDLK_END: return vk::End;
        case SDLK_HOME: return vk::Home;
        case SDLK_LEFT: return vk::Left;
        case SDLK_UP: return vk::Up;
        case SDLK_RIGHT: return vk::Right;
        case SDLK_DOWN: return vk::Down;
        case SDLK_INSERT: return vk::Insert;
        case SDLK_DELETE: return vk::Delete;
        case SDLK_KP_PLUS: return vk::Add;
        case SDLK_KP_MINUS: return vk::Subtract;
        case SDLK_KP_MULTIPLY: return 0x6A;  // VK_MULTIPLY
        case SDLK_KP_DIVIDE: return 0x6F;    // VK_DIVIDE
        case SDLK_PLUS: case SDLK_EQUALS: return 0xBB;  // VK_OEM_PLUS
        case SDLK_MINUS: return 0xBD;                   // VK_OEM_MINUS
        case SDLK_COMMA: return 0xBC;                   // VK_OEM_COMMA
        case SDLK_PERIOD: return 0xBE;                  // VK_OEM_PERIOD
        default: return 0;
    }
}

// Translates one SDL event into shell messages (none for events the shell does not handle).
void translate(const SDL_Event& event) {
    using platform::Message;
    using platform::MessageType;
    Message message;
    switch (event.type) {
        case SDL_KEYDOWN: {
            // Keys pressed with Alt, and F10, are system keys: not recorded.
            if ((event.key.keysym.mod & KMOD_ALT) || event.key.keysym.sym == SDLK_F10) return;
            message.code = virtualKey(event.key.keysym.sym);
            if (message.code == 0) return;
            message.type = MessageType::KeyDown;  // repeats arrive as further key-downs
            break;
        }
        case SDL_KEYUP:
            // Every release is recorded, so a key let go while Alt is held does not stick.
            message.code = virtualKey(event.key.keysym.sym);
            if (message.code == 0) return;
            message.type = MessageType::KeyUp;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                message.code = vk::LButton;
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                message.code = vk::RButton;
            } else if (event.button.button == SDL_BUTTON_MIDDLE) {
                message.code = vk::MButton;
            } else {
                return;
            }
            message.type = event.type == SDL_MOUSEBUTTONDOWN ? MessageType::MouseButtonDown : MessageType::MouseButtonUp;
            break;
        case SDL_WINDOWEVENT:
            // Events count only for the current window: those of a window gone (read just
            // before its F4 rebuild) are not the shell's.
            if (!window || event.window.windowID != SDL_GetWindowID(window)) return;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    message.type = MessageType::Size;
                    message.width = event.window.data1;
                    message.height = event.window.data2;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:  // unmapped: nobody sees its frames either
                    message.type = MessageType::Activate;
                    message.minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    message.type = MessageType::Activate;
                    message.minimized = false;
                    break;
                default:
                    return;
            }
            break;
        case SDL_QUIT:  // the window's close button (the program catches SIGINT/SIGTERM itself)
            message.type = MessageType::Close;
            break;
        default:
            return;
    }
    pending.push_back(message);
}

// Translates every event SDL has read or can read now into `pending`.
void drainEvents() {
    SDL_Event event;
    while (videoUp && SDL_PollEvent(&event)) translate(event);
}

// Destroys the retired window after reading every event the X server has sent it so far.
void endRetirement() {
    if (!retiredWindow) return;
#if defined(SDL_VIDEO_DRIVER_X11) && defined(LUMORA_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(retiredWindow, &info) && info.subsystem == SDL_SYSWM_X11) XSync(info.info.x11.display, False);
#endif
    drainEvents();
    SDL_DestroyWindow(retiredWindow);
    retiredWindow = nullptr;
}

}  // namespace

namespace platform {

BoxAnswer messageBox(const char* text, const char* caption, BoxButtons buttons, BoxIcon icon, bool ownedByWindow) {
    endRetirement();
    const std::string utf8Text = toUtf8(text);
    const std::string utf8Caption = toUtf8(caption);
    SDL_MessageBoxButtonData yesNo[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    SDL_MessageBoxButtonData ok[1] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "OK"},
    };
    SDL_MessageBoxData data{};
    switch (icon) {
        case BoxIcon::Error: data.flags = SDL_MESSAGEBOX_ERROR; break;
        case BoxIcon::Warning: data.flags = SDL_MESSAGEBOX_WARNING; break;
        case BoxIcon::Information: case BoxIcon::Question: data.flags = SDL_MESSAGEBOX_INFORMATION; break;
        case BoxIcon::None: data.flags = 0; break;
    }
    data.window = ownedByWindow ? window : nullptr;
    data.title = utf8Caption.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = buttons == BoxButtons::YesNo ? 2 : 1;
    data.buttons = buttons == BoxButtons::YesNo ? yesNo : ok;
    int pressed = -1;
    boxesEndWithTheProgram();
    boxShown = 1;
    // A signal that came just before the box: the main loop would never see it in time.
    if (caughtSignal != 0) onTerminationSignal(caughtSignal);
    const int shown = SDL_ShowMessageBox(&data, &pressed);
    boxShown = 0;
    if (shown != 0) {
        // No box can be shown (no display): say it on standard error and take the safe answer.
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
        return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
    }
    if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    return pressed == 1 ? BoxAnswer::Yes : BoxAnswer::No;
}

bool openDisplay() {
    if (videoUp) return true;
    // The driver is the one for the display the user has, never SDL's own pick: left to
    // choose, SDL falls back to an invisible off-screen driver when no display answers, and
    // the program would run where nobody sees it. An SDL_VIDEODRIVER the user set is kept.
    std::string display;
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (chosen && *chosen) {
        display = std::string("of the video driver SDL_VIDEODRIVER=") + chosen;
    } else if (x11 && *x11) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        display = std::string("DISPLAY=") + x11;
    } else if (wayland && *wayland) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        display = std::string("WAYLAND_DISPLAY=") + wayland;
    } else {
        std::fprintf(stderr, "lumora: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; %s\n", noDisplayAdvice);
        return false;
    }
    // A display that is busy may refuse a connection for a moment: try for about a second.
    StderrCatch complaints;
    for (int attempt = 0; attempt < 10 && !videoUp; ++attempt) {
        if (attempt > 0) SDL_Delay(100);
        videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    const std::string caught = complaints.release();
    if (videoUp) {
        std::fputs(caught.c_str(), stderr);  // nothing to hide once the display is there
        return true;
    }
    // The display library's own reason says more than SDL's ("x11 not available").
    std::string reason = lastLine(caught);
    if (reason.empty()) reason = SDL_GetError();
    std::fprintf(stderr, "lumora: cannot open the display %s (%s); %s\n", display.c_str(), reason.c_str(),
                 noDisplayAdvice);
    return false;
}

bool registerWindowClass() { return openDisplay(); }

bool unregisterWindowClass() {
    // Closing the display drops every event not yet read, among them a key pressed while the
    // window was being rebuilt (F4 twice): what came so far is kept, in order.
    drainEvents();
    // A retired window keeps the window system up: it still takes the keys, and the releases
    // of keys let go meanwhile come from SDL itself.
    if (retiredWindow) return true;
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp = false;
    // The next video layer starts knowing no key held, and drops the release of one it never
    // saw go down: let go here of everything the shell holds down, counting what is still
    // queued. A key still held comes back with the keyboard's next repeat.
    bool down[256];
    std::memcpy(down, handedDown, sizeof down);
    for (const Message& message : pending) {
        if (message.type == MessageType::KeyDown || message.type == MessageType::MouseButtonDown) down[message.code & 0xFF] = true;
        if (message.type == MessageType::KeyUp || message.type == MessageType::MouseButtonUp) down[message.code & 0xFF] = false;
    }
    for (int code = 1; code < 256; ++code) {
        if (!down[code]) continue;
        Message release;
        release.type = code == vk::LButton || code == vk::RButton ? MessageType::MouseButtonUp : MessageType::KeyUp;
        release.code = code;
        pending.push_back(release);
    }
    return true;
}

DisplayModeAnswer changeDisplayMode(int width, int height, int bits) {
    if (!videoUp || SDL_GetNumVideoDisplays() < 1) {
        reportSdlFailure("no display to switch");
        return DisplayModeAnswer::DriverFailed;
    }
    if (width <= 0 || height <= 0 || bits < 0) {
        std::fprintf(stderr, "lumora: no display mode of %d x %d pixels, %d bits\n", width, height, bits);
        return DisplayModeAnswer::BadMode;
    }
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    // The pixel size must exist exactly; the depth is what the desktop runs at (current
    // displays have no 16-bit modes), while the OpenGL format still asks for `bits`.
    SDL_ClearError();
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest)) {
        // SDL finds only modes at least as large as the one asked for, and says nothing when
        // every mode is smaller: name the largest instead.
        std::string reason = SDL_GetError();
        SDL_DisplayMode largest{};
        if (reason.empty() && SDL_GetNumDisplayModes(0) > 0 && SDL_GetDisplayMode(0, 0, &largest) == 0) {
            reason = "every mode of the display is smaller; the largest is " + std::to_string(largest.w) + " x " +
                     std::to_string(largest.h);
        } else if (reason.empty()) {
            reason = "the display lists no modes";
        }
        std::fprintf(stderr, "lumora: no display mode near %d x %d pixels: %s\n", width, height, reason.c_str());
        return DisplayModeAnswer::BadMode;
    }
    if (closest.w != width || closest.h != height) {
        std::fprintf(stderr, "lumora: the display has no mode of %d x %d pixels (the closest is %d x %d)\n", width,
                     height, closest.w, closest.h);
        return DisplayModeAnswer::BadMode;
    }
    requestedMode = closest;
    desktopFullscreen = false;
    return DisplayModeAnswer::Successful;
}

bool useDesktopFullscreen(int& width, int& height) {
    SDL_DisplayMode desktop{};
    if (!videoUp || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        reportSdlFailure("the desktop's display mode is unknown");
        return false;
    }
    requestedMode = desktop;
    desktopFullscreen = true;
    width = desktop.w;
    height = desktop.h;
    return true;
}

void restoreDisplayMode() {
    if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) && SDL_SetWindowFullscreen(window, 0) != 0) {
        reportSdlFailure("the desktop display mode could not be restored");
    }
}

bool createWindow(const char* title, int clientWidth, int clientHeight, int colorBits, bool fullscreenFlag) {
    const int channel = colorBits >= 24 ? 8 : colorBits >= 15 ? 5 : 1;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, colorBits == 16 ? 6 : channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // OpenGL 1.1 is all the program needs; a driver gives its newest compatible version, and
    // one that reports an older version than SDL's default (2.1) still gets a context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullscreenFlag && desktopFullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the desktop's size: a window manager would stretch it so, but without one
        // (a bare X server) nothing else would.
        clientWidth = requestedMode.w;
        clientHeight = requestedMode.h;
    } else {
        flags |= fullscreenFlag ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE;
    }
    window = SDL_CreateWindow(title, 0, 0, clientWidth, clientHeight, flags);
    if (!window) {
        reportSdlFailure("the window could not be created");
        return false;
    }
    if (fullscreenFlag && !desktopFullscreen && SDL_SetWindowDisplayMode(window, &requestedMode) != 0) {
        reportSdlFailure("the full-screen display mode could not be set");
    }
    return true;
}

bool destroyWindow() {
    if (!window) return false;
    SDL_Window* const gone = window;
    // Read before SDL drops the events of a window it no longer knows. With `window` cleared
    // first, translate keeps the keys and buttons, which carry over to the next window, and
    // drops this window's own size and activation (a full screen's size would otherwise be
    // taken for the window that follows it).
    window = nullptr;
    drainEvents();
    focusToHandOn = (SDL_GetWindowFlags(gone) & SDL_WINDOW_INPUT_FOCUS) != 0;
    if (focusToHandOn && !retiredWindow) {
        // Destroyed once the next window is shown; untitled meanwhile, as it is the program's
        // window no more (the desktop's task list shows the new one only).
        retiredWindow = gone;
        SDL_SetWindowTitle(gone, "");
        return true;
    }
    SDL_DestroyWindow(gone);
    return true;
}

void showWindow() {
    if (!window) return;
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    // The program had the focus: it hands it on to its new window itself.
    if (focusToHandOn) SDL_SetWindowInputFocus(window);
    focusToHandOn = false;
    endRetirement();
}

bool clientSize(int& width, int& height) {
    if (!window) return false;
    SDL_GetWindowSize(window, &width, &height);
    return true;
}

void clientOrigin(int& x, int& y) {
    x = y = 0;
    if (window) SDL_GetWindowPosition(window, &x, &y);
}

bool getDeviceContext() { return window != nullptr; }
bool releaseDeviceContext() { return true; }

int choosePixelFormat(int) {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) ? 1 : 0;
}

bool setPixelFormat(int format) { return format != 0; }

bool createContext() {
    context = SDL_GL_CreateContext(window);
    if (!context) reportSdlFailure("the OpenGL context could not be created");
    return context != nullptr;
}

bool makeCurrent() {
    if (context && SDL_GL_MakeCurrent(window, context) == 0) return true;
    reportSdlFailure("the OpenGL context could not be made current");
    return false;
}

bool makeNoneCurrent() {
    if (SDL_GL_MakeCurrent(window, nullptr) == 0) return true;
    reportSdlFailure("the OpenGL context could not be released");
    return false;
}

bool deleteContext() {
    if (!context) return false;
    SDL_GL_DeleteContext(context);
    context = nullptr;
    return true;
}

void swapBuffers() {
    if (window) SDL_GL_SwapWindow(window);
}

bool setVerticalSync(bool on) {
    if (!on) return SDL_GL_SetSwapInterval(0) == 0;
    if (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0) return true;
    static bool said = false;  // once a run, not at every F4
    if (!said) reportSdlFailure("vertical sync (vsync = 1 in data/init.txt) is not available");
    said = true;
    return false;
}

void* getGlProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

bool peekMessage(Message& message) {
    SDL_Event event;
    while (pending.empty() && videoUp && SDL_PollEvent(&event)) translate(event);
    if (pending.empty()) return false;
    message = pending.front();
    pending.pop_front();
    switch (message.type) {
        case MessageType::KeyDown: case MessageType::MouseButtonDown: handedDown[message.code & 0xFF] = true; break;
        case MessageType::KeyUp: case MessageType::MouseButtonUp: handedDown[message.code & 0xFF] = false; break;
        default: break;
    }
    return true;
}

void postQuitMessage(int code) {
    Message quit;
    quit.type = MessageType::Quit;
    quit.code = code;
    pending.push_back(quit);
}

void waitMessage(int timeoutMs) {
    if (!pending.empty() || caughtSignal != 0) return;
    SDL_Event event;
    if (!videoUp) {
        SDL_Delay(static_cast<Uint32>(timeoutMs));
        return;
    }
    if (SDL_WaitEventTimeout(&event, timeoutMs)) translate(event);
}

bool windowHasFocus() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

void catchTerminationSignals() {
    // SDL's own handlers would turn the signals into a close request, which a box never sees.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal the program was started from went away: end as after SIGTERM, unless the
    // program was started to outlive its terminal (nohup leaves SIGHUP ignored).
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
    boxesEndWithTheProgram();
}

int terminationSignal() { return caughtSignal; }

void getCursorPos(int& x, int& y) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(LUMORA_HAVE_X11)
    // SDL keeps the global position from its last raw-input event, so right after a warp
    // (the camera re-centres the cursor every frame) it still answers the old place; ask the
    // X server itself, as GetCursorPos would.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        ::Window root, child;
        int rootX, rootY, windowX, windowY;
        unsigned int buttons;
        if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                          &buttons)) {
            x = rootX;
            y = rootY;
            return;
        }
    }
#endif
    SDL_GetGlobalMouseState(&x, &y);
}
void setCursorPos(int x, int y) { SDL_WarpMouseGlobal(x, y); }

bool screenArea(int& x, int& y, int& width, int& height) {
    if (!videoUp) return false;
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) display = 0;
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return false;
    x = bounds.x;
    y = bounds.y;
    width = bounds.w;
    height = bounds.h;
    return true;
}

void showCursor(bool show) {
    cursorCounter += show ? 1 : -1;
    SDL_ShowCursor(cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

bool performanceFrequency(std::int64_t& ticksPerSecond) {
    ticksPerSecond = static_cast<std::int64_t>(SDL_GetPerformanceFrequency());
    return ticksPerSecond > 0;
}

std::int64_t performanceCounter() { return static_cast<std::int64_t>(SDL_GetPerformanceCounter()); }
std::uint32_t milliseconds() { return SDL_GetTicks(); }

void sleepMicroseconds(std::int64_t microseconds) {
    if (microseconds <= 0) return;
    timespec rest{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000};
    // A signal (SIGINT, SIGTERM) cuts the sleep short; the main loop then sees it at once.
    nanosleep(&rest, nullptr);
}

int displayRefreshRate() {
    if (!window) return 0;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

}  // namespace platform
