// Pool box: loading the six walls (the floor's "down." fallback, one box per missing picture,
// a failure not stopping the others, the settings passed through, greyscale pictures) and one
// wall quad drawn and read back (texture layout and winding).
#include "image/PoolBox.h"

#include "ImageFixtures.h"
#include "PoolFixtures.h"
#include "image/EnvironmentMap.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using fixture::Bytes;

namespace {

using PoolBoxGl = pool::ProbedGl<16>;

GLint parameter(GLuint name, GLenum which) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
    return value;
}

// The marker of the first texel of a wall's level 0 (none when the level is empty).
pool::Marker firstTexel(GLuint name) {
    glBindTexture(GL_TEXTURE_2D, name);
    const fixture::TextureLevel level = fixture::readTextureLevel(GL_TEXTURE_2D);
    if (level.rgb.empty()) return pool::Marker();
    return pool::decode(level.rgb[0], level.rgb[1], level.rgb[2]);
}

TEST_F(PoolBoxGl, LoadsEveryWallItCanAndReportsEachMissingOne) {
    struct Case {
        const char* name;
        std::vector<int> missing;
        bool writeDown;
        std::vector<std::string> boxes;  // file names, in order
        std::vector<int> fifos = {};     // missing walls whose file is a FIFO instead
    };
    const Case cases[] = {
        {"all six", {}, false, {}},
        {"floor from down.", {FaceBottom}, true, {}},
        {"bottom. preferred over down.", {}, true, {}},
        {"no floor at all", {FaceBottom}, false, {"bottom.bmp"}},
        {"one wall missing", {FaceLeft}, false, {"left.bmp"}},
        {"walls on both sides of the floor missing", {FaceTop, FaceBottom, FaceFront}, false,
         {"top.bmp", "bottom.bmp", "front.bmp"}},
        {"floor a FIFO, down. there", {FaceBottom}, true, {}, {FaceBottom}},
        {"floor a FIFO, no down.", {FaceBottom}, false, {"bottom.bmp"}, {FaceBottom}},
        {"a wall a FIFO", {FaceRight}, false, {"right.bmp"}, {FaceRight}},
    };
    for (int language = 0; language < 2; ++language)
    for (const Case& c : cases) {
        englishLanguage = language == 1;
        SCOPED_TRACE(std::string(c.name) + (englishLanguage ? ", English" : ", Slovak"));
        beginPictureReports();
        fixture::TempDir folder;
        pool::writeMarkerFaces(folder, 4, 4, c.missing);
        if (c.writeDown) {
            // down.bmp shows the ceiling's picture, so the test can tell which file was used.
            pool::writeMarkerFace(folder, "down.bmp", FaceTop, 4, 4);
        }
        for (int wall : c.fifos) {
            const std::string name = std::string(environmentFaceWords[wall]) + "bmp";
            ASSERT_EQ(mkfifo(folder.path(name).c_str(), 0600), 0);
        }
        fake::state.boxes.clear();
        sceneBuildFailed = false;
        Texture walls[poolWallCount];
        const std::string dir = folder.path("");
        EXPECT_EQ(loadPoolWalls(pool::ReadPictures(dir.c_str(), "bmp"), walls, 1, 3), c.boxes.empty());
        EXPECT_EQ(sceneBuildFailed, !c.boxes.empty());
        ASSERT_EQ(fake::state.boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            const bool fifo = std::any_of(c.fifos.begin(), c.fifos.end(), [&](int wall) {
                return c.boxes[i] == std::string(environmentFaceWords[wall]) + "bmp";
            });
            std::string reason = fifo ? "not a regular file" : "missing";
            if (c.boxes[i] == "bottom.bmp") reason += "; down.bmp tried too: missing";
            fixture::expectPictureBox(fake::state.boxes[i], dir + c.boxes[i], reason);
        }
        for (int wall = 0; wall < poolWallCount; ++wall) {
            const bool missing = std::find(c.missing.begin(), c.missing.end(), wall) != c.missing.end();
            const bool fromDown = wall == FaceBottom && missing && c.writeDown;
            if (missing && !fromDown) {
                EXPECT_EQ(walls[wall].glName, 0u) << "wall " << wall;
                continue;
            }
            ASSERT_NE(walls[wall].glName, 0u) << "wall " << wall;
            EXPECT_EQ(firstTexel(walls[wall].glName).face, fromDown ? FaceTop : wall) << "wall " << wall;
            EXPECT_EQ(walls[wall].sourcePath, dir + (fromDown ? "down." : environmentFaceWords[wall]) + "bmp");
        }
    }
}

