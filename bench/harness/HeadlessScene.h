// HeadlessScene: the scene the drawing benchmarks time, built once in their main() on the fake
// platform's window and headless OpenGL context, in a working folder that holds data/ (see
// tests/support/DataFolder.h). Header-only, since only the programs that link the tests'
// support library may use it.
#pragma once

#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"
#include "support/FakePlatform.h"

#include <cstdio>
#include <vector>

namespace bench {

// The fake window of width x height and its context, then a scene built in it; null, after a
// line on standard error, when either fails.
inline Scene* buildHeadlessScene(int width, int height) {
    fake::reset();
    resetShellState();
    fullscreen = false;
    screenWidth = width;
    screenHeight = height;
    if (!platform::createWindow("Lumora", width, height, 32, false) || !platform::createContext() ||
        !platform::makeCurrent()) {
        std::fprintf(stderr, "no headless OpenGL context\n");
        return nullptr;
    }
    Scene* scene = new Scene();
    if (sceneBuildFailed) {
        std::fprintf(stderr, "the scene could not be built\n");
        return nullptr;
    }
    return scene;
}

// argv with Google Benchmark's random interleaving of repetitions asked for first (a later flag
// overrides), so that a change in the machine's load during the run weighs on every case alike.
inline std::vector<char*> withRandomInterleaving(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, interleave);
    return arguments;
}

}  // namespace bench
