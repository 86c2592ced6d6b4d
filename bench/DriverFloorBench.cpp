// The OpenGL driver's floor beside the program, per draw mode at 500 points per side: one
// Scene built through the fake platform seam in the headless context (800 x 600, llvmpipe
// here), with the real data/ pictures. For each mode one frame of the program is recorded
// (support/GlTape: every GL call it sends, with its arguments) and the floor replays exactly
// that: the same state changes, the same textures, the same entry points per vertex, with
// every attribute precomputed, so no program can draw this frame on this driver in less.
// Before timing, each replay is checked to draw the program's picture to the pixel.
// Pair/modeN/500 times the program's frame and the replay in turn, each ending with
// glFinish(), and the median of the pairs' ratios frame / floor has its target.
// The program's frames pass the tape's idle wrappers (one test per GL call), which the floor
// skips: if anything, that weighs against the program.
//
// Memory: the program's own share at 500, its heap (every operator new made on the program's
// thread outside the driver's calls, from the scene's construction through frames of every
// mode at 500; the peak of the live bytes) plus the bytes of every texture it handed the driver
// (each level as the driver holds it, at the bits per texel it reports), against its target.
// The process's peak with the bare context is printed first, for information.
#include "harness/BenchRatios.h"

#include "app/BenchmarkRun.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"
#include "support/GlTape.h"
#include "ui/BitmapFont.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// --- The program's heap: a counting operator new. Each block carries a header with its size
// and whether it was counted, so that its delete takes back exactly what its new added.
namespace {

bool countHeap = false;                  // counting switched on (program thread only)
thread_local bool programThread = false; // the thread the scene is built and drawn on
std::atomic<long long> liveBytes{0};     // counted bytes not yet deleted
long long peakBytes = 0;                 // the most liveBytes has been
long long driverBytes = 0;               // operator new inside the driver's calls, not counted

struct alignas(alignof(std::max_align_t)) Header {
    std::size_t size;
    bool counted;
};

void* allocate(std::size_t size) {
    void* block = std::malloc(sizeof(Header) + (size == 0 ? 1 : size));
    if (!block) return nullptr;
    Header* header = static_cast<Header*>(block);
    header->size = size;
    header->counted = false;
    if (countHeap && programThread) {
        if (gltape::insideDriver()) {
            driverBytes += static_cast<long long>(size);
        } else {
            header->counted = true;
            const long long live = liveBytes += static_cast<long long>(size);
            peakBytes = std::max(peakBytes, live);
        }
    }
    return header + 1;
}

void release(void* block) {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->counted) liveBytes -= static_cast<long long>(header->size);
    std::free(header);
}

void* allocateOrThrow(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}

}  // namespace

// Over-aligned types keep the library's own operators (nothing of the program uses them).
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }

