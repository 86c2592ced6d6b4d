#include "render/WorldAlignedEyeSpace.h"

#include "render/Matrix4.h"
#include "render/SphereMap.h"
#include "support/GlContext.h"
#include "support/GlReadback.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const Vector3 eye(1.0f, 4.0f, 2.0f);

// A camera at `eye` looking 80 degrees down with the given heading: the point straight below
// the eye is in view.
struct EyeSpaceFixture : ::testing::Test {
    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << gl.error();
        glViewport(0, 0, 64, 64);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        loadCamera(30.0f);
    }
    static void loadCamera(float headingDegrees) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 1.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const double heading = headingDegrees * M_PI / 180.0, pitch = -80.0 * M_PI / 180.0;
        gluLookAt(eye.x, eye.y, eye.z, eye.x + std::cos(pitch) * std::sin(heading), eye.y + std::sin(pitch),
                  eye.z + std::cos(pitch) * std::cos(heading), 0, 1, 0);
    }
    static Matrix4 read(GLenum which) {
        Matrix4 matrix;
        glGetFloatv(which, matrix.m);
        return matrix;
    }
    // A flat quad of the water plane around the point below the eye.
    static void drawQuad(float r, float g, float b) {
        glColor3f(r, g, b);
        glBegin(GL_QUADS);
        glVertex3f(eye.x - 0.5f, 0, eye.z - 0.5f);
        glVertex3f(eye.x + 0.5f, 0, eye.z - 0.5f);
        glVertex3f(eye.x + 0.5f, 0, eye.z + 0.5f);
        glVertex3f(eye.x - 0.5f, 0, eye.z + 0.5f);
        glEnd();
    }
    // Draws one textured point at `vertex` with `normal` and returns the pixel it lands on (a
    // point takes one texture coordinate; three pixels wide so rounding cannot miss it).
    Rgba drawPoint(const Vector3& vertex, const Vector3& normal) {
        const WindowPoint at = windowPointOf(vertex);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPointSize(3.0f);
        glBegin(GL_POINTS);
        glNormal3f(normal.x, normal.y, normal.z);
        glVertex3f(vertex.x, vertex.y, vertex.z);
        glEnd();
        return gl.pixel(at.x, at.y);
    }
    GlContext gl{64, 64};
};

void expectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

TEST_F(EyeSpaceFixture, MultiplyAgreesWithOpenGl) {
    const Matrix4 a = read(GL_PROJECTION_MATRIX), b = read(GL_MODELVIEW_MATRIX);
    glMatrixMode(GL_PROJECTION);
    glMultMatrixf(b.m);
    expectMatrixNear(read(GL_PROJECTION_MATRIX), multiply(a, b), 1e-5f);
    glMatrixMode(GL_MODELVIEW);
}

