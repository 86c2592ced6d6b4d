// GlTape: records the OpenGL calls the program sends and sends them again, for measuring the
// driver's own cost of a frame. Every GL entry point the program's library calls is wrapped at
// link time (the linker's --wrap for each wrapper GlTape.cpp defines, support/GlTape.cmake; a
// call without one goes straight to the driver, and a tape recorded then says so in its
// problem()), and the multitexture
// entry points are swapped in glCapabilities while a tape records. A replay sends the same
// entry points with the same arguments straight to the driver; each glBegin/glEnd run whose
// vertices all repeat one pattern of calls goes out of a precomputed float array by a loop
// made for that pattern, so the replay costs what the driver costs and hardly more.
// A replay may also send the tape's batches (the water surface's strips, lines and points) from
// client vertex arrays instead: the same picture by the cheapest road this driver offers.
// One thread; one tape records at a time. The executable must link GlTape.cpp with the wraps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GlTape {
public:
    // From now on every wrapped call made by anyone in the process is recorded (and still sent).
    void record();
    // Ends the recording and restores the multitexture entry points.
    void stop();
    // A batch: consecutive pattern runs of one pattern (one texture unit) and one primitive,
    // GL_POINTS, GL_LINE_STRIP or GL_TRIANGLE_STRIP, with no other call between them, such as
    // the surface's row-pair strips. What replay() does with the batches:
    enum class Batches {
        Calls,   // sends their recorded per-vertex calls, like the rest of the tape
        Arrays,  // draws each from client vertex arrays with one glDrawElements (prepareArrays)
        Skip,    // leaves them out: the picture without the surface, for a control (prepareArrays)
    };
    // Sends the recorded calls again to the driver, in order.
    void replay(Batches batches = Batches::Calls) const;

    // Finds the batches and builds each one's arrays (OpenGL 1.1 client arrays, interleaved):
    // every distinct vertex once (same floats, same vertex) and an index list of the batch's
    // primitives as the driver would take them apart. Strips become GL_TRIANGLES in column
    // bands: the first bandQuads quads of every strip in turn, then the next bandQuads, so that
    // a vertex is still in the driver's vertex cache when the next strip uses it again. Line
    // strips become GL_LINES, points stay points, each in recorded order. After an array draw
    // the current colour, normal and texture coordinates are set to the batch's last vertex's,
    // as the immediate-mode run leaves them. No GL calls.
    void prepareArrays(int bandQuads);

    struct ArrayCounts {
        int batches = 0;
        long vertices = 0;        // sent by the batches' pattern runs
        long uniqueVertices = 0;  // in the arrays
        long indices = 0;
    };
    ArrayCounts arrayCounts() const;

    // Empty when every recorded call can be replayed; else names the first one that cannot
    // (object creation and deletion, uploads, read-backs) or a call a loop cannot take, or,
    // from the start of the recording, the program's GL calls the tape has no wrapper for.
    const std::string& problem() const { return problem_; }

    struct Counts {
        long calls = 0;         // entry points called, per-vertex calls included
        long vertices = 0;      // vertex calls
        long loopVertices = 0;  // of which sent by a pattern loop
        int runs = 0;           // glBegin/glEnd runs
        int loopRuns = 0;       // of which sent by a pattern loop
    };
    Counts counts() const { return counts_; }

    // What is recorded. Public for the wrappers in GlTape.cpp, not for callers.
    struct Op {
        std::uint16_t call;  // the entry point (GlTape.cpp's Call)
        std::uint32_t at;    // its arguments: words_[at...], or runs_[at] for a pattern run
    };
    struct Run {
        unsigned primitive;   // glBegin's mode
        int pattern;          // index in GlTape.cpp's pattern table
        unsigned unit;        // the texture unit of the multitexture calls in the pattern
        std::uint32_t first;  // floats_[first...], the pattern's floats vertex after vertex
        int vertices;
    };
    std::vector<Op> ops_;
    std::vector<std::uint32_t> words_;
    std::vector<float> floats_;
    std::vector<Run> runs_;
    struct Batch {
        std::size_t firstOp;          // ops_[firstOp, firstOp + opCount): the pattern runs
        std::size_t opCount;
        unsigned primitive;           // as drawn from the arrays: points, lines or triangles
        int pattern;
        unsigned unit;
        long vertices;                // sent by the runs
        std::vector<float> floats;    // the distinct vertices, the pattern's floats each
        std::vector<unsigned> indices;
    };
    std::vector<Batch> batches_;      // in ops_ order; filled by prepareArrays
    std::size_t runStart_ = 0;  // ops_ index after the open glBegin
    bool inRun_ = false;
    std::string problem_;
    Counts counts_;
};

namespace gltape {
// While on, the wrappers keep count of the wrapped calls in progress on this thread, so that
// insideDriver() can tell the driver's own work (its heap allocations, for one) from the
// program's. Off by default, which costs the wrappers nothing but one test.
void trackDriverCalls(bool on);
bool insideDriver();
}  // namespace gltape