namespace {

constexpr int frameWidth = 800, frameHeight = 600;
constexpr int side = 500;                    // grid points per side
constexpr int modeCount = 7;
constexpr double frameSeconds = 1.0 / 60.0;  // what the fake clock says each frame takes
constexpr int warmFrames = 5;                // after a mode change, before recording or timing
constexpr double memoryLimitMegabytes = 50.0;
constexpr double ratioLimit = 1.10;          // frame / floor: the program adds at most 10 %
constexpr double pairSeconds = 3.0;          // measured time per mode

Scene* benchScene = nullptr;
GlTape tapes[modeCount];

// One frame as the main loop runs it (the fake clock moves 1/60 s), without the finish.
void programFrame() {
    fake::state.counter += static_cast<std::int64_t>(frameSeconds * fake::state.frequency);
    benchScene->frame();
}

void setMode(int mode) {
    benchScene->drawMode = mode;
    benchScene->gridDivision = side;
    for (int i = 0; i < warmFrames; ++i) {
        programFrame();
        glFinish();
    }
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <class T>
T medianOf(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double pairRatios[modeCount] = {};  // median of frame / floor over the pairs; 0 until measured

// Program frames and floor replays of one mode in turn, the order swapped every pair, so that
// the machine's load at each moment weighs on both alike. Each iteration is one pair; its
// time is the two together. Counters: the median frame, the median floor, and the median of
// the pairs' ratios, which the ratio table takes.
void Pair(benchmark::State& state, int mode) {
    setMode(mode);
    for (int i = 0; i < warmFrames; ++i) tapes[mode].replay();
    glFinish();
    std::vector<double> frames, floors, ratios;
    bool floorFirst = false;
    for (auto _ : state) {
        double frame = 0.0, floor = 0.0;
        for (int half = 0; half < 2; ++half) {
            const Clock::time_point start = Clock::now();
            if ((half == 0) == floorFirst) {
                tapes[mode].replay();
                glFinish();
                floor = secondsSince(start);
            } else {
                programFrame();
                glFinish();
                frame = secondsSince(start);
            }
        }
        floorFirst = !floorFirst;
        state.SetIterationTime(frame + floor);
        frames.push_back(frame);
        floors.push_back(floor);
        ratios.push_back(frame / floor);
    }
    state.counters["frame_ms"] = medianOf(frames) * 1e3;
    state.counters["floor_ms"] = medianOf(floors) * 1e3;
    state.counters["frame/floor"] = pairRatios[mode] = medianOf(ratios);
}

// The ratio of every mode measured, beside its target, as the harness prints ratios. False
// when a target is missed.
bool printPairRatios() {
    bool met = true, header = false;
    for (int mode = 0; mode < modeCount; ++mode) {
        if (pairRatios[mode] <= 0.0) continue;
        if (!header) std::printf("\n%-40s %10s  %s\n", "Ratio", "value", "target");
        header = true;
        char label[64];
        std::snprintf(label, sizeof label, "Frame / floor, mode %d at %d", mode, side);
        const bool ok = pairRatios[mode] <= ratioLimit;
        met = met && ok;
        std::printf("%-40s %10.2f  <= %.2f %s\n", label, pairRatios[mode], ratioLimit, ok ? "met" : "MISSED");
    }
    return met;
}

// The fake window and its context, then the scene in the working folder holding data/.
bool openWindow() {
    fake::reset();
    resetShellState();
    fullscreen = false;
    screenWidth = frameWidth;
    screenHeight = frameHeight;
    return platform::createWindow("Lumora", frameWidth, frameHeight, 32, false) &&
           platform::createContext() && platform::makeCurrent();
}

// Bytes of one texture as the driver holds it: every level of every face, at the bits per
// texel its internal format has (the compressed size where compressed).
long long textureBytes(GLuint name, GLenum target) {
    if (name == 0) return 0;
    glBindTexture(target, name);
    std::vector<GLenum> faces;
    if (target == GL_TEXTURE_CUBE_MAP_ARB) {
        for (int f = 0; f < 6; ++f) faces.push_back(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + f);
    } else {
        faces.push_back(target);
    }
    long long bytes = 0;
    for (GLenum face : faces) {
        for (int level = 0; level < 32; ++level) {
            GLint width = 0, height = 0, compressed = 0;
            glGetTexLevelParameteriv(face, level, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(face, level, GL_TEXTURE_HEIGHT, &height);
            if (width <= 0 || height <= 0) break;
            glGetTexLevelParameteriv(face, level, GL_TEXTURE_COMPRESSED_ARB, &compressed);
            if (compressed) {
                GLint size = 0;
                glGetTexLevelParameteriv(face, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB, &size);
                bytes += size;
                continue;
            }
            GLint bits = 0;
            for (GLenum component : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE,
                                     GL_TEXTURE_ALPHA_SIZE, GL_TEXTURE_LUMINANCE_SIZE,
                                     GL_TEXTURE_INTENSITY_SIZE}) {
                GLint size = 0;
                glGetTexLevelParameteriv(face, level, component, &size);
                bits += size;
            }
            bytes += static_cast<long long>(width) * height * bits / 8;
        }
    }
    glBindTexture(target, 0);
    return bytes;
}

long long sceneTextureBytes(const Scene& scene) {
    long long bytes = textureBytes(scene.reflectionCubeMap.glName, GL_TEXTURE_CUBE_MAP_ARB) +
                      textureBytes(scene.refractionCubeMap.glName, GL_TEXTURE_CUBE_MAP_ARB) +
                      textureBytes(scene.reflectionSphereMap.glName, GL_TEXTURE_2D) +
                      textureBytes(scene.refractionSphereMap.glName, GL_TEXTURE_2D) +
                      textureBytes(scene.font->texture.glName, GL_TEXTURE_2D);
    for (const Texture& wall : scene.poolWalls) bytes += textureBytes(wall.glName, GL_TEXTURE_2D);
    return bytes;
}

// Fills the framebuffer with a colour the program never clears to, so that a replay that drew
// nothing cannot pass for the frame it recorded. The program's clear colour is put back.
void clearToMagenta() {
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
}

// Records mode's frame and checks that its replay draws the same picture. False, with the
// reason printed, when it does not.
bool recordMode(int mode) {
    setMode(mode);
    GlTape& tape = tapes[mode];
    tape.record();
    programFrame();
    tape.stop();
    glFinish();
    const std::vector<std::uint8_t> frame = fake::glContext()->readPixels();
    clearToMagenta();
    tape.replay();
    glFinish();
    const std::vector<std::uint8_t> replayed = fake::glContext()->readPixels();
    long differing = 0;
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        if (!std::equal(frame.begin() + i, frame.begin() + i + 4, replayed.begin() + i)) ++differing;
    }
    const GlTape::Counts counts = tape.counts();
    std::printf("mode %d: %ld GL calls, %ld vertices (%ld of them in %d of %d glBegin runs sent by "
                "a pattern loop); replay %s\n",
                mode, counts.calls, counts.vertices, counts.loopVertices, counts.loopRuns, counts.runs,
                !tape.problem().empty() ? tape.problem().c_str()
                : differing == 0        ? "draws the frame's picture"
                                        : "differs from the frame's picture");
    if (differing != 0) std::printf("  %ld pixels differ\n", differing);
    return tape.problem().empty() && differing == 0;
}

}  // namespace

int main(int argc, char** argv) {
    programThread = true;
    DataFolder folder;
    if (!folder.ok()) return 2;
    folder.writeSettings("filterForTexture = 2\nshowMenu = 0\n");
    if (!openWindow()) {
        std::fprintf(stderr, "no headless OpenGL context\n");
        return 2;
    }
    std::printf("peak memory with the bare context: %.1f MB\n", peakMemoryKilobytes() / 1024.0);

    // The program's heap from its construction through frames of every mode at 500.
    gltape::trackDriverCalls(true);
    countHeap = true;
    benchScene = new Scene();
    if (!sceneBuildFailed) {
        for (int mode = 0; mode < modeCount; ++mode) setMode(mode);
    }
    countHeap = false;
    gltape::trackDriverCalls(false);
    if (sceneBuildFailed) {
        std::fprintf(stderr, "the scene could not be built\n");
        return 2;
    }
    const double heapMegabytes = peakBytes / 1048576.0;
    const double textureMegabytes = sceneTextureBytes(*benchScene) / 1048576.0;

    bool replaysMatch = true;
    for (int mode = 0; mode < modeCount; ++mode) replaysMatch = recordMode(mode) && replaysMatch;
    std::fflush(stdout);

    for (int mode = 0; mode < modeCount; ++mode) {
        const std::string name = "Pair/mode" + std::to_string(mode) + "/" + std::to_string(side);
        benchmark::RegisterBenchmark(name.c_str(), Pair, mode)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->MinTime(pairSeconds);
    }
    int status = bench::runBenchmarks(argc, argv, {});
    if (!printPairRatios() && status == 0) status = 1;

    const double share = heapMegabytes + textureMegabytes;
    const bool memoryMet = share <= memoryLimitMegabytes;
    std::printf("%-40s %7.1f MB  <= %.0f MB %s\n", "Program memory at 500 (heap + textures)", share,
                memoryLimitMegabytes, memoryMet ? "met" : "MISSED");
    std::printf("  heap peak %.1f MB, textures handed to the driver %.1f MB; operator new inside "
                "the driver's calls (not counted) %.1f MB\n",
                heapMegabytes, textureMegabytes, driverBytes / 1048576.0);
    std::printf("peak memory of this process (scene, tapes and every case drawn): %.1f MB\n",
                peakMemoryKilobytes() / 1024.0);
    if (!replaysMatch) std::printf("a replay does not draw its frame's picture: the floor is not the program's\n");
    if (status == 0 && (!memoryMet || !replaysMatch)) status = 1;
    delete benchScene;
    fake::reset();
    return status;
}
