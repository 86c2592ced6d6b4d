// The GL tape (support/GlTape) on the program's own frames: a recorded frame of every draw
// mode, cube maps and sphere maps (and, with the extensions hidden, the old driver's paths),
// replayed onto a framebuffer filled with magenta, draws the frame's picture to the pixel,
// with the surface's strips sent by the pattern loops, and again with the surface from client
// vertex arrays in column bands (every grid point once), while the replay without the surface
// draws another picture; calls that make objects are reported as not replayable; nothing is
// recorded outside record/stop.
// Its own executable, because the tape needs every GL call of the program wrapped at link time.
#include "support/GlTape.h"
#include "support/SceneFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class GlTapeTest : public SceneFixture<200, 150> {
protected:
    std::vector<std::uint8_t> pixels() const { return fake::glContext()->readPixels(); }

    static void clearToMagenta() {
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
    }

    // Distinct colours among the pixels (capped): a picture, not a cleared screen.
    static int colours(const std::vector<std::uint8_t>& image) {
        std::vector<std::uint32_t> seen;
        for (std::size_t i = 0; i < image.size() && seen.size() < 50; i += 4) {
            const std::uint32_t c = image[i] | image[i + 1] << 8 | image[i + 2] << 16;
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
        return static_cast<int>(seen.size());
    }

    struct Case {
        int mode, cube;
        int callsPerVertex;  // at least, in the surface's strips
    };

    // For each case: a few frames to settle, one recorded, its picture, then the replay over
    // magenta, which must give the same picture with the surface sent by pattern loops.
    void expectReplaysDrawTheFrames(const std::vector<Case>& cases) {
        scene->gridDivision = 30;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", cube maps " << c.cube);
            scene->drawMode = c.mode;
            scene->useCubeMap = c.cube;
            for (int i = 0; i < 3; ++i) frame();
            GlTape tape;
            tape.record();
            frame();
            tape.stop();
            glFinish();
            const std::vector<std::uint8_t> drawn = pixels();
            EXPECT_GT(colours(drawn), 10);
            EXPECT_EQ(tape.problem(), "");

            clearToMagenta();
            tape.replay();
            glFinish();
            EXPECT_TRUE(pixels() == drawn);

            // The surface: one pattern run per strip (lines: per row and per column; points: one).
            const GlTape::Counts counts = tape.counts();
            const int surfaceRuns = c.mode == 0 ? 1 : c.mode == 1 ? 60 : 29;
            EXPECT_GE(counts.loopRuns, surfaceRuns);
            EXPECT_GE(counts.loopVertices, c.mode == 0 ? 900 : c.mode == 1 ? 1800 : 1740);
            EXPECT_LE(counts.loopVertices, counts.vertices);
            EXPECT_GE(counts.calls, counts.loopVertices * c.callsPerVertex);

            // The surface from client arrays, in bands narrower than a strip: the same picture,
            // every grid point once per pass in the arrays. Without it: another picture.
            tape.prepareArrays(8);
            const GlTape::ArrayCounts arrays = tape.arrayCounts();
            EXPECT_GE(arrays.batches, 1);
            EXPECT_EQ(arrays.uniqueVertices % 900, 0);
            EXPECT_EQ(arrays.vertices, counts.loopVertices);
            if (c.mode != 0) {
                EXPECT_LT(arrays.uniqueVertices, arrays.vertices);  // strips share their rows
            }
            clearToMagenta();
            tape.replay(GlTape::Batches::Arrays);
            glFinish();
            EXPECT_TRUE(pixels() == drawn);
            clearToMagenta();
            tape.replay(GlTape::Batches::Skip);
            glFinish();
            EXPECT_FALSE(pixels() == drawn);
        }
    }
};

TEST_F(GlTapeTest, ReplayOfEveryModesFrameDrawsItsPicture) {
    build(0);
    // Two calls per vertex, four where both images are mixed in one pass.
    expectReplaysDrawTheFrames({{0, 1, 2}, {1, 1, 2}, {2, 1, 2}, {3, 1, 2}, {4, 1, 2}, {5, 1, 2},
                                {6, 1, 4}, {4, 0, 2}, {5, 0, 2}, {6, 0, 4}});
}

// On a driver without multitexture, env_combine and cube maps: sphere maps, and mode 6 in two
// blended passes (two runs per strip of the surface).
using GlTapeHiddenOldDriver = GlTapeTest;
TEST_F(GlTapeHiddenOldDriver, ReplayOfEveryModesFrameDrawsItsPicture) {
    if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs with extensions hidden only";
    build(0);
    ASSERT_FALSE(glCapabilities.hasMultitexture);
    expectReplaysDrawTheFrames(
        {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}, {4, 0, 2}, {5, 0, 2}, {6, 0, 2}});
}

TEST_F(GlTapeTest, ObjectCallsAreNotReplayableAndNothingRecordsAfterStop) {
    build(0);
    GlTape tape;
    tape.record();
    glEnable(GL_BLEND);
    GLuint name = 0;
    glGenTextures(1, &name);
    glDeleteTextures(1, &name);
    tape.stop();
    EXPECT_NE(tape.problem().find("glGenTextures"), std::string::npos) << tape.problem();
    const long calls = tape.counts().calls;
    EXPECT_EQ(calls, 1);
    glDisable(GL_BLEND);
    EXPECT_EQ(tape.counts().calls, calls);
}

}  // namespace