// Eye space with the world's axes: the modelview is a pure translation by -eye, the
// projection took the rotation, and their product is the camera's as before.
TEST_F(EyeSpaceFixture, MovesRotationIntoProjection) {
    const Matrix4 projection = read(GL_PROJECTION_MATRIX), view = read(GL_MODELVIEW_MATRIX);
    beginWorldAlignedEyeSpace();
    const Matrix4 modelview = read(GL_MODELVIEW_MATRIX);
    Matrix4 translation;
    translation.m[12] = -eye.x;
    translation.m[13] = -eye.y;
    translation.m[14] = -eye.z;
    expectMatrixNear(modelview, translation, 1e-5f);
    expectMatrixNear(multiply(read(GL_PROJECTION_MATRIX), modelview), multiply(projection, view), 1e-4f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    endWorldAlignedEyeSpace();
}

TEST_F(EyeSpaceFixture, EndRestoresBothStacks) {
    const Matrix4 projection = read(GL_PROJECTION_MATRIX), view = read(GL_MODELVIEW_MATRIX);
    const MatrixStackDepths before = matrixStackDepths();
    beginWorldAlignedEyeSpace();
    endWorldAlignedEyeSpace();
    expectMatrixNear(read(GL_PROJECTION_MATRIX), projection, 0.0f);
    expectMatrixNear(read(GL_MODELVIEW_MATRIX), view, 0.0f);
    expectMatrixStacksAt(before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Same pixels at the same depths: a second drawing inside the eye space, pulled forward by the
// two-pass path's polygon offset, wins the GL_LESS depth test on every pixel of the first.
TEST_F(EyeSpaceFixture, SamePixelsAndDepths) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawQuad(0, 1, 0);
    const std::vector<std::uint8_t> plain = gl.readPixels();

    beginWorldAlignedEyeSpace();
    glPolygonOffset(-1.0f, -1.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
    drawQuad(1, 0, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    endWorldAlignedEyeSpace();
    const std::vector<std::uint8_t> over = gl.readPixels();

    int covered = 0;
    for (std::size_t i = 0; i < plain.size(); i += 4) {
        if (plain[i + 1] == 255) {
            ++covered;
            EXPECT_EQ(over[i], 255) << "pixel " << i / 4 << " kept the first drawing";
        } else {
            EXPECT_EQ(over[i], 0) << "pixel " << i / 4 << " outside the first drawing";
        }
    }
    EXPECT_GT(covered, 200);
}

// A cube map with one flat colour per face: +X, -X, +Y, -Y, +Z, -Z.
const std::uint8_t faceColours[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                        {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

GLuint makeFaceColourCubeMap() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, faceColours[face]);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

bool isFaceColour(const Rgba& pixel, int face) {
    return pixel.r == faceColours[face][0] && pixel.g == faceColours[face][1] && pixel.b == faceColours[face][2];
}

// Reflection-map generation inside the eye space yields world directions: straight below the
// eye a flat surface reflects +Y (the top face), whatever the camera's heading. Without it the
// reflection turns with the camera.
TEST_F(EyeSpaceFixture, ReflectionVectorIsWorldAligned) {
    const GLuint cubeMap = makeFaceColourCubeMap();
    glEnable(GL_TEXTURE_CUBE_MAP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (GLenum coord : {GL_S, GL_T, GL_R}) glTexGeni(coord, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    const Vector3 below(eye.x, 0, eye.z), up(0, 1, 0);
    int turnedWithCamera = 0;
    for (float heading : {0.0f, 70.0f, 160.0f, 250.0f}) {
        loadCamera(heading);
        if (!isFaceColour(drawPoint(below, up), 2)) ++turnedWithCamera;
        beginWorldAlignedEyeSpace();
        EXPECT_TRUE(isFaceColour(drawPoint(below, up), 2)) << "heading " << heading;
        endWorldAlignedEyeSpace();
    }
    EXPECT_GT(turnedWithCamera, 0);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDeleteTextures(1, &cubeMap);
}

// The CPU sphere-map rule gives what GL_SPHERE_MAP generation gives for the same world
// reflection vector, so generated and computed coordinates read one sphere-map picture. The
// texture's texels hold their own position (red = column, green = row).
TEST_F(EyeSpaceFixture, SphereMapRuleMatchesOpenGl) {
    std::vector<std::uint8_t> texels(256 * 256 * 3);
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            texels[3 * (256 * row + column)] = static_cast<std::uint8_t>(column);
            texels[3 * (256 * row + column) + 1] = static_cast<std::uint8_t>(row);
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);

    const Vector3 vertices[] = {{1.2f, 0.0f, 2.3f}, {0.6f, 0.1f, 1.7f}, {1.4f, -0.1f, 1.5f}};
    const Vector3 normals[] = {{0, 1, 0}, normalize(Vector3(0.3f, 1, -0.2f)), normalize(Vector3(-0.6f, 1, 0.5f))};
    beginWorldAlignedEyeSpace();
    for (const Vector3& vertex : vertices) {
        for (const Vector3& normal : normals) {
            const Vector3 u = normalize(vertex - eye);
            const SphereMapCoord expected = sphereMapCoord(u - (2.0f * dot(normal, u)) * normal);
            const Rgba pixel = drawPoint(vertex, normal);
            EXPECT_NEAR((pixel.r + 0.5f) / 256.0f, expected.s, 1.5f / 256.0f);
            EXPECT_NEAR((pixel.g + 0.5f) / 256.0f, expected.t, 1.5f / 256.0f);
        }
    }
    endWorldAlignedEyeSpace();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDeleteTextures(1, &texture);
}

}  // namespace
