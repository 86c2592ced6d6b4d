#include "render/SurfaceDrawingFixture.h"

#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/GlReadback.h"

#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The six colours differ pairwise, so a flat pixel tells which face was sampled. The header's
// extern declaration gives this const array external linkage.
const Colour faceColours[6] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                               {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

namespace {

// Clamping comes before the narrowing cast, since pattern values can exceed a byte: red at s = t =
// 0.53125 on face 0 is about 250 + 21.25 = 271, stored as 255 rather than wrapped to 15.
std::uint8_t channel(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

}  // namespace

// Samples texel at texel centres, so with side 16 column 0 gets s = 0.5 / 16 = 0.03125. The
// texture stays bound on return, and the caller owns the name.
GLuint makeCubeMap(int side, GLint filter, const std::function<Colour(int face, double s, double t)>& texel) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, name);
    // Rows are packed without padding; with side 1 a row is 3 bytes, which the default alignment
    // of 4 would not describe.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> texels(3 * side * side);
    for (int face = 0; face < 6; ++face) {
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                const Colour c = texel(face, (column + 0.5) / side, (row + 0.5) / side);
                std::uint8_t* p = &texels[3 * (row * side + column)];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
        // The face targets are consecutive enum values in the order +X, -X, +Y, -Y, +Z, -Z. OpenGL
        // copies the texels during the call, so one buffer serves all six faces.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 0, GL_RGB, side, side, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, texels.data());
    }
    // Only level 0 exists, and the default minifying filter needs mipmaps, so the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

GLuint makeTexture2d(int side, GLint filter, const std::function<Colour(double s, double t)>& texel) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> texels(3 * side * side);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const Colour c = texel((column + 0.5) / side, (row + 0.5) / side);
            std::uint8_t* p = &texels[3 * (row * side + column)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

GLuint makePatternCubeMap() {
    return makeCubeMap(16, GL_LINEAR, [](int face, double s, double t) {
        // The shade alone is symmetric about 0.5; the 40 s and 40 t ramps tell s from 1 - s and t
        // from 1 - t. The constant 20 in blue keeps every texel from being black.
        const double shade = 1.0 - 0.6 * std::fabs(s - 0.5) - 0.9 * std::fabs(t - 0.5) * std::fabs(t - 0.5);
        const Colour base = faceColours[face];
        return Colour{channel(base.r * shade + 40 * s), channel(base.g * shade + 40 * t),
                      channel(base.b * shade + 20)};
    });
}

GLuint makeSolidCubeMap(const Colour faces[6]) {
    return makeCubeMap(1, GL_NEAREST, [faces](int face, double, double) { return faces[face]; });
}

GLuint makeCoordinateCubeMap() {
    return makeCubeMap(64, GL_LINEAR, [](int, double s, double t) {
        return Colour{channel(255 * s), channel(255 * t), 0};
    });
}

GLuint makeCoordinateTexture(std::uint8_t blue) {
    return makeTexture2d(64, GL_LINEAR, [blue](double s, double t) { return Colour{channel(255 * s), channel(255 * t), blue}; });
}

GLuint makeSolidTexture(Colour colour, std::uint8_t alpha) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const std::uint8_t texel[4] = {colour.r, colour.g, colour.b, alpha};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

void SurfaceDrawing::SetUp() {
    // The skip returns from SetUp and the test body does not run, but GoogleTest still calls
    // TearDown.
    if (!gl.ok()) GTEST_SKIP() << gl.error();
    resetShellState();
    glCapabilities = GlCapabilities();
    ASSERT_TRUE(probeGlCapabilities());
    flatSurface();
    // The water reads these through pointers, so a test changes quality or ratio by assigning the
    // fixture's members.
    water.qualitySetting = &quality;
    water.ratioSetting = &ratio;

    glViewport(0, 0, size, size);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    lookAt(eye, Vector3(0, 0, 0));
}

void SurfaceDrawing::TearDown() {
    resetShellState();
    glCapabilities = GlCapabilities();
}

void SurfaceDrawingWithMaps::makeMaps() {
    reflectionCube = makePatternCubeMap();
    refractionCube = makeCoordinateCubeMap();
    reflectionSphere = makeCoordinateTexture(60);
    refractionSphere = makeCoordinateTexture(220);
}

void SurfaceDrawingWithMaps::TearDown() {
    const GLuint names[] = {reflectionCube, refractionCube, reflectionSphere, refractionSphere};
    glDeleteTextures(4, names);
    SurfaceDrawing::TearDown();
}

// Records the viewpoint in eye, so code that uses the member agrees with the loaded matrices.
// GL_MODELVIEW is left current, and up must not be parallel to the viewing direction.
void SurfaceDrawing::lookAt(const Vector3& from, const Vector3& target, const Vector3& up) {
    eye = from;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(from.x, from.y, from.z, target.x, target.y, target.z, up.x, up.y, up.z);
}

void SurfaceDrawing::flatSurface() {
    water.setup(11, 11, 10.0f, 10.0f);
    water.computeNormals();
}

void SurfaceDrawing::makeRipples() {
    water.setup(40, 40, 10.0f, 10.0f);
    water.addDrop(Vector3(1.5f, 0.6f, -1.0f), 2.0f);
    for (int i = 0; i < 20; ++i) water.step(0.01f);
}

Picture SurfaceDrawing::draw(const std::function<void()>& drawing) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawing();
    // OpenGL keeps an error until it is read, so one raised before this call also fails here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return gl.readPixels();
}

Rgba SurfaceDrawing::pixelAt(const Vector3& point) const {
    const WindowPoint p = windowPointOf(point);
    return gl.pixel(p.x, p.y);
}

// Alpha is ignored. A pixel black in just one picture still counts, so 0 against 200 gives 200.
// Two entirely black pictures also return 0; the covered count tells that case from a real match.
int maxDifference(const Picture& a, const Picture& b, int* covered) {
    int largest = 0, count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        const bool blackA = a[i] == 0 && a[i + 1] == 0 && a[i + 2] == 0;
        const bool blackB = b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 0;
        if (blackA && blackB) continue;
        ++count;
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a[i + c] - b[i + c]));
    }
    if (covered) *covered = count;
    return largest;
}

int coveredPixels(const Picture& picture) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < picture.size(); i += 4) {
        if (picture[i] || picture[i + 1] || picture[i + 2]) ++count;
    }
    return count;
}
