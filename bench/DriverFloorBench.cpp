// The program's frame beside two references, per draw mode at 500 and 250 points per side: one
// Scene built through the fake platform seam in the headless context (800 x 600, llvmpipe
// here), with the real data/ pictures. For each mode and size a frame of the program is
// recorded (support/GlTape: every GL call it sends, with its arguments), and two replays send
// the same picture:
// - the floor of the program's own calls: the same state changes, textures and entry points
//   per vertex, every attribute precomputed. The program's immediate-mode drawing cannot
//   send its frame in less.
// - the driver's best for the same picture: the same replay, but the surface's strips, lines
//   and points from client vertex arrays (OpenGL 1.1), every grid point once, by one
//   glDrawElements over a fixed index list in column bands, so that the driver's vertex cache
//   serves each shared vertex again. Any program could send the frame so.
// Each replay is checked to draw the program's picture to the pixel over three frames, and the
// replay without the surface to differ from it (the check can see a missing surface).
// Round/modeN/S times the frame and the references in turn, the order rotating every round,
// each ending with glFinish(), and prints per-round ratios as quartiles. The floor's ratio has
// its target at 500. In modes 5 and 6 the round also times the program's own work of a frame
// (the water's rain and step, then the attribute pass of rays and Fresnel weights), so that a
// regression there shows even where the driver's part dominates the frame.
// The program's frames pass the tape's idle wrappers (one test per GL call), which the
// references skip: if anything, that weighs against the program.
//
// Memory: the program's own share at 500, its heap (every operator new made on the program's
// thread outside the driver's calls, from the scene's construction through frames of every
// mode at 500; the peak of the live bytes) plus the bytes of every texture it handed the driver
// (each level as the driver holds it, at the bits per texel it reports), against its target.
// The process's peak with the bare context is printed first, for information.
#include "harness/BenchRatios.h"
#include "harness/HeadlessScene.h"

#include "app/BenchmarkRun.h"
#include "camera/Camera.h"
#include "platform/Platform.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "render/SurfaceAttributes.h"
#include "render/SurfacePass.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"
#include "support/GlTape.h"
#include "support/PixelDifference.h"
#include "ui/BitmapFont.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
constexpr int sides[] = {500, 250};          // grid points per side; memory is measured at the first
constexpr int sideCount = 2;
constexpr int modeCount = 7;
constexpr int warmFrames = 5;                // after a mode change, before recording or timing
constexpr int checkedFrames = 3;             // recorded and checked per mode and size
constexpr double memoryLimitMegabytes = 50.0;
constexpr double ratioLimit = 1.10;          // frame / floor at 500: the program adds at most 10 %
// Rounds per mode and size, enough for the quartiles of the per-round ratios to settle.
constexpr int rounds = 72;
// Quads of a strip per column band of the arrays: 16 to 128 measure alike here, and a band's
// two rows of vertices then stay in the driver's vertex cache from one strip to the next.
constexpr int bandQuads = 32;

Scene* benchScene = nullptr;
GlTape tapes[sideCount][modeCount];

// One frame as the main loop runs it (the fake clock moves 1/60 s), without the finish.
void programFrame() {
    fake::state.counter += static_cast<std::int64_t>(bench::frameSeconds * fake::state.frequency);
    benchScene->frame();
}

void setMode(int mode, int side) {
    benchScene->drawMode = mode;
    benchScene->gridDivision = side;
    for (int i = 0; i < warmFrames; ++i) {
        programFrame();
        glFinish();
    }
}

// Modes whose frame starts with a pass over every grid point before anything is drawn.
bool hasAttributePass(int mode) { return mode == 5 || mode == 6; }

