// The one rule the pool box, the cube map and the sphere map share: every picture covers the
// same world directions in all three, upright and unmirrored seen from the box centre. Checked
// by pixels read back: the box drawn from its centre looking along each axis, a cube-map
// lookup of the same view, and the sphere map looked up by the sphere-map rule; then a camera
// outside the box, and the same agreement on the real pool pictures of data/bazen.
#include "image/PoolBox.h"

#include "ImageFixtures.h"
#include "PoolFixtures.h"
#include "image/EnvironmentMap.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "render/SphereMap.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using fixture::Bytes;

namespace {

constexpr int side = 64;  // framebuffer

struct View {
    const char* name;
    Vector3 forward, up;
    int face;  // the wall straight ahead
};

// Looking along each axis from the centre with an up vector that makes the picture upright:
// y up for the side walls, +z up looking at the ceiling, -z up looking at the floor (whose
// picture has its top edge at z = -5).
const View axisViews[6] = {
    {"+x", {1, 0, 0}, {0, 1, 0}, FaceRight},   {"-x", {-1, 0, 0}, {0, 1, 0}, FaceLeft},
    {"+y", {0, 1, 0}, {0, 0, 1}, FaceTop},     {"-y", {0, -1, 0}, {0, 0, -1}, FaceBottom},
    {"+z", {0, 0, 1}, {0, 1, 0}, FaceBack},    {"-z", {0, 0, -1}, {0, 1, 0}, FaceFront},
};

// Probe pixels at the centres of the screen's quadrants, in quadrant order (bottom-left,
// bottom-right, top-left, top-right).
const int probes[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};

class PoolOrientation : public pool::ProbedGl<side> {
protected:
    void SetUp() override {
        ProbedGl::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(glCapabilities.hasCubeMap);
    }

    // Walls, cube map and sphere map from the pictures in `directory`.
    void build(const std::string& directory, const char* extension, int filterMode) {
        ASSERT_TRUE(loadPoolWalls(pool::ReadPictures(directory.c_str(), extension), walls, 0, filterMode));
        ASSERT_TRUE(cube.buildCubeMap(pool::ReadPictures(directory.c_str(), extension), filterMode));
        ASSERT_TRUE(sphere.buildSphereMap(pool::ReadPictures(directory.c_str(), extension), 0));
        glBindTexture(GL_TEXTURE_2D, sphere.glName);
        sphereTexels = fixture::readTextureLevel(GL_TEXTURE_2D);
    }

    // The box as the scene draws it (back faces culled, depth tested) from `eye`.
    void drawBox(const Vector3& eye, const Vector3& forward, const Vector3& up, double fovy) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(fovy, 1.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, eye.x + forward.x, eye.y + forward.y, eye.z + forward.z, up.x, up.y, up.z);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        drawPoolBox(walls, 5.0f);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
    }

    // The cube map looked up with the eye ray of every pixel of a 90-degree view.
    void drawCubeView(const View& view) {
        const Vector3 right = cross(view.forward, view.up);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_CUBE_MAP_ARB);
        glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, cube.glName);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBegin(GL_QUADS);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            const Vector3 d = view.forward + right * c[0] + view.up * c[1];
            glTexCoord3f(d.x, d.y, d.z);
            glVertex2f(c[0], c[1]);
        }
        glEnd();
        glDisable(GL_TEXTURE_CUBE_MAP_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }

    // The sphere-map texel the sphere-map rule gives direction d.
    const std::uint8_t* sphereTexel(const Vector3& d) const {
        const SphereMapCoord c = sphereMapCoord(normalize(d));
        const int mapSide = sphereTexels.width;
        const int column = std::min(mapSide - 1, static_cast<int>(c.s * mapSide));
        const int row = std::min(mapSide - 1, static_cast<int>(c.t * mapSide));
        return &sphereTexels.rgb[(static_cast<std::size_t>(row) * mapSide + column) * 3];
    }

    pool::Marker seenAt(int x, int y) const {
        const Rgba p = gl->pixel(x, y);
        return pool::decode(p.r, p.g, p.b);
    }

    fixture::TempDir dir;
    Texture walls[poolWallCount];
    Texture cube, sphere;
    fixture::TextureLevel sphereTexels;  // level 0 of the sphere map, square
};

// From the centre, each wall fills the view upright and unmirrored: the picture's bottom-left
// quadrant at the screen's bottom-left, and so on; the cube map shows the same.
TEST_F(PoolOrientation, BoxAndCubeMapShowEachPictureUprightFromTheCentre) {
    pool::writeMarkerFaces(dir, 16, 16);
    build(dir.path(""), "bmp", 0);
    for (const View& view : axisViews) {
        drawBox({0, 0, 0}, view.forward, view.up, 90.0);
        for (int q = 0; q < 4; ++q) {
            const pool::Marker seen = seenAt(probes[q][0], probes[q][1]);
            EXPECT_EQ(seen, (pool::Marker{view.face, q})) << "box, looking " << view.name << ", screen quadrant " << q
                                                           << ": " << pool::describe(seen);
        }
        drawCubeView(view);
        for (int q = 0; q < 4; ++q) {
            const pool::Marker seen = seenAt(probes[q][0], probes[q][1]);
            EXPECT_EQ(seen, (pool::Marker{view.face, q})) << "cube map, looking " << view.name << ", screen quadrant "
                                                           << q << ": " << pool::describe(seen);
        }
    }
}

