#include "support/GlTape.h"

#include "platform/GlCapabilities.h"
#include "platform/Platform.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>

// The driver's own entry points, which the linker's --wrap names __real_*.
extern "C" {
void __real_glBegin(GLenum);
void __real_glEnd();
void __real_glVertex3fv(const GLfloat*);
void __real_glVertex2i(GLint, GLint);
void __real_glNormal3fv(const GLfloat*);
void __real_glColor3f(GLfloat, GLfloat, GLfloat);
void __real_glColor4f(GLfloat, GLfloat, GLfloat, GLfloat);
void __real_glTexCoord2f(GLfloat, GLfloat);
void __real_glTexCoord2fv(const GLfloat*);
void __real_glTexCoord3fv(const GLfloat*);
void __real_glEnable(GLenum);
void __real_glDisable(GLenum);
void __real_glClear(GLbitfield);
void __real_glClearColor(GLclampf, GLclampf, GLclampf, GLclampf);
void __real_glClearDepth(GLclampd);
void __real_glCullFace(GLenum);
void __real_glDepthFunc(GLenum);
void __real_glDepthMask(GLboolean);
void __real_glShadeModel(GLenum);
void __real_glHint(GLenum, GLenum);
void __real_glBindTexture(GLenum, GLuint);
void __real_glBlendFunc(GLenum, GLenum);
void __real_glPolygonOffset(GLfloat, GLfloat);
void __real_glFogi(GLenum, GLint);
void __real_glFogf(GLenum, GLfloat);
void __real_glFogfv(GLenum, const GLfloat*);
void __real_glPushAttrib(GLbitfield);
void __real_glPopAttrib();
void __real_glViewport(GLint, GLint, GLsizei, GLsizei);
void __real_glMatrixMode(GLenum);
void __real_glLoadIdentity();
void __real_glLoadMatrixf(const GLfloat*);
void __real_glMultMatrixf(const GLfloat*);
void __real_glPushMatrix();
void __real_glPopMatrix();
void __real_glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
void __real_glTranslatef(GLfloat, GLfloat, GLfloat);
void __real_glScalef(GLfloat, GLfloat, GLfloat);
void __real_glGetFloatv(GLenum, GLfloat*);
void __real_glGetIntegerv(GLenum, GLint*);
const GLubyte* __real_glGetString(GLenum);
GLenum __real_glGetError();
void __real_glTexEnvi(GLenum, GLenum, GLint);
void __real_glTexGeni(GLenum, GLenum, GLint);
void __real_glTexParameteri(GLenum, GLenum, GLint);
void __real_glPixelStorei(GLenum, GLint);
void __real_glLightfv(GLenum, GLenum, const GLfloat*);
void __real_glLightModelfv(GLenum, const GLfloat*);
void __real_glLightModeli(GLenum, GLint);
void __real_glMaterialfv(GLenum, GLenum, const GLfloat*);
void __real_glListBase(GLuint);
void __real_glCallLists(GLsizei, GLenum, const GLvoid*);
void __real_gluPerspective(GLdouble, GLdouble, GLdouble, GLdouble);
// Not replayable: objects made or deleted, pixels moved.
void __real_glGenTextures(GLsizei, GLuint*);
void __real_glDeleteTextures(GLsizei, const GLuint*);
void __real_glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*);
void __real_glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const GLvoid*);
void __real_glGetTexLevelParameteriv(GLenum, GLint, GLenum, GLint*);
void __real_glGetTexParameteriv(GLenum, GLenum, GLint*);
GLint __real_gluBuild2DMipmaps(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
GLuint __real_glGenLists(GLsizei);
void __real_glNewList(GLuint, GLenum);
void __real_glEndList();
void __real_glDeleteLists(GLuint, GLsizei);
void __real_glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid*);
}