// The program's own work of a frame in modes 5 and 6, no GL: the water's rain and step, as the
// frame runs them, and the attribute pass the mode's drawing runs before its strips.
void programWork(int mode) {
    Scene& scene = *benchScene;
    WaterSurface& water = scene.water;
    water.rain(bench::frameSeconds, scene.raindropsPerSecond, scene.dropAmplitude, scene.dropWavelength);
    water.step(bench::frameSeconds);
    const bool cube = scene.useCubeMap && glCapabilities.hasCubeMap;
    const SurfaceCoord coord = cube ? SurfaceCoord::Ray : SurfaceCoord::SphereMap;
    const RefractionSetup refraction = refractionSetupFor(water, scene.relativeIndex);
    const FresnelSetup fresnel = fresnelSetupFor(water, scene.relativeIndex, scene.fresnelFormula);
    benchmark::DoNotOptimize(computeSurfaceAttributes(water, scene.camera->position, coord, refraction,
                                                      mode == 6 ? &fresnel : nullptr));
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the rounds of one mode and size gave, per round.
struct Rounds {
    std::vector<double> floorRatios;  // frame / floor of the program's own calls
    std::vector<double> bestRatios;   // frame / the driver's best for the same picture
    std::vector<double> workMs;       // the program's own work (modes 5 and 6)
    std::vector<double> workShares;   // that work / the frame
};
Rounds measured[sideCount][modeCount];

// The frame, the two references and, in modes 5 and 6, the program's own work, in turn, the
// order rotating every round so that the machine's load at each moment weighs on all alike.
// Each iteration is one round; its time is theirs together. Counters: the medians in ms.
void Round(benchmark::State& state, int mode, int sideIndex) {
    const GlTape& tape = tapes[sideIndex][mode];
    setMode(mode, sides[sideIndex]);
    for (int i = 0; i < warmFrames; ++i) {
        tape.replay();
        tape.replay(GlTape::Batches::Arrays);
    }
    glFinish();
    enum Member { Frame, Floor, Best, Work };
    const int members = hasAttributePass(mode) ? 4 : 3;
    Rounds& out = measured[sideIndex][mode] = Rounds();
    std::vector<double> seconds[4];
    int first = 0;
    for (auto _ : state) {
        double took[4] = {};
        for (int k = 0; k < members; ++k) {
            const int member = (first + k) % members;
            const Clock::time_point start = Clock::now();
            switch (member) {
                case Frame: programFrame(); glFinish(); break;
                case Floor: tape.replay(); glFinish(); break;
                case Best: tape.replay(GlTape::Batches::Arrays); glFinish(); break;
                default: programWork(mode); break;
            }
            took[member] = secondsSince(start);
        }
        first = (first + 1) % members;
        double total = 0.0;
        for (int member = 0; member < members; ++member) {
            seconds[member].push_back(took[member]);
            total += took[member];
        }
        state.SetIterationTime(total);
        out.floorRatios.push_back(took[Frame] / took[Floor]);
        out.bestRatios.push_back(took[Frame] / took[Best]);
        if (members > Work) {
            out.workMs.push_back(took[Work] * 1e3);
            out.workShares.push_back(took[Work] / took[Frame]);
        }
    }
    const char* names[4] = {"frame_ms", "floor_ms", "best_ms", "work_ms"};
    for (int member = 0; member < members; ++member) {
        state.counters[names[member]] = bench::spreadOf(seconds[member]).median * 1e3;
    }
}

// The per-round figures of every mode and size measured, as quartiles, the floor's ratio at
// 500 beside its target. False when a target is missed.
bool printRounds() {
    bool met = true, header = false;
    char label[80];
    for (int sideIndex = 0; sideIndex < sideCount; ++sideIndex) {
        const int side = sides[sideIndex];
        for (int mode = 0; mode < modeCount; ++mode) {
            const Rounds& r = measured[sideIndex][mode];
            if (r.floorRatios.empty()) continue;
            if (!header) bench::printSpreadHeader("Per round: frame over each reference");
            header = true;
            std::snprintf(label, sizeof label, "Frame / own calls' floor, mode %d at %d", mode, side);
            met = bench::printSpread(label, bench::spreadOf(r.floorRatios), side == 500 ? ratioLimit : 0.0) && met;
            std::snprintf(label, sizeof label, "Frame / driver's best, mode %d at %d", mode, side);
            bench::printSpread(label, bench::spreadOf(r.bestRatios), 0.0);
        }
    }
    header = false;
    for (int sideIndex = 0; sideIndex < sideCount; ++sideIndex) {
        for (int mode = 0; mode < modeCount; ++mode) {
            const Rounds& r = measured[sideIndex][mode];
            if (r.workMs.empty()) continue;
            if (!header) bench::printSpreadHeader("Per round: the program's own work");
            header = true;
            std::snprintf(label, sizeof label, "Water and attributes, mode %d at %d (ms)", mode, sides[sideIndex]);
            bench::printSpread(label, bench::spreadOf(r.workMs), 0.0);
            bench::Spread share = bench::spreadOf(r.workShares);
            share.lower *= 100.0;
            share.median *= 100.0;
            share.upper *= 100.0;
            std::snprintf(label, sizeof label, "  its share of the frame, mode %d at %d (%%)", mode, sides[sideIndex]);
            bench::printSpread(label, share, 0.0);
        }
    }
    return met;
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
                      textureBytes(scene.sphereMap.glName, GL_TEXTURE_2D) +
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

// What a replay draws over magenta.
std::vector<std::uint8_t> replayed(const GlTape& tape, GlTape::Batches batches) {
    clearToMagenta();
    tape.replay(batches);
    glFinish();
    return fake::glContext()->readPixels();
}

// Vertex-program runs of one replay, as the driver's pipeline statistics count them; -1 where
// the driver offers no such query.
long long vertexProgramRuns(const GlTape& tape, GlTape::Batches batches) {
    static const bool has = [] {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions && std::strstr(extensions, "GL_ARB_pipeline_statistics_query") != nullptr;
    }();
    const auto gen = reinterpret_cast<PFNGLGENQUERIESPROC>(platform::getGlProcAddress("glGenQueries"));
    const auto begin = reinterpret_cast<PFNGLBEGINQUERYPROC>(platform::getGlProcAddress("glBeginQuery"));
    const auto end = reinterpret_cast<PFNGLENDQUERYPROC>(platform::getGlProcAddress("glEndQuery"));
    const auto get = reinterpret_cast<PFNGLGETQUERYOBJECTUI64VPROC>(
        platform::getGlProcAddress("glGetQueryObjectui64v"));
    const auto remove = reinterpret_cast<PFNGLDELETEQUERIESPROC>(platform::getGlProcAddress("glDeleteQueries"));
    if (!has || !gen || !begin || !end || !get || !remove) return -1;
    GLuint query = 0;
    gen(1, &query);
    begin(GL_VERTEX_SHADER_INVOCATIONS_ARB, query);
    tape.replay(batches);
    end(GL_VERTEX_SHADER_INVOCATIONS_ARB);
    GLuint64 runs = 0;
    get(query, GL_QUERY_RESULT, &runs);
    remove(1, &query);
    return static_cast<long long>(runs);
}

// Records frames of a mode at a size, one after another, and checks for each that both
// references draw its picture and that the replay without the surface does not (else the
// check could not see a reference that lost the surface). The last frame's tape is kept for
// the timing. False, with the reason printed, when a check fails.
bool recordMode(int mode, int sideIndex) {
    const int side = sides[sideIndex];
    setMode(mode, side);
    GlTape& tape = tapes[sideIndex][mode];
    long floorDiffers = 0, bestDiffers = 0, controlSame = 0;
    for (int i = 0; i < checkedFrames; ++i) {
        tape.record();
        programFrame();
        tape.stop();
        glFinish();
        const std::vector<std::uint8_t> frame = fake::glContext()->readPixels();
        if (!tape.problem().empty()) break;
        tape.prepareArrays(bandQuads);
        floorDiffers += differingPixels(frame, replayed(tape, GlTape::Batches::Calls), 0, 4);
        bestDiffers += differingPixels(frame, replayed(tape, GlTape::Batches::Arrays), 0, 4);
        if (differingPixels(frame, replayed(tape, GlTape::Batches::Skip), 0, 4) == 0) ++controlSame;
    }
    const GlTape::Counts counts = tape.counts();
    const GlTape::ArrayCounts arrays = tape.arrayCounts();
    const long long floorRuns = tape.problem().empty() ? vertexProgramRuns(tape, GlTape::Batches::Calls) : -1;
    const long long bestRuns = tape.problem().empty() ? vertexProgramRuns(tape, GlTape::Batches::Arrays) : -1;
    std::printf("mode %d at %d: %ld GL calls, %ld vertices (%ld of them in %d of %d glBegin runs sent by a "
                "pattern loop); arrays: %d batches, %ld distinct vertices, %ld indices\n",
                mode, side, counts.calls, counts.vertices, counts.loopVertices, counts.loopRuns, counts.runs,
                arrays.batches, arrays.uniqueVertices, arrays.indices);
    if (!tape.problem().empty()) {
        std::printf("  %s\n", tape.problem().c_str());
        return false;
    }
    std::printf("  over %d frames: the floor %s, the driver's best %s; without the surface %s\n", checkedFrames,
                floorDiffers == 0 ? "draws the frame's picture" : "DIFFERS from the frame's picture",
                bestDiffers == 0 ? "draws it too" : "DIFFERS from it",
                controlSame == 0 ? "the picture differs (the check sees it)" : "the picture is the SAME");
    if (floorRuns >= 0 && bestRuns >= 0) {
        std::printf("  vertex-program runs of the driver: %lld for the floor, %lld for the driver's best\n",
                    floorRuns, bestRuns);
    }
    if (floorDiffers != 0 || bestDiffers != 0) {
        std::printf("  pixels differing: %ld (floor), %ld (driver's best)\n", floorDiffers, bestDiffers);
    }
    return floorDiffers == 0 && bestDiffers == 0 && controlSame == 0;
}

}  // namespace

int main(int argc, char** argv) {
    programThread = true;
    DataFolder folder;
    if (!folder.ok()) return 2;
    folder.writeSettings(bench::benchSettings);
    if (!bench::openHeadlessWindow(frameWidth, frameHeight)) return 2;
    bench::printFigure("Peak memory with the bare context", peakMemoryKilobytes() / 1024.0, "MB", 0.0);

    // The program's heap from its construction through frames of every mode at 500.
    gltape::trackDriverCalls(true);
    countHeap = true;
    benchScene = new Scene();
    if (!sceneBuildFailed) {
        for (int mode = 0; mode < modeCount; ++mode) setMode(mode, sides[0]);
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
    for (int sideIndex = 0; sideIndex < sideCount; ++sideIndex) {
        for (int mode = 0; mode < modeCount; ++mode) replaysMatch = recordMode(mode, sideIndex) && replaysMatch;
    }
    std::fflush(stdout);

    for (int sideIndex = 0; sideIndex < sideCount; ++sideIndex) {
        for (int mode = 0; mode < modeCount; ++mode) {
            const std::string name = "Round/mode" + std::to_string(mode) + "/" + std::to_string(sides[sideIndex]);
            benchmark::RegisterBenchmark(name.c_str(), Round, mode, sideIndex)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(rounds);
        }
    }
    int status = bench::runBenchmarks(argc, argv, {});
    if (!printRounds() && status == 0) status = 1;

    const double share = heapMegabytes + textureMegabytes;
    const bool memoryMet = bench::printFigure("Program memory at 500 (heap + textures)", share, "MB",
                                              memoryLimitMegabytes);
    bench::printFigure("  its heap peak", heapMegabytes, "MB", 0.0);
    bench::printFigure("  its textures handed to the driver", textureMegabytes, "MB", 0.0);
    bench::printFigure("  operator new inside the driver's calls (not counted)", driverBytes / 1048576.0, "MB", 0.0);
    std::printf("peak memory of this process (scene, tapes and every case drawn): %.1f MB\n",
                peakMemoryKilobytes() / 1024.0);
    if (!replaysMatch) std::printf("a reference does not draw its frame's picture: its ratios say nothing\n");
    if (status == 0 && (!memoryMet || !replaysMatch)) status = 1;
    delete benchScene;
    fake::reset();
    return status;
}