// The floor picture's top edge lies at z = -5: looking down towards the front the box, the cube
// map and the sphere map all show its top half, towards the back its bottom half.
TEST_F(PoolOrientation, FloorTopEdgeLiesAtTheFront) {
    pool::writeMarkerFaces(dir, 16, 16);
    build(dir.path(""), "bmp", 0);
    struct Case {
        Vector3 toward;  // a point on the floor
        int quadrant;
    };
    const Case cases[] = {{{-2.5f, -5, -4.5f}, 2}, {{2.5f, -5, -4.5f}, 3}, {{-2.5f, -5, 4.5f}, 0}, {{2.5f, -5, 4.5f}, 1}};
    for (const Case& c : cases) {
        const Vector3 forward = normalize(c.toward);
        const View view = {"floor", forward, normalize(cross(cross(forward, {0, 0, -1}), forward)), FaceBottom};
        drawBox({0, 0, 0}, view.forward, view.up, 90.0);
        EXPECT_EQ(seenAt(32, 32), (pool::Marker{FaceBottom, c.quadrant})) << "box at z " << c.toward.z;
        drawCubeView(view);
        EXPECT_EQ(seenAt(32, 32), (pool::Marker{FaceBottom, c.quadrant})) << "cube map at z " << c.toward.z;
        const std::uint8_t* t = sphereTexel(c.toward);
        EXPECT_EQ(pool::decode(t[0], t[1], t[2]), (pool::Marker{FaceBottom, c.quadrant})) << "sphere map at z " << c.toward.z;
    }
}

// The sphere map, looked up by the sphere-map rule, shows in every direction the picture
// quadrant the box has there: for the middle of each quadrant of each wall.
TEST_F(PoolOrientation, SphereMapShowsWhatTheBoxShows) {
    pool::writeMarkerFaces(dir, 16, 16);
    build(dir.path(""), "bmp", 0);
    for (int face = 0; face < 6; ++face) {
        for (float u : {0.25f, 0.75f}) {
            for (float v : {0.25f, 0.75f}) {
                Vector3 d;
                pool::wallPoint(face, u, v, d.x, d.y, d.z);
                const std::uint8_t* t = sphereTexel(d);
                const pool::Marker seen = pool::decode(t[0], t[1], t[2]);
                EXPECT_EQ(seen, (pool::Marker{face, pool::quadrantOf(u, v)}))
                    << pool::faceNames[face] << " at u " << u << " v " << v << ": " << pool::describe(seen);
            }
        }
    }
}

// From outside, at (0, 0, 20) looking at the centre: the back wall, turned away, is culled, and
// through it show the inner sides of the front wall, both side walls, the ceiling and the floor.
TEST_F(PoolOrientation, CameraOutsideSeesThroughTheNearWall) {
    pool::writeMarkerFaces(dir, 16, 16);
    build(dir.path(""), "bmp", 0);
    drawBox({0, 0, 20}, {0, 0, -1}, {0, 1, 0}, 45.0);
    struct Probe {
        int x, y, face;
    };
    const Probe expected[] = {{32, 32, FaceFront}, {32, 52, FaceTop}, {32, 11, FaceBottom},
                              {52, 32, FaceRight}, {11, 32, FaceLeft}, {32, 62, -1}};
    for (const Probe& p : expected) {
        EXPECT_EQ(seenAt(p.x, p.y).face, p.face) << p.x << "," << p.y << ": " << pool::describe(seenAt(p.x, p.y));
    }
}

// Mean difference per channel (0..255) of two framebuffer contents; `mirror` compares the
// second one flipped left to right.
double meanDifference(const Bytes& a, const Bytes& b, bool mirror = false) {
    double sum = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c) {
                const int bx = mirror ? side - 1 - x : x;
                sum += std::abs(a[(y * side + x) * 4 + c] - b[(y * side + bx) * 4 + c]);
            }
    return sum / (side * side * 3);
}

// The real pool pictures: along each axis the box, the cube map and the sphere map show the same
// picture; the pictures are asymmetric enough that a mirrored one would differ by far more. The
// sphere map is coarser (looking along -z its texels crowd into the rim), hence its looser bound.
TEST_F(PoolOrientation, RealPoolPicturesAgreeInAllThree) {
    build(std::string(LUMORA_SOURCE_DIR) + "/data/bazen/", "jpg", 1);
    EXPECT_TRUE(fake::state.boxes.empty());
    for (const View& view : axisViews) {
        SCOPED_TRACE(std::string("looking ") + view.name);
        drawBox({0, 0, 0}, view.forward, view.up, 90.0);
        const Bytes box = gl->readPixels();
        drawCubeView(view);
        const Bytes cubeView = gl->readPixels();
        Bytes sphereView(box.size());
        const Vector3 right = cross(view.forward, view.up);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float sx = (x + 0.5f) / side * 2 - 1, sy = (y + 0.5f) / side * 2 - 1;
                const std::uint8_t* t = sphereTexel(view.forward + right * sx + view.up * sy);
                std::copy_n(t, 3, &sphereView[(y * side + x) * 4]);
            }
        const double cubeDifference = meanDifference(box, cubeView);
        const double sphereDifference = meanDifference(box, sphereView);
        const double mirroredDifference = meanDifference(box, cubeView, true);
        EXPECT_LT(cubeDifference, 3.0);
        EXPECT_LT(sphereDifference, 12.0);
        EXPECT_GT(mirroredDifference, 15.0);
    }
}

}  // namespace