// repeat and filterMode reach every wall's texture.
TEST_F(PoolBoxGl, SettingsReachEveryWall) {
    fixture::TempDir folder;
    pool::writeMarkerFaces(folder, 4, 4);
    struct Case {
        int repeat, filterMode;
        GLint wrap, minFilter;
    };
    const Case cases[] = {{1, 3, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR}, {0, 0, GL_CLAMP_TO_EDGE, GL_NEAREST}};
    for (const Case& c : cases) {
        Texture walls[poolWallCount];
        ASSERT_TRUE(loadPoolWalls(pool::ReadPictures(folder.path("").c_str(), "bmp"), walls, c.repeat, c.filterMode));
        for (const Texture& wall : walls) {
            EXPECT_EQ(parameter(wall.glName, GL_TEXTURE_WRAP_S), glCapabilities.hasEdgeClamp || c.repeat ? c.wrap : GL_CLAMP);
            EXPECT_EQ(parameter(wall.glName, GL_TEXTURE_MIN_FILTER), c.minFilter);
        }
    }
}

// A greyscale picture makes a grey colour wall, not an alpha texture that would draw white.
TEST_F(PoolBoxGl, GreyscaleWallIsGrey) {
    fixture::TempDir folder;
    for (int face = 0; face < poolWallCount; ++face) {
        folder.write(std::string(pool::faceNames[face]) + ".jpg", fixture::jpegFile(Bytes(8 * 8, 90), 8, 8, 1));
    }
    Texture walls[poolWallCount];
    ASSERT_TRUE(loadPoolWalls(pool::ReadPictures(folder.path("").c_str(), "jpg"), walls, 1, 1));
    GLint internalFormat = 0;
    glBindTexture(GL_TEXTURE_2D, walls[FaceBack].glName);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(internalFormat, GL_RGBA8);  // colour, its alpha opaque
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    drawWallQuad({-1, -1, 0}, {0, 0, 1}, {2, 0, 0}, {0, 2, 0});
    const Rgba p = gl->pixel(8, 8);
    EXPECT_NEAR(p.r, 90, 3);
    EXPECT_NEAR(p.g, 90, 3);
    EXPECT_NEAR(p.b, 90, 3);
}

// One quad over the whole framebuffer: s runs along edgeU and t along edgeV, so the picture
// lies the way round its edges say; it winds counter-clockwise seen from the side edgeU x edgeV
// points to, so with back faces culled it shows only from there.
TEST_F(PoolBoxGl, WallQuadLayoutAndWinding) {
    fixture::TempDir folder;
    pool::writeMarkerFaces(folder, 4, 4);
    Texture walls[poolWallCount];
    ASSERT_TRUE(loadPoolWalls(pool::ReadPictures(folder.path("").c_str(), "bmp"), walls, 0, 0));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBindTexture(GL_TEXTURE_2D, walls[FaceFront].glName);
    struct Case {
        Vector3 origin, edgeU, edgeV;
        int quadrants[4];  // picture quadrant seen at screen bottom-left, bottom-right, top-left, top-right; -1 culled
    };
    const Case cases[] = {
        {{-1, -1, 0}, {2, 0, 0}, {0, 2, 0}, {0, 1, 2, 3}},    // as is
        {{1, -1, 0}, {-2, 0, 0}, {0, 2, 0}, {-1, -1, -1, -1}},  // mirrored: faces away, culled
        {{1, 1, 0}, {-2, 0, 0}, {0, -2, 0}, {3, 2, 1, 0}},    // half turn
        {{-1, 1, 0}, {0, -2, 0}, {2, 0, 0}, {1, 3, 0, 2}},    // quarter turn
    };
    const int probes[4][2] = {{4, 4}, {12, 4}, {4, 12}, {12, 12}};
    for (const Case& c : cases) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        drawWallQuad(c.origin, {0, 0, 1}, c.edgeU, c.edgeV);
        for (int i = 0; i < 4; ++i) {
            const Rgba p = gl->pixel(probes[i][0], probes[i][1]);
            const pool::Marker seen = pool::decode(p.r, p.g, p.b);
            if (c.quadrants[i] < 0) {
                EXPECT_EQ(p.r + p.g + p.b, 0) << "probe " << i << ": " << pool::describe(seen);
            } else {
                EXPECT_EQ(seen, (pool::Marker{FaceFront, c.quadrants[i]})) << "probe " << i << ": " << pool::describe(seen);
            }
        }
    }
    glDisable(GL_CULL_FACE);
}

}  // namespace
