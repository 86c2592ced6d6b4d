// HeadlessScene: the fake platform's window and headless OpenGL context the drawing benchmarks
// draw in, the scene they time built in it, in a working folder that holds data/ (see
// tests/support/DataFolder.h), and one frame of it as the main loop runs it. Header-only, since
// only the programs that link the tests' support library may use it (those declared HEADLESS in
// bench/CMakeLists.txt).
#pragma once

#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench {

// The settings every drawing benchmark runs with: trilinear filtering, the menu hidden.
inline constexpr const char* benchSettings = "filterForTexture = 2\nshowMenu = 0\n";

// What the fake clock says each frame takes.
inline constexpr double frameSeconds = 1.0 / 60.0;

// The fake window of width x height and its context, made current, on a fresh fake platform and
// shell state; false, after a line on standard error, when any step fails.
inline bool openHeadlessWindow(int width, int height) {
    fake::reset();
    resetShellState();
    fullscreen = false;
    screenWidth = width;
    screenHeight = height;
    if (!platform::createWindow("Lumora", width, height, 32, false) || !platform::createContext() ||
        !platform::makeCurrent()) {
        std::fprintf(stderr, "no headless OpenGL context\n");
        return false;
    }
    return true;
}

// The headless window, then a scene built in it; null, after a line on standard error, when
// either fails.
inline Scene* buildHeadlessScene(int width, int height) {
    if (!openHeadlessWindow(width, height)) return nullptr;
    Scene* scene = new Scene();
    if (sceneBuildFailed) {
        std::fprintf(stderr, "the scene could not be built\n");
        delete scene;
        return nullptr;
    }
    return scene;
}

// One frame as the main loop runs it, the fake clock moved on by `seconds` first, finished on
// the GPU side so that the driver's part counts too.
inline void advanceFrame(Scene& scene, double seconds) {
    fake::state.counter += static_cast<std::int64_t>(seconds * fake::state.frequency);
    scene.frame();
    glFinish();
}

// argv with Google Benchmark's random interleaving of repetitions asked for first (a later flag
// overrides), so that a change in the machine's load during the run weighs on every case alike.
inline std::vector<char*> withRandomInterleaving(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, interleave);
    return arguments;
}

// What a drawing benchmark's main() holds while its cases run: the command line with random
// interleaving, the working folder with data/ and benchSettings, and the scene of width x
// height built in it, null when the folder or the scene could not be made. At the end the
// scene goes, then the fake platform's window and context, then the folder.
class HeadlessRun {
public:
    HeadlessRun(int argc, char** argv, int width, int height)
        : arguments(withRandomInterleaving(argc, argv)), count(static_cast<int>(arguments.size())) {
        if (!folder.ok()) return;
        folder.writeSettings(benchSettings);
        scene = buildHeadlessScene(width, height);
    }
    ~HeadlessRun() {
        delete scene;
        fake::reset();
    }
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    std::vector<char*> arguments;
    int count;
    DataFolder folder;
    Scene* scene = nullptr;
};

}  // namespace bench
