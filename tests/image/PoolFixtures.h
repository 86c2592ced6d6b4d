// Synthetic pool pictures for the environment-map and pool-box tests: each face a colour of
// its own, split into four quadrants of different green so that a turned or mirrored face
// shows at once; the colour of any texel names its face and quadrant. Plus the box geometry
// as the tests expect it (which picture point a world direction from the centre meets) and
// the capability record read from the current driver, with a test fixture holding a context
// probed that way.
#pragma once

#include "ImageFixtures.h"
#include "image/EnvironmentMap.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pool {

extern const char* const faceNames[6];  // "right", "left", "top", "bottom", "back", "front"

// Quadrant of a picture position: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right
// (u across from the left, v up from the bottom, both 0..1).
int quadrantOf(float u, float v);

// Colour of quadrant `quadrant` of face `face`; every pair gives a different colour.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};
Rgb markerColour(int face, int quadrant);

// The face and quadrant a colour stands for, -1 each when it is none (tolerance 8 per channel).
struct Marker {
    int face = -1, quadrant = -1;
    bool operator==(const Marker& other) const { return face == other.face && quadrant == other.quadrant; }
};
Marker decode(int r, int g, int b);
std::string describe(const Marker& marker);

// Red-green-blue pixels of face `face`, width x height, bottom row first.
fixture::Bytes markerFace(int face, int width, int height);

// Writes marker face `face`, width x height, as the 24-bit BMP file `name` in `dir`.
void writeMarkerFace(const fixture::TempDir& dir, const std::string& name, int face, int width, int height);
// Writes the six marker faces as 24-bit BMP files right.bmp ... front.bmp in `dir`, each
// width x height; faces listed in `skip` are not written.
void writeMarkerFaces(const fixture::TempDir& dir, int width, int height, const std::vector<int>& skip = {});
// Puts in place of `bazen` (a file, a link or nothing) a folder of six 16 x 16 JPEG pictures
// right.jpg ... front.jpg, face f all of markerColour(f, 0). False when a file cannot be written.
bool writeSolidFaces(const std::string& bazen);

// The six pictures directory + "right." ... "front." + extension read as a scene build reads
// them (readPoolPictures at poolPictureSideLimit: missing ones reported), for the maps and
// walls made from them.
struct ReadPictures : EnvironmentFaces {
    ReadPictures(const std::string& directory, const std::string& extension) {
        complete = readPoolPictures(directory, extension, *this, poolPictureSideLimit());
    }
    bool complete = false;
};

// Where a direction from the box centre meets the pool box (half size 5): the wall and the
// picture position on it, u across and v up as the pool box lays the picture out.
struct BoxPoint {
    int face = -1;
    float u = 0.0f, v = 0.0f;
};
BoxPoint boxPointOf(float dx, float dy, float dz);
// The world point of picture position (u, v) on wall `face` of the box of half size 5.
void wallPoint(int face, float u, float v, float& x, float& y, float& z);

// Clears glCapabilities and fills it by probing the current context.
void probeDriver();

// A headless Side x Side context, current, with glCapabilities probed from its driver. The
// fake and the shell state start fresh; the capability record is put back afterwards.
template <int Side>
class ProbedGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!headlessGlAvailable()) GTEST_SKIP() << "no headless OpenGL";
        saved = glCapabilities;
        fake::reset();
        resetShellState();
        gl = std::make_unique<GlContext>(Side, Side);
        ASSERT_TRUE(gl->ok()) << gl->error();
        probeDriver();
    }
    void TearDown() override {
        gl.reset();
        glCapabilities = saved;
        fake::reset();
        resetShellState();
    }

    GlCapabilities saved;
    std::unique_ptr<GlContext> gl;
};

}  // namespace pool
