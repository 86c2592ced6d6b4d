// Shared set-up of the surface drawing tests: a headless context in the state the scene leaves
// before the surface (depth test GL_LESS, lighting and 2-D texturing off, white colour), the
// capabilities probed, a water surface bound to a quality and a ratio of the test's own, a
// camera loaded with gluLookAt, and small environment textures made here: cube maps and
// sphere maps whose texels vary smoothly, so that a wrong coordinate shows as a wrong colour.
#pragma once

#include "common/Vector3.h"
#include "support/GlContext.h"
#include "water/WaterSurface.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using Picture = std::vector<std::uint8_t>;  // RGBA, bottom row first

struct Colour {
    std::uint8_t r, g, b;
};

// Cube map of side x side texels per face, texel(face, s, t) at each texel's centre (face
// coordinates 0..1), `filter` both ways, clamped to the edges.
GLuint makeCubeMap(int side, GLint filter, const std::function<Colour(int face, double s, double t)>& texel);
// 2-D texture of side x side texels, texel(s, t) at each texel's centre, `filter`, clamped.
GLuint makeTexture2d(int side, GLint filter, const std::function<Colour(double s, double t)>& texel);

// Cube map of 16 x 16 texels per face: face f has the base colour faceColours[f] where the
// face's texture s and t are 0.5, darkening towards the edges in a pattern that differs along
// s and t (so neighbouring coordinates give neighbouring, different colours). Linear filter.
GLuint makePatternCubeMap();
// Cube map with one flat colour per face (+X, -X, +Y, -Y, +Z, -Z) from `faces`, nearest filter.
GLuint makeSolidCubeMap(const Colour faces[6]);
// Cube map whose every face has red = 255 s, green = 255 t (face coordinates), blue = 0.
GLuint makeCoordinateCubeMap();
// 64 x 64 2-D texture: red = 255 s, green = 255 t, blue = `blue`; linear filter, clamped.
GLuint makeCoordinateTexture(std::uint8_t blue);
// 2-D RGBA texture of one texel.
GLuint makeSolidTexture(Colour colour, std::uint8_t alpha = 255);

// The colours of makeSolidCubeMap's faces in the tests: +X, -X, +Y, -Y, +Z, -Z.
extern const Colour faceColours[6];

class SurfaceDrawing : public ::testing::Test {
public:
    static constexpr int size = 96;  // picture side, pixels

protected:

    void SetUp() override;
    void TearDown() override;

    // Projection of 45 degrees, then the view from `eye` towards `target` with `up`.
    void lookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3(0, 1, 0));
    // A flat 11 x 11 grid (a vertex on every whole x and z), normals up.
    void flatSurface();
    // A 40 x 40 grid with a few waves on it (a drop off-centre, stepped a few times).
    void makeRipples();
    // Clears to black, runs `draw`, expects no OpenGL error and returns the picture.
    Picture draw(const std::function<void()>& draw);
    // The pixel the world point lands on in the current view.
    Rgba pixelAt(const Vector3& point) const;

    GlContext gl{size, size};
    WaterSurface water;
    int quality = 1;     // what the water's qualitySetting reads
    float ratio = 0.5f;  // what the water's ratioSetting reads
    Vector3 eye{0.0f, 6.0f, 7.0f};
};

// SurfaceDrawing with the four maps of the combined-mode tests, made by makeMaps once the
// test's own set-up has passed its checks and deleted at TearDown: the pattern cube map to
// reflect, the coordinate cube map to refract, and coordinate sphere maps told apart by their
// blue (60 reflecting, 220 refracting).
class SurfaceDrawingWithMaps : public SurfaceDrawing {
protected:
    void makeMaps();
    void TearDown() override;

    GLuint reflectionCube = 0, refractionCube = 0, reflectionSphere = 0, refractionSphere = 0;
};

// Largest difference of any colour channel over the pixels covered in either picture (not
// black in both); 0 for equal pictures. coveredPixels, when given, receives their number.
int maxDifference(const Picture& a, const Picture& b, int* coveredPixels = nullptr);
// Number of pixels that are not black.
int coveredPixels(const Picture& picture);