namespace {

enum Call : std::uint16_t {
    // Per-vertex calls (the ones a pattern may hold).
    Vertex3fv, Normal3fv, Color3f, Color4f, TexCoord2f, TexCoord2fv, TexCoord3fv,
    MultiTexCoord2f, MultiTexCoord3fv,
    lastPatternCall = MultiTexCoord3fv,
    Vertex2i,
    // Everything else.
    Begin, End, PatternRun, Enable, Disable, Clear, ClearColor, ClearDepth, CullFace, DepthFunc,
    DepthMask, GetError, LightModeli,
    ShadeModel, Hint, BindTexture, BlendFunc, PolygonOffset, Viewport, MatrixMode, LoadIdentity,
    LoadMatrixf, MultMatrixf, PushMatrix, PopMatrix, Ortho, Translatef, Scalef, GetFloatv,
    GetIntegerv, GetString, TexEnvi, TexGeni, TexParameteri, PixelStorei, Lightfv, LightModelfv,
    Materialfv, ListBase, CallLists, Perspective, ActiveTexture,
    Fogi, Fogf, Fogfv, PushAttrib, PopAttrib,
};

// A plain pointer that the wrappers write through, so the tape must stay at its address from
// record() until stop().
GlTape* recording = nullptr;  // the tape recording now, if any
bool tracking = false;        // gltape::trackDriverCalls
bool active = false;          // recording || tracking: the wrappers' one test
// One counter per thread, so insideDriver() answers for the thread that asks.
thread_local int driverDepth = 0;

// Has to follow each change of `recording` or `tracking`. While `active` is stale and false, the
// wrappers built on the macro pass straight to the driver and neither record nor count.
void updateActive() { active = recording != nullptr || tracking; }

// Counts a wrapped call in progress while tracking.
struct DriverCall {
    // A depth and not a flag, so the end of an inner call leaves the outer one counted. The
    // destructor does the decrement, which also covers wrappers that return the driver's result
    // directly.
    DriverCall() { ++driverDepth; }
    ~DriverCall() { --driverDepth; }
};

// Copies the bits without converting, so -0, NaN and the last digit survive the tape. 1.0f becomes
// 0x3f800000, and real() turns it back.
std::uint32_t word(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}
float real(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// Appends one call with its argument words to the recording tape.
struct Recorder {
    GlTape& tape;
    // The op is pushed first and notes where its arguments will begin, at the present end of
    // words_. After a first glColor3f holding words 0 to 2, the next op gets position 3. The
    // chained calls then append the arguments, so one Recorder must be finished before another
    // starts.
    Recorder(GlTape& t, Call call) : tape(t) {
        tape.ops_.push_back({call, static_cast<std::uint32_t>(tape.words_.size())});
        ++tape.counts_.calls;
        if (call == Vertex3fv || call == Vertex2i) ++tape.counts_.vertices;
    }
    Recorder& u(std::uint32_t w) { tape.words_.push_back(w); return *this; }
    Recorder& f(float x) { return u(word(x)); }
    // A double takes two words in memory order. Replay therefore addresses doubles by word index
    // in steps of two.
    Recorder& d(double x) {
        std::uint32_t w[2];
        std::memcpy(w, &x, sizeof w);
        return u(w[0]).u(w[1]);
    }
    // Copies the values, so the caller may change or free its array after the call.
    Recorder& fv(const float* x, int n) {
        for (int i = 0; i < n; ++i) f(x[i]);
        return *this;
    }
};

// Marks the recording tape and keeps the first problem only. The call itself still reaches the
// driver and recording goes on. Does nothing while no tape records, which lets wrappers call it
// without a test.
void unreplayable(const char* name) {
    if (recording && recording->problem_.empty()) recording->problem_ = std::string(name) + " cannot be replayed";
}

// How many floats the vector forms of glLight and glMaterial read for a parameter. 0 stands for a
// parameter not handled here: the wrappers then mark the tape and copy no values.
int lightValues(GLenum pname) {
    switch (pname) {
        case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_POSITION: case GL_EMISSION:
        case GL_AMBIENT_AND_DIFFUSE: return 4;
        case GL_SHININESS: return 1;
        default: return 0;
    }
}

// --- Pattern loops: the per-vertex calls of one pattern, sent from the pattern's floats.

struct MultiTex {
    // What a multitexture call needs beyond its floats. A run has a single unit, so it is kept
    // here once and not with every vertex; the other senders ignore this argument.
    PFNGLMULTITEXCOORD2FARBPROC coord2f;
    PFNGLMULTITEXCOORD3FVARBPROC coord3fv;
    GLenum unit;
};

// Left undefined on purpose of the language rule that only the specialisations below exist: a
// pattern naming any other call fails to compile. `floats` is what one call takes from the vertex
// data, without the texture unit.
template <int C> struct Send;
template <> struct Send<Vertex3fv> {
    static constexpr int floats = 3;
    static void call(const float* a, const MultiTex&) { __real_glVertex3fv(a); }
};
template <> struct Send<Normal3fv> {
    static constexpr int floats = 3;
    static void call(const float* a, const MultiTex&) { __real_glNormal3fv(a); }
};
template <> struct Send<Color3f> {
    static constexpr int floats = 3;
    static void call(const float* a, const MultiTex&) { __real_glColor3f(a[0], a[1], a[2]); }
};
template <> struct Send<Color4f> {
    static constexpr int floats = 4;
    static void call(const float* a, const MultiTex&) { __real_glColor4f(a[0], a[1], a[2], a[3]); }
};
template <> struct Send<TexCoord2f> {
    static constexpr int floats = 2;
    static void call(const float* a, const MultiTex&) { __real_glTexCoord2f(a[0], a[1]); }
};
template <> struct Send<TexCoord2fv> {
    static constexpr int floats = 2;
    static void call(const float* a, const MultiTex&) { __real_glTexCoord2fv(a); }
};
template <> struct Send<TexCoord3fv> {
    static constexpr int floats = 3;
    static void call(const float* a, const MultiTex&) { __real_glTexCoord3fv(a); }
};
template <> struct Send<MultiTexCoord2f> {
    static constexpr int floats = 2;
    static void call(const float* a, const MultiTex& m) { m.coord2f(m.unit, a[0], a[1]); }
};
template <> struct Send<MultiTexCoord3fv> {
    static constexpr int floats = 3;
    static void call(const float* a, const MultiTex& m) { m.coord3fv(m.unit, a); }
};

template <int... Calls>
void sendVertices(const float* data, int vertices, const MultiTex& m) {
    // Floats per vertex, summed at compile time. For Normal3fv, Vertex3fv it is 3 + 3 = 6: the
    // normal is read at 0 and the position at 3 of each vertex.
    constexpr int stride = (Send<Calls>::floats + ...);
    for (int v = 0; v < vertices; ++v, data += stride) {
        // The comma fold below runs its calls from left to right, each moving `a` past its own
        // floats. That order is the recorded one, and the vertex has to come last because it takes
        // up the attributes set before it.
        const float* a = data;
        ((Send<Calls>::call(a, m), a += Send<Calls>::floats), ...);
    }
}

// `calls` is for comparing and for setting up arrays; `send` is the loop compiled for exactly this
// sequence, so replay picks a function once per run and not once per call.
struct Pattern {
    std::vector<int> calls;  // per vertex, in order, the last a Vertex3fv
    int floats;
    void (*send)(const float*, int, const MultiTex&);
};

template <int... Calls>
Pattern pattern() {
    return {{Calls...}, (Send<Calls>::floats + ...), sendVertices<Calls...>};
}

// The vertex patterns the program's drawing modes send.
const std::vector<Pattern>& patterns() {
    // Runs and batches store a position in this table, so its order must stay fixed while the
    // program runs. The sequences all differ, so a run matches at most one. A run that matches
    // none is kept as single calls.
    static const std::vector<Pattern> table = {
        pattern<Vertex3fv>(),
        pattern<Normal3fv, Vertex3fv>(),                          // points, lines, triangles, reflection
        pattern<Color3f, Vertex3fv>(),                            // Fresnel view
        pattern<TexCoord3fv, Vertex3fv>(),                        // refraction, cube map
        pattern<TexCoord2fv, Vertex3fv>(),                        // refraction, sphere map
        pattern<TexCoord2f, Vertex3fv>(),
        pattern<MultiTexCoord3fv, Color4f, Normal3fv, Vertex3fv>(),  // both, cube maps
        pattern<MultiTexCoord2f, Color4f, Normal3fv, Vertex3fv>(),   // both, sphere maps
        pattern<Color4f, TexCoord2fv, Vertex3fv>(),               // both, two passes
    };
    return table;
}

// Gives 0 for the multitexture calls, whose words start with the unit and not with a float.
// closeRun handles them itself, and patternFloats adds their counts.
int floatsOf(int call) {
    switch (call) {
        case Vertex3fv: return Send<Vertex3fv>::floats;
        case Normal3fv: return Send<Normal3fv>::floats;
        case Color3f: return Send<Color3f>::floats;
        case Color4f: return Send<Color4f>::floats;
        case TexCoord2f: return Send<TexCoord2f>::floats;
        case TexCoord2fv: return Send<TexCoord2fv>::floats;
        case TexCoord3fv: return Send<TexCoord3fv>::floats;
        default: return 0;
    }
}

// At glEnd: turns the run's recorded per-vertex calls into a pattern run when every vertex
// repeats one pattern of the table (and its multitexture calls name one unit).
void closeRun(GlTape& tape) {
    // runStart_ is the op after the recorded glBegin, so ops_[first - 1] is that glBegin. Nothing
    // on the tape changes until the run is known to fit, so each early return leaves the single
    // calls in place.
    const std::size_t first = tape.runStart_, end = tape.ops_.size();
    std::size_t length = 0;
    while (first + length < end && tape.ops_[first + length].call != Vertex3fv) ++length;
    // The length now includes the first Vertex3fv. Six ops normal, vertex, normal, vertex, normal,
    // vertex give length 2 and count 6, which makes 3 vertices.
    ++length;
    const std::size_t count = end - first;
    // An empty run, or one without a Vertex3fv, has length count + 1 and stops here. A remainder
    // means that the last vertex isn't complete or that the sequence varies.
    if (first + length > end || count % length != 0) return;
    int found = -1;
    for (std::size_t p = 0; p < patterns().size() && found < 0; ++p) {
        const std::vector<int>& calls = patterns()[p].calls;
        if (calls.size() != length) continue;
        bool same = true;
        // Compares every op with its place in the repeating sequence, so a single call out of
        // turn, such as a glEnd-side extra normal, rejects the pattern.
        for (std::size_t i = 0; i < count && same; ++i) same = tape.ops_[first + i].call == calls[i % length];
        if (same) found = static_cast<int>(p);
    }
    if (found < 0) return;
    GlTape::Run run{};
    run.pattern = found;
    run.vertices = static_cast<int>(count / length);
    run.first = static_cast<std::uint32_t>(tape.floats_.size());
    // The primitive is the one argument word of the glBegin op, read before that op is removed.
    run.primitive = tape.words_[tape.ops_[first - 1].at];
    bool haveUnit = false;
    for (std::size_t i = 0; i < count; ++i) {
        const GlTape::Op& op = tape.ops_[first + i];
        const std::uint32_t* w = &tape.words_[op.at];
        int n = floatsOf(op.call);
        if (op.call == MultiTexCoord2f || op.call == MultiTexCoord3fv) {
            // A run stores one unit. At the first call for a different one, the floats copied so
            // far are dropped again and the run stays as single calls.
            if (haveUnit && run.unit != w[0]) {
                tape.floats_.resize(run.first);
                return;
            }
            run.unit = w[0];
            haveUnit = true;
            // Steps over the unit word to the coordinates; `n` has to be set here since floatsOf
            // gave 0.
            ++w;
            n = op.call == MultiTexCoord2f ? 2 : 3;
        }
        for (int k = 0; k < n; ++k) tape.floats_.push_back(real(w[k]));
    }
    // The glBegin op and the per-vertex ops become one pattern run.
    tape.words_.resize(tape.ops_[first - 1].at);
    // The words were cut first because their new end is read from the glBegin op that this line
    // removes. With glBegin at op 10 and six vertex ops after it, ops_ shrinks to 10 and the run
    // becomes op 10.
    tape.ops_.resize(first - 1);
    // For a PatternRun, the position counts in runs_ and not in words_.
    tape.ops_.push_back({PatternRun, static_cast<std::uint32_t>(tape.runs_.size())});
    tape.runs_.push_back(run);
    ++tape.counts_.loopRuns;
    tape.counts_.loopVertices += run.vertices;
}

// Original multitexture entry points while a tape records.
GlCapabilities realEntryPoints;

void APIENTRY recordActiveTexture(GLenum unit) {
    if (recording) Recorder(*recording, ActiveTexture).u(unit);
    realEntryPoints.glActiveTextureARB(unit);
}
void APIENTRY recordMultiTexCoord2f(GLenum unit, GLfloat s, GLfloat t) {
    if (recording) Recorder(*recording, MultiTexCoord2f).u(unit).f(s).f(t);
    realEntryPoints.glMultiTexCoord2fARB(unit, s, t);
}
void APIENTRY recordMultiTexCoord3fv(GLenum unit, const GLfloat* v) {
    if (recording) Recorder(*recording, MultiTexCoord3fv).u(unit).fv(v, 3);
    realEntryPoints.glMultiTexCoord3fvARB(unit, v);
}

// Swaps each multitexture entry point the probe fetched for its recording twin, or back.
void swapEntryPoints(bool toRecorders) {
    GlCapabilities& c = glCapabilities;
    if (!toRecorders) {
        c.glActiveTextureARB = realEntryPoints.glActiveTextureARB;
        c.glMultiTexCoord2fARB = realEntryPoints.glMultiTexCoord2fARB;
        c.glMultiTexCoord3fvARB = realEntryPoints.glMultiTexCoord3fvARB;
        return;
    }
    realEntryPoints = c;
    if (c.glActiveTextureARB) c.glActiveTextureARB = recordActiveTexture;
    if (c.glMultiTexCoord2fARB) c.glMultiTexCoord2fARB = recordMultiTexCoord2f;
    if (c.glMultiTexCoord3fvARB) c.glMultiTexCoord3fvARB = recordMultiTexCoord3fv;
}

// --- Batches from client arrays.

// The floats one pattern call takes.
int patternFloats(int call) {
    // Unlike floatsOf, this counts the coordinates of the multitexture calls too, as the
    // interleaved arrays need the width of each attribute.
    switch (call) {
        case MultiTexCoord2f: return Send<MultiTexCoord2f>::floats;
        case MultiTexCoord3fv: return Send<MultiTexCoord3fv>::floats;
        default: return floatsOf(call);
    }
}

// The primitives whose runs buildBatch can join into one list: points as they are, line strips cut
// into lines and triangle strips into triangles. Runs of other primitives are replayed between
// glBegin and glEnd.
bool batchable(unsigned primitive) {
    return primitive == GL_POINTS || primitive == GL_LINE_STRIP || primitive == GL_TRIANGLE_STRIP;
}

// Gives every distinct vertex (its floats, bit for bit) one index, in order of first sight.
// Open addressing over a power-of-two table at most half full.
class VertexTable {
public:
    // The table doesn't grow, so `expected` must be at least the number of distinct vertices
    // added. For 100 the size doubles from 16 to 256, the first power of two not below 200.
    VertexTable(int stride, std::size_t expected) : stride_(stride) {
        std::size_t size = 16;
        while (size < 2 * expected) size *= 2;
        slots_.assign(size, empty);
        floats.reserve(expected * static_cast<std::size_t>(stride));
    }
    unsigned add(const float* vertex) {
        // The size is a power of two, so the mask does the work of a modulo. Probing goes on to
        // the next slot and wraps round; it ends because at least half of the slots stay empty.
        const std::size_t mask = slots_.size() - 1;
        const std::size_t bytes = static_cast<std::size_t>(stride_) * sizeof(float);
        for (std::size_t slot = hash(vertex) & mask;; slot = (slot + 1) & mask) {
            const unsigned index = slots_[slot];
            // A free slot means the vertex is new. Its index is the count so far, which is also
            // its place in `floats`, so the two must grow together.
            if (index == empty) {
                slots_[slot] = count_;
                floats.insert(floats.end(), vertex, vertex + stride_);
                return count_++;
            }
            // Equal hashes don't prove equal vertices, so the stored floats decide. Comparing
            // bytes keeps 0 and -0 apart and finds a NaN equal to itself when the bits agree.
            if (std::memcmp(&floats[static_cast<std::size_t>(index) * stride_], vertex, bytes) == 0) return index;
        }
    }
    std::vector<float> floats;  // the distinct vertices, stride floats each

private:
    // Marks a free slot, so this value can't serve as a vertex index.
    static constexpr unsigned empty = ~0u;
    std::size_t hash(const float* vertex) const {
        std::uint64_t h = 1469598103934665603ull;
        for (int k = 0; k < stride_; ++k) h = (h ^ word(vertex[k])) * 1099511628211ull;
        // The caller keeps only the low bits of the hash; folding the high ones down lets them
        // take part in the choice of the slot. A poor spread would cost probes but not change any
        // index.
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    int stride_;
    unsigned count_ = 0;
    std::vector<unsigned> slots_;
};

// The batch of ops_[first, first + count), all pattern runs of one pattern and primitive.
GlTape::Batch buildBatch(const GlTape& tape, std::size_t first, std::size_t count, int bandQuads) {
    // The first run speaks for the whole group, since prepareArrays only joins runs of the same
    // primitive, pattern and unit.
    const GlTape::Run& head = tape.runs_[tape.ops_[first].at];
    GlTape::Batch batch{};
    batch.firstOp = first;
    batch.opCount = count;
    batch.pattern = head.pattern;
    batch.unit = head.unit;
    const int stride = patterns()[head.pattern].floats;
    // The total with repeats, an upper bound for the distinct vertices and so large enough for the
    // table.
    for (std::size_t k = 0; k < count; ++k) batch.vertices += tape.runs_[tape.ops_[first + k].at].vertices;
    VertexTable table(stride, static_cast<std::size_t>(batch.vertices));
    // One table serves all runs, so a vertex shared by neighbouring strips gets the same index in
    // both and is stored once.
    std::vector<std::vector<unsigned>> runs(count);  // each run's vertices as array indices
    for (std::size_t k = 0; k < count; ++k) {
        const GlTape::Run& run = tape.runs_[tape.ops_[first + k].at];
        for (int v = 0; v < run.vertices; ++v) {
            runs[k].push_back(table.add(&tape.floats_[run.first + static_cast<std::size_t>(v) * stride]));
        }
    }
    std::vector<unsigned>& out = batch.indices;
    if (head.primitive == GL_POINTS) {
        batch.primitive = GL_POINTS;
        for (const auto& run : runs) out.insert(out.end(), run.begin(), run.end());
    } else if (head.primitive == GL_LINE_STRIP) {
        batch.primitive = GL_LINES;
        for (const auto& run : runs) {
            // A strip of 4 vertices gives 3 lines, so 6 indices; one of a single vertex gives
            // none. Writing v + 1 < size avoids the wrap of size - 1 at an empty run.
            for (std::size_t v = 0; v + 1 < run.size(); ++v) {
                out.push_back(run[v]);
                out.push_back(run[v + 1]);
            }
        }
    } else {
        // Triangle t of a strip is (t, t + 1, t + 2), its odd ones turned round to
        // (t + 1, t, t + 2), so that every triangle keeps its winding and last vertex.
        batch.primitive = GL_TRIANGLES;
        std::size_t longest = 0;
        for (const auto& run : runs) longest = std::max(longest, run.size());
        // One quad of a strip is two triangles. A bandQuads below 1 counts as 1, so the band is at
        // least 2 and the loop over bands moves on.
        const std::size_t band = 2 * static_cast<std::size_t>(std::max(bandQuads, 1));  // triangles
        // Goes across all strips band by band, which brings the uses of vertices shared by
        // neighbouring strips closer together in the index list. With strips of 10 vertices, thus
        // 8 triangles, and bandQuads 2, triangles 0 to 3 of each strip come first, then 4 to 7.
        // The triangles are therefore drawn in another order than by the runs.
        for (std::size_t from = 0; from + 2 < longest; from += band) {
            for (const auto& run : runs) {
                // The second test ends shorter strips early. Vertices a, b, c, d give the
                // triangles a b c and c b d: for t = 1 the first two are swapped and d stays last,
                // which is the vertex that flat shading takes its colour from.
                for (std::size_t t = from; t < from + band && t + 2 < run.size(); ++t) {
                    out.push_back(run[t % 2 ? t + 1 : t]);
                    out.push_back(run[t % 2 ? t : t + 1]);
                    out.push_back(run[t + 2]);
                }
            }
        }
    }
    // Moving the vector keeps the vertices in index order and leaves the table, which ends here,
    // without them.
    batch.floats = std::move(table.floats);
    return batch;
}

// The client-side texture unit switch the vertex-array replay needs for the multitexture
// calls' coordinates (the program itself never calls it, so the probe does not fetch it).
PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTexture() {
    return reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(platform::getGlProcAddress("glClientActiveTextureARB"));
}

// Points the array of one pattern call at data, or switches it off again (data null).
void setArray(int call, const float* data, GLsizei stride, const GlTape::Batch& batch, const GlCapabilities& gl) {
    const PFNGLCLIENTACTIVETEXTUREARBPROC clientUnit = gl.hasMultitexture ? clientActiveTexture() : nullptr;
    GLenum array = GL_TEXTURE_COORD_ARRAY;
    GLenum unit = GL_TEXTURE0_ARB;
    switch (call) {
        case Vertex3fv:
            array = GL_VERTEX_ARRAY;
            if (data) glVertexPointer(3, GL_FLOAT, stride, data);
            break;
        case Normal3fv:
            array = GL_NORMAL_ARRAY;
            if (data) glNormalPointer(GL_FLOAT, stride, data);
            break;
        case Color3f:
        case Color4f:
            array = GL_COLOR_ARRAY;
            if (data) glColorPointer(patternFloats(call), GL_FLOAT, stride, data);
            break;
        default:  // texture coordinates, of unit 0 or of the multitexture calls' unit
            if (call == MultiTexCoord2f || call == MultiTexCoord3fv) unit = batch.unit;
            if (clientUnit) clientUnit(unit);
            if (data) glTexCoordPointer(patternFloats(call), GL_FLOAT, stride, data);
            break;
    }
    if (data) {
        glEnableClientState(array);
    } else {
        glDisableClientState(array);
    }
    if (unit != GL_TEXTURE0_ARB && clientUnit) clientUnit(GL_TEXTURE0_ARB);
}

// One pattern call's attribute, outside glBegin/glEnd: it becomes the current value.
void setCurrent(int call, const float* a, const MultiTex& m) {
    // Sends through the same Send types as the runs, so the attribute is set by the very call that
    // was recorded.
    switch (call) {
        case Normal3fv: Send<Normal3fv>::call(a, m); break;
        case Color3f: Send<Color3f>::call(a, m); break;
        case Color4f: Send<Color4f>::call(a, m); break;
        case TexCoord2f: Send<TexCoord2f>::call(a, m); break;
        case TexCoord2fv: Send<TexCoord2fv>::call(a, m); break;
        case TexCoord3fv: Send<TexCoord3fv>::call(a, m); break;
        case MultiTexCoord2f: Send<MultiTexCoord2f>::call(a, m); break;
        case MultiTexCoord3fv: Send<MultiTexCoord3fv>::call(a, m); break;
        default: break;  // the vertex itself is no current value
    }
}

// Draws one batch from interleaved client memory and then restores what immediate mode would have
// left. The pointers lead into batch.floats, so the batch must live until glDrawElements returns,
// and no array buffer may be bound, or GL would take them as offsets.
void drawBatch(const GlTape& tape, const GlTape::Batch& batch, const GlCapabilities& gl) {
    const Pattern& pattern = patterns()[batch.pattern];
    const GLsizei stride = static_cast<GLsizei>(pattern.floats * sizeof(float));
    // Counts floats, while the stride is in bytes. For Color4f, TexCoord2fv, Vertex3fv the
    // attributes start at 0, 4 and 6, and the stride is 9 floats, 36 bytes.
    int offset = 0;
    for (int call : pattern.calls) {
        setArray(call, batch.floats.data() + offset, stride, batch, gl);
        offset += patternFloats(call);
    }
    glDrawElements(batch.primitive, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT,
                   batch.indices.data());
    // Arrays left on would be read by the next array drawing, also by one that sets no pointer for
    // them.
    for (int call : pattern.calls) setArray(call, nullptr, 0, batch, gl);
    // What the immediate-mode runs leave current: the last vertex's attributes.
    const GlTape::Run& last = tape.runs_[tape.ops_[batch.firstOp + batch.opCount - 1].at];
    // GL leaves the current colour, normal and texture coordinates undefined after drawing from
    // enabled arrays, while later ops may rely on them. A recorded run has at least one vertex, so
    // vertices - 1 is a valid index.
    const float* vertex = &tape.floats_[last.first + static_cast<std::size_t>(last.vertices - 1) * pattern.floats];
    const MultiTex multi{gl.glMultiTexCoord2fARB, gl.glMultiTexCoord3fvARB, batch.unit};
    for (int call : pattern.calls) {
        setCurrent(call, vertex, multi);
        vertex += patternFloats(call);
    }
}

}  // namespace

// Groups neighbouring pattern runs into batches, in order of their first op, which replay counts
// on. Work on the finished tape: the batches hold op positions and copies of the vertices, and
// don't follow later changes.
void GlTape::prepareArrays(int bandQuads) {
    batches_.clear();
    for (std::size_t i = 0; i < ops_.size();) {
        if (ops_[i].call != PatternRun || !batchable(runs_[ops_[i].at].primitive)) {
            ++i;
            continue;
        }
        const Run& head = runs_[ops_[i].at];
        std::size_t end = i + 1;
        // The group ends at the first op that isn't a pattern run. A state change between two
        // runs, such as a glEnable or glBindTexture, therefore keeps them in separate batches,
        // each drawn under its own state.
        for (; end < ops_.size() && ops_[end].call == PatternRun; ++end) {
            const Run& run = runs_[ops_[end].at];
            if (run.primitive != head.primitive || run.pattern != head.pattern || run.unit != head.unit) break;
        }
        batches_.push_back(buildBatch(*this, i, end - i, bandQuads));
        // Goes on at the op that ended the group, since that may be the start of the next one.
        i = end;
    }
}

GlTape::ArrayCounts GlTape::arrayCounts() const {
    ArrayCounts counts;
    for (const Batch& batch : batches_) {
        ++counts.batches;
        counts.vertices += batch.vertices;
        // The batch stores each distinct vertex once, so 60 floats at 6 per vertex are 10
        // vertices. The difference to `vertices` shows how many repeats were saved.
        counts.uniqueVertices += static_cast<long>(batch.floats.size() / patterns()[batch.pattern].floats);
        counts.indices += static_cast<long>(batch.indices.size());
    }
    return counts;
}

// The GL and GLU functions the program's libraries call that have no wrapper here, separated by
// spaces: made at build time (support/GlTape.cmake), empty when the tape sees every call.
extern const char* const glTapeUnwrappedCalls;

void GlTape::record() {
    *this = GlTape();
    if (glTapeUnwrappedCalls[0] != '\0') {
        problem_ = std::string("the program calls ") + glTapeUnwrappedCalls +
                   ", which the tape does not record: it needs a wrapper in tests/support/GlTape.cpp";
    }
    recording = this;
    swapEntryPoints(true);
    updateActive();
}

void GlTape::stop() {
    // Only the tape that is recording may end it, so a second stop(), or one on another tape,
    // changes nothing.
    if (recording != this) return;
    // The open run was never folded and has no End op, so the tape would leave the driver inside
    // glBegin. An earlier problem is kept as the more telling one.
    if (inRun_ && problem_.empty()) problem_ = "a glBegin without its glEnd";
    swapEntryPoints(false);
    recording = nullptr;
    updateActive();
}

void GlTape::replay(Batches batches) const {
    const GlCapabilities& gl = glCapabilities;
    float scratch[16];
    GLint integers[16];
    auto batch = batches_.begin();
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        if (batches != Batches::Calls && batch != batches_.end() && batch->firstOp == i) {
            if (batches == Batches::Arrays) drawBatch(*this, *batch, gl);
            i += batch->opCount - 1;
            ++batch;
            continue;
        }
        const Op& op = ops_[i];
        const std::uint32_t* w = words_.data() + op.at;
        const auto f = [w](int i) { return real(w[i]); };
        const auto d = [w](int i) {
            double x;
            std::memcpy(&x, w + i, sizeof x);
            return x;
        };
        const auto fv = [w](int i) { return reinterpret_cast<const float*>(w + i); };
        switch (op.call) {
            case PatternRun: {
                const Run& run = runs_[op.at];
                const MultiTex multi{gl.glMultiTexCoord2fARB, gl.glMultiTexCoord3fvARB, run.unit};
                __real_glBegin(run.primitive);
                patterns()[run.pattern].send(floats_.data() + run.first, run.vertices, multi);
                __real_glEnd();
                break;
            }
            case Vertex3fv: __real_glVertex3fv(fv(0)); break;
            case Normal3fv: __real_glNormal3fv(fv(0)); break;
            case Color3f: __real_glColor3f(f(0), f(1), f(2)); break;
            case Color4f: __real_glColor4f(f(0), f(1), f(2), f(3)); break;
            case TexCoord2f: __real_glTexCoord2f(f(0), f(1)); break;
            case TexCoord2fv: __real_glTexCoord2fv(fv(0)); break;
            case TexCoord3fv: __real_glTexCoord3fv(fv(0)); break;
            case MultiTexCoord2f: gl.glMultiTexCoord2fARB(w[0], f(1), f(2)); break;
            case MultiTexCoord3fv: gl.glMultiTexCoord3fvARB(w[0], fv(1)); break;
            case Vertex2i: __real_glVertex2i(static_cast<GLint>(w[0]), static_cast<GLint>(w[1])); break;
            case Begin: __real_glBegin(w[0]); break;
            case End: __real_glEnd(); break;
            case Enable: __real_glEnable(w[0]); break;
            case Disable: __real_glDisable(w[0]); break;
            case Clear: __real_glClear(w[0]); break;
            case ClearColor: __real_glClearColor(f(0), f(1), f(2), f(3)); break;
            case ClearDepth: __real_glClearDepth(d(0)); break;
            case CullFace: __real_glCullFace(w[0]); break;
            case DepthFunc: __real_glDepthFunc(w[0]); break;
            case DepthMask: __real_glDepthMask(static_cast<GLboolean>(w[0])); break;
            case ShadeModel: __real_glShadeModel(w[0]); break;
            case Hint: __real_glHint(w[0], w[1]); break;
            case BindTexture: __real_glBindTexture(w[0], w[1]); break;
            case BlendFunc: __real_glBlendFunc(w[0], w[1]); break;
            case PolygonOffset: __real_glPolygonOffset(f(0), f(1)); break;
            case Fogi: __real_glFogi(w[0], static_cast<GLint>(w[1])); break;
            case Fogf: __real_glFogf(w[0], f(1)); break;
            case Fogfv: __real_glFogfv(w[0], fv(1)); break;
            case PushAttrib: __real_glPushAttrib(w[0]); break;
            case PopAttrib: __real_glPopAttrib(); break;
            case Viewport:
                __real_glViewport(static_cast<GLint>(w[0]), static_cast<GLint>(w[1]),
                                  static_cast<GLsizei>(w[2]), static_cast<GLsizei>(w[3]));
                break;
            case MatrixMode: __real_glMatrixMode(w[0]); break;
            case LoadIdentity: __real_glLoadIdentity(); break;
            case LoadMatrixf: __real_glLoadMatrixf(fv(0)); break;
            case MultMatrixf: __real_glMultMatrixf(fv(0)); break;
            case PushMatrix: __real_glPushMatrix(); break;
            case PopMatrix: __real_glPopMatrix(); break;
            case Ortho: __real_glOrtho(d(0), d(2), d(4), d(6), d(8), d(10)); break;
            case Translatef: __real_glTranslatef(f(0), f(1), f(2)); break;
            case Scalef: __real_glScalef(f(0), f(1), f(2)); break;
            case GetFloatv: __real_glGetFloatv(w[0], scratch); break;
            case GetIntegerv: __real_glGetIntegerv(w[0], integers); break;
            case GetString: __real_glGetString(w[0]); break;
            case GetError: __real_glGetError(); break;
            case TexEnvi: __real_glTexEnvi(w[0], w[1], static_cast<GLint>(w[2])); break;
            case TexGeni: __real_glTexGeni(w[0], w[1], static_cast<GLint>(w[2])); break;
            case TexParameteri: __real_glTexParameteri(w[0], w[1], static_cast<GLint>(w[2])); break;
            case PixelStorei: __real_glPixelStorei(w[0], static_cast<GLint>(w[1])); break;
            case Lightfv: __real_glLightfv(w[0], w[1], fv(2)); break;
            case LightModelfv: __real_glLightModelfv(w[0], fv(1)); break;
            case LightModeli: __real_glLightModeli(w[0], static_cast<GLint>(w[1])); break;
            case Materialfv: __real_glMaterialfv(w[0], w[1], fv(2)); break;
            case ListBase: __real_glListBase(w[0]); break;
            case CallLists:
                __real_glCallLists(static_cast<GLsizei>(w[0]), GL_UNSIGNED_BYTE, w + 1);
                break;
            case Perspective: __real_gluPerspective(d(0), d(2), d(4), d(6)); break;
            case ActiveTexture: gl.glActiveTextureARB(w[0]); break;
            default: break;
        }
    }
}

void gltape::trackDriverCalls(bool on) {
    tracking = on;
    // `active` also depends on a running recording, so it is worked out anew; switching tracking
    // off doesn't stop a tape.
    updateActive();
}

// True on this thread while a wrapper that holds a DriverCall waits for the driver. The macro's
// wrappers hold one only while tracking or recording.
bool gltape::insideDriver() { return driverDepth > 0; }

// --- The wrappers: the program's calls come here first. While nothing records or tracks,
// each is one test and the driver's call.

#define LUMORA_WRAP_BODY(record, realCall)        \
    if (__builtin_expect(active, 0)) {            \
        DriverCall inside;                        \
        if (recording) { record; }                \
        realCall;                                 \
        return;                                   \
    }                                             \
    realCall;

extern "C" {

void __wrap_glBegin(GLenum mode) {
    LUMORA_WRAP_BODY(
        {
            if (recording->inRun_ && recording->problem_.empty()) recording->problem_ = "nested glBegin";
            Recorder(*recording, Begin).u(mode);
            recording->inRun_ = true;
            recording->runStart_ = recording->ops_.size();
            ++recording->counts_.runs;
        },
        __real_glBegin(mode))
}
void __wrap_glEnd() {
    LUMORA_WRAP_BODY(
        {
            closeRun(*recording);
            if (recording->ops_.empty() || recording->ops_.back().call != PatternRun) Recorder(*recording, End);
            recording->inRun_ = false;
        },
        __real_glEnd())
}
void __wrap_glVertex3fv(const GLfloat* v) { LUMORA_WRAP_BODY(Recorder(*recording, Vertex3fv).fv(v, 3), __real_glVertex3fv(v)) }
void __wrap_glVertex2i(GLint x, GLint y) {
    LUMORA_WRAP_BODY(Recorder(*recording, Vertex2i).u(static_cast<std::uint32_t>(x)).u(static_cast<std::uint32_t>(y)),
                     __real_glVertex2i(x, y))
}
void __wrap_glNormal3fv(const GLfloat* v) { LUMORA_WRAP_BODY(Recorder(*recording, Normal3fv).fv(v, 3), __real_glNormal3fv(v)) }
void __wrap_glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    LUMORA_WRAP_BODY(Recorder(*recording, Color3f).f(r).f(g).f(b), __real_glColor3f(r, g, b))
}
void __wrap_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    LUMORA_WRAP_BODY(Recorder(*recording, Color4f).f(r).f(g).f(b).f(a), __real_glColor4f(r, g, b, a))
}
void __wrap_glTexCoord2f(GLfloat s, GLfloat t) { LUMORA_WRAP_BODY(Recorder(*recording, TexCoord2f).f(s).f(t), __real_glTexCoord2f(s, t)) }
void __wrap_glTexCoord2fv(const GLfloat* v) { LUMORA_WRAP_BODY(Recorder(*recording, TexCoord2fv).fv(v, 2), __real_glTexCoord2fv(v)) }
void __wrap_glTexCoord3fv(const GLfloat* v) { LUMORA_WRAP_BODY(Recorder(*recording, TexCoord3fv).fv(v, 3), __real_glTexCoord3fv(v)) }
void __wrap_glEnable(GLenum cap) { LUMORA_WRAP_BODY(Recorder(*recording, Enable).u(cap), __real_glEnable(cap)) }
void __wrap_glDisable(GLenum cap) { LUMORA_WRAP_BODY(Recorder(*recording, Disable).u(cap), __real_glDisable(cap)) }
void __wrap_glClear(GLbitfield mask) { LUMORA_WRAP_BODY(Recorder(*recording, Clear).u(mask), __real_glClear(mask)) }
void __wrap_glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    LUMORA_WRAP_BODY(Recorder(*recording, ClearColor).f(r).f(g).f(b).f(a), __real_glClearColor(r, g, b, a))
}
void __wrap_glClearDepth(GLclampd depth) { LUMORA_WRAP_BODY(Recorder(*recording, ClearDepth).d(depth), __real_glClearDepth(depth)) }
void __wrap_glCullFace(GLenum mode) { LUMORA_WRAP_BODY(Recorder(*recording, CullFace).u(mode), __real_glCullFace(mode)) }
void __wrap_glDepthFunc(GLenum func) { LUMORA_WRAP_BODY(Recorder(*recording, DepthFunc).u(func), __real_glDepthFunc(func)) }
void __wrap_glDepthMask(GLboolean flag) { LUMORA_WRAP_BODY(Recorder(*recording, DepthMask).u(flag), __real_glDepthMask(flag)) }
void __wrap_glShadeModel(GLenum mode) { LUMORA_WRAP_BODY(Recorder(*recording, ShadeModel).u(mode), __real_glShadeModel(mode)) }
void __wrap_glHint(GLenum target, GLenum mode) { LUMORA_WRAP_BODY(Recorder(*recording, Hint).u(target).u(mode), __real_glHint(target, mode)) }
void __wrap_glBindTexture(GLenum target, GLuint name) {
    LUMORA_WRAP_BODY(Recorder(*recording, BindTexture).u(target).u(name), __real_glBindTexture(target, name))
}
void __wrap_glBlendFunc(GLenum s, GLenum d) { LUMORA_WRAP_BODY(Recorder(*recording, BlendFunc).u(s).u(d), __real_glBlendFunc(s, d)) }
void __wrap_glPolygonOffset(GLfloat factor, GLfloat units) {
    LUMORA_WRAP_BODY(Recorder(*recording, PolygonOffset).f(factor).f(units), __real_glPolygonOffset(factor, units))
}
void __wrap_glFogi(GLenum pname, GLint value) {
    LUMORA_WRAP_BODY(Recorder(*recording, Fogi).u(pname).u(static_cast<std::uint32_t>(value)), __real_glFogi(pname, value))
}
void __wrap_glFogf(GLenum pname, GLfloat value) {
    LUMORA_WRAP_BODY(Recorder(*recording, Fogf).u(pname).f(value), __real_glFogf(pname, value))
}
void __wrap_glFogfv(GLenum pname, const GLfloat* v) {
    LUMORA_WRAP_BODY(
        {
            // Only the colour takes four values; the others are glFogf's one.
            Recorder(*recording, Fogfv).u(pname).fv(v, pname == GL_FOG_COLOR ? 4 : 1);
        },
        __real_glFogfv(pname, v))
}
void __wrap_glPushAttrib(GLbitfield mask) {
    LUMORA_WRAP_BODY(Recorder(*recording, PushAttrib).u(mask), __real_glPushAttrib(mask))
}
void __wrap_glPopAttrib() {
    LUMORA_WRAP_BODY(Recorder(*recording, PopAttrib), __real_glPopAttrib())
}
void __wrap_glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    LUMORA_WRAP_BODY(Recorder(*recording, Viewport)
                         .u(static_cast<std::uint32_t>(x)).u(static_cast<std::uint32_t>(y))
                         .u(static_cast<std::uint32_t>(w)).u(static_cast<std::uint32_t>(h)),
                     __real_glViewport(x, y, w, h))
}
void __wrap_glMatrixMode(GLenum mode) { LUMORA_WRAP_BODY(Recorder(*recording, MatrixMode).u(mode), __real_glMatrixMode(mode)) }
void __wrap_glLoadIdentity() { LUMORA_WRAP_BODY(Recorder(*recording, LoadIdentity), __real_glLoadIdentity()) }
void __wrap_glLoadMatrixf(const GLfloat* m) { LUMORA_WRAP_BODY(Recorder(*recording, LoadMatrixf).fv(m, 16), __real_glLoadMatrixf(m)) }
void __wrap_glMultMatrixf(const GLfloat* m) { LUMORA_WRAP_BODY(Recorder(*recording, MultMatrixf).fv(m, 16), __real_glMultMatrixf(m)) }
void __wrap_glPushMatrix() { LUMORA_WRAP_BODY(Recorder(*recording, PushMatrix), __real_glPushMatrix()) }
void __wrap_glPopMatrix() { LUMORA_WRAP_BODY(Recorder(*recording, PopMatrix), __real_glPopMatrix()) }
void __wrap_glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    LUMORA_WRAP_BODY(Recorder(*recording, Ortho).d(l).d(r).d(b).d(t).d(n).d(f), __real_glOrtho(l, r, b, t, n, f))
}
void __wrap_glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    LUMORA_WRAP_BODY(Recorder(*recording, Translatef).f(x).f(y).f(z), __real_glTranslatef(x, y, z))
}
void __wrap_glScalef(GLfloat x, GLfloat y, GLfloat z) { LUMORA_WRAP_BODY(Recorder(*recording, Scalef).f(x).f(y).f(z), __real_glScalef(x, y, z)) }
void __wrap_glGetFloatv(GLenum pname, GLfloat* out) { LUMORA_WRAP_BODY(Recorder(*recording, GetFloatv).u(pname), __real_glGetFloatv(pname, out)) }
void __wrap_glGetIntegerv(GLenum pname, GLint* out) {
    LUMORA_WRAP_BODY(Recorder(*recording, GetIntegerv).u(pname), __real_glGetIntegerv(pname, out))
}
const GLubyte* __wrap_glGetString(GLenum name) {
    if (recording) Recorder(*recording, GetString).u(name);
    DriverCall inside;
    return __real_glGetString(name);
}
GLenum __wrap_glGetError() {
    if (recording) Recorder(*recording, GetError);
    DriverCall inside;
    return __real_glGetError();
}
void __wrap_glTexEnvi(GLenum target, GLenum pname, GLint value) {
    LUMORA_WRAP_BODY(Recorder(*recording, TexEnvi).u(target).u(pname).u(static_cast<std::uint32_t>(value)),
                     __real_glTexEnvi(target, pname, value))
}
void __wrap_glTexGeni(GLenum coord, GLenum pname, GLint value) {
    LUMORA_WRAP_BODY(Recorder(*recording, TexGeni).u(coord).u(pname).u(static_cast<std::uint32_t>(value)),
                     __real_glTexGeni(coord, pname, value))
}
void __wrap_glTexParameteri(GLenum target, GLenum pname, GLint value) {
    LUMORA_WRAP_BODY(Recorder(*recording, TexParameteri).u(target).u(pname).u(static_cast<std::uint32_t>(value)),
                     __real_glTexParameteri(target, pname, value))
}
void __wrap_glPixelStorei(GLenum pname, GLint value) {
    LUMORA_WRAP_BODY(Recorder(*recording, PixelStorei).u(pname).u(static_cast<std::uint32_t>(value)),
                     __real_glPixelStorei(pname, value))
}
void __wrap_glLightfv(GLenum light, GLenum pname, const GLfloat* v) {
    LUMORA_WRAP_BODY(
        {
            if (lightValues(pname) == 0) unreplayable("glLightfv with this parameter");
            Recorder(*recording, Lightfv).u(light).u(pname).fv(v, lightValues(pname));
        },
        __real_glLightfv(light, pname, v))
}
void __wrap_glLightModelfv(GLenum pname, const GLfloat* v) {
    LUMORA_WRAP_BODY(
        {
            if (pname != GL_LIGHT_MODEL_AMBIENT) unreplayable("glLightModelfv with this parameter");
            Recorder(*recording, LightModelfv).u(pname).fv(v, 4);
        },
        __real_glLightModelfv(pname, v))
}
void __wrap_glLightModeli(GLenum pname, GLint value) {
    LUMORA_WRAP_BODY(Recorder(*recording, LightModeli).u(pname).u(static_cast<std::uint32_t>(value)),
                     __real_glLightModeli(pname, value))
}
void __wrap_glMaterialfv(GLenum face, GLenum pname, const GLfloat* v) {
    LUMORA_WRAP_BODY(
        {
            if (lightValues(pname) == 0) unreplayable("glMaterialfv with this parameter");
            Recorder(*recording, Materialfv).u(face).u(pname).fv(v, lightValues(pname));
        },
        __real_glMaterialfv(face, pname, v))
}
void __wrap_glListBase(GLuint base) { LUMORA_WRAP_BODY(Recorder(*recording, ListBase).u(base), __real_glListBase(base)) }
void __wrap_glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
    LUMORA_WRAP_BODY(
        {
            if (type != GL_UNSIGNED_BYTE) unreplayable("glCallLists with names other than bytes");
            Recorder r(*recording, CallLists);
            r.u(static_cast<std::uint32_t>(n));
            // The names, packed four to a word as the replay hands them back.
            const std::size_t words = (static_cast<std::size_t>(n) + 3) / 4;
            const std::size_t at = recording->words_.size();
            recording->words_.resize(at + words, 0);
            if (type == GL_UNSIGNED_BYTE) std::memcpy(&recording->words_[at], lists, static_cast<std::size_t>(n));
        },
        __real_glCallLists(n, type, lists))
}
void __wrap_gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    LUMORA_WRAP_BODY(Recorder(*recording, Perspective).d(fovy).d(aspect).d(zNear).d(zFar),
                     __real_gluPerspective(fovy, aspect, zNear, zFar))
}

// From here on the wrappers write no op. They mark the tape with the first such call and pass it
// on, so the program still draws as usual while the tape reports why it can't be replayed.
void __wrap_glGenTextures(GLsizei n, GLuint* names) { LUMORA_WRAP_BODY(unreplayable("glGenTextures"), __real_glGenTextures(n, names)) }
void __wrap_glDeleteTextures(GLsizei n, const GLuint* names) {
    LUMORA_WRAP_BODY(unreplayable("glDeleteTextures"), __real_glDeleteTextures(n, names))
}
void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    LUMORA_WRAP_BODY(unreplayable("glTexImage2D"),
                     __real_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels))
}
void __wrap_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                            GLenum format, GLenum type, const GLvoid* pixels) {
    LUMORA_WRAP_BODY(unreplayable("glTexSubImage2D"),
                     __real_glTexSubImage2D(target, level, x, y, width, height, format, type, pixels))
}
// The texture queries belong to the pictures' updates, which move pixels anyway.
void __wrap_glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* out) {
    LUMORA_WRAP_BODY(unreplayable("glGetTexLevelParameteriv"), __real_glGetTexLevelParameteriv(target, level, pname, out))
}
void __wrap_glGetTexParameteriv(GLenum target, GLenum pname, GLint* out) {
    LUMORA_WRAP_BODY(unreplayable("glGetTexParameteriv"), __real_glGetTexParameteriv(target, pname, out))
}
GLint __wrap_gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                               GLenum type, const void* pixels) {
    // Stands outside any test because unreplayable() itself does nothing without a recording tape.
    unreplayable("gluBuild2DMipmaps");
    DriverCall inside;
    return __real_gluBuild2DMipmaps(target, internalFormat, width, height, format, type, pixels);
}
GLuint __wrap_glGenLists(GLsizei range) {
    // The driver chooses the list names, and another run could return different ones than those on
    // the tape.
    unreplayable("glGenLists");
    DriverCall inside;
    return __real_glGenLists(range);
}
void __wrap_glNewList(GLuint list, GLenum mode) { LUMORA_WRAP_BODY(unreplayable("glNewList"), __real_glNewList(list, mode)) }
void __wrap_glEndList() { LUMORA_WRAP_BODY(unreplayable("glEndList"), __real_glEndList()) }
void __wrap_glDeleteLists(GLuint list, GLsizei range) {
    LUMORA_WRAP_BODY(unreplayable("glDeleteLists"), __real_glDeleteLists(list, range))
}
void __wrap_glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, GLvoid* pixels) {
    // The result goes to the caller's memory, for which the tape holds no replacement.
    LUMORA_WRAP_BODY(unreplayable("glReadPixels"), __real_glReadPixels(x, y, w, h, format, type, pixels))
}

}  // extern "C"
