// Environment maps: the half turn, greyscale widening, face squaring to one common side, the
// sphere map's face choice (ties, seams) and its texel rules, and both builders on picture
// files written by the tests: sizes and limits, blue-first faces, greyscale faces, faces of
// different sizes, missing pictures with the floor's "down." fallback, rebuilds.
#include "image/EnvironmentMap.h"
#include "image/ImageFile.h"

#include "ImageFixtures.h"
#include "PoolFixtures.h"
#include "image/Texture.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"
#include "support/HeapBlocks.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

using fixture::Bytes;
using fixture::makeImage;
using fixture::readTextureLevel;
using fixture::TextureLevel;

namespace {

// Faces with sizes only (faceTexelFor reads nothing else).
void setSizes(EnvironmentFaces& set, int width, int height) {
    for (Image& face : set.faces) {
        face.width = width;
        face.height = height;
    }
}

TEST(EnvironmentFaces, RotateHalfTurnMovesWholePixels) {
    struct Case {
        int width, height, bytesPerPixel;
        Bytes before, after;
    };
    const Case cases[] = {
        // 3 x 2, three bytes: rows (1 2 3)(4 5 6) become (6 5 4)(3 2 1), each pixel intact.
        {3, 2, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6},
         {6, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1}},
        {2, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {13, 14, 15, 16, 9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}},
        {1, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {7, 8, 9, 4, 5, 6, 1, 2, 3}},
        // One byte per pixel: left as it is.
        {2, 2, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        fixture::HeldImage image(makeImage(c.width, c.height, c.bytesPerPixel, c.before));
        rotateHalfTurn(image.image);
        EXPECT_EQ(fixture::pixelBytes(image.image), c.after) << c.width << "x" << c.height << "x" << c.bytesPerPixel;
        EXPECT_EQ(image->width, c.width);
    }
    Image empty;
    rotateHalfTurn(empty);
    EXPECT_EQ(empty.pixels, nullptr);
}

TEST(EnvironmentFaces, GreyFacesWidenToEqualColourBytes) {
    fixture::HeldImage grey(makeImage(2, 1, 1, {7, 200}));
    ASSERT_TRUE(widenGreyToRgb(grey.image));
    EXPECT_EQ(grey->bytesPerPixel, 3);
    EXPECT_EQ(fixture::pixelBytes(grey.image), (Bytes{7, 7, 7, 200, 200, 200}));
    fixture::HeldImage colour(makeImage(1, 1, 3, {1, 2, 3}, 1));
    ASSERT_TRUE(widenGreyToRgb(colour.image));
    EXPECT_EQ(fixture::pixelBytes(colour.image), (Bytes{1, 2, 3}));
    EXPECT_EQ(colour->bgrOrder, 1);
}

// A face's pixels justify a square of as many texels as its power-of-two rectangle: pictures
// up to twice as long as high keep their longer side, long strips get about their own area.
TEST(EnvironmentFaces, FaceSideFollowsThePixels) {
    struct Case {
        int width, height, side;
    };
    const Case cases[] = {
        {1, 1, 1},     {8, 8, 8},       {300, 200, 512}, {200, 300, 512}, {640, 480, 1024},
        {100, 256, 256}, {16, 8, 16},   {3, 5, 8},       {9, 2, 8},       {1, 2, 2},
        {1024, 256, 512}, {16384, 1, 128}, {1, 16384, 128}, {4097, 1, 128}, {16384, 16384, 16384},
    };
    for (const Case& c : cases) {
        Image face;
        face.width = c.width;
        face.height = c.height;
        EXPECT_EQ(faceSide(face), c.side) << c.width << " x " << c.height;
    }
    for (const auto& [limit, power] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 2}, {16384, 16384}, {1000, 512}}) {
        EXPECT_EQ(powerOfTwoAtMost(limit), power) << limit;
    }
}

// Every face ends square at the smallest side any of them justifies, capped by the limit, so
// that no face is blown up to another's size (one huge picture must not make all six cost
// its size); a face already at that side keeps its very pixels, and a uniform face stays
// uniform.
TEST(EnvironmentFaces, SquareFacesShareTheSmallestSide) {
    struct Case {
        int sizes[6][2];
        int limit, side;
    };
    const Case cases[] = {
        {{{8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}}, 1024, 8},
        {{{300, 200}, {300, 200}, {300, 200}, {300, 200}, {300, 200}, {300, 200}}, 1024, 512},
        {{{300, 200}, {300, 200}, {300, 200}, {300, 200}, {300, 200}, {300, 200}}, 128, 128},
        {{{300, 200}, {300, 200}, {300, 200}, {300, 200}, {300, 200}, {300, 200}}, 200, 128},
        {{{8, 8}, {4, 4}, {16, 8}, {3, 5}, {9, 2}, {2, 2}}, 1024, 2},
        {{{8, 8}, {8, 8}, {16, 8}, {3, 5}, {9, 2}, {8, 8}}, 1024, 8},
        {{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 2}}, 1024, 1},
        {{{64, 64}, {64, 64}, {64, 64}, {64, 64}, {64, 64}, {4097, 1}}, 1024, 64},
        {{{256, 256}, {256, 256}, {256, 256}, {256, 256}, {256, 256}, {4097, 1}}, 1024, 128},
        {{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {16384, 1}}, 16384, 1},
    };
    for (const Case& c : cases) {
        EnvironmentFaces set;
        std::uint8_t* kept[6] = {};
        for (int face = 0; face < 6; ++face) {
            const int w = c.sizes[face][0], h = c.sizes[face][1];
            set.faces[face] = makeImage(w, h, 3, Bytes(static_cast<std::size_t>(w) * h * 3, std::uint8_t(20 * face + 10)));
            kept[face] = set.faces[face].pixels;
        }
        ASSERT_TRUE(squareFaces(set, c.limit));
        for (int face = 0; face < 6; ++face) {
            const Image& image = set.faces[face];
            SCOPED_TRACE("face " + std::to_string(face) + " of case side " + std::to_string(c.side));
            EXPECT_EQ(image.width, c.side);
            EXPECT_EQ(image.height, c.side);
            const Bytes pixels = fixture::pixelBytes(image);
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), std::uint8_t(20 * face + 10)),
                      static_cast<std::ptrdiff_t>(pixels.size())) << "uniform colour kept";
            // (A resampled face may land at the address its source was freed from.)
            if (c.sizes[face][0] == c.side && c.sizes[face][1] == c.side) {
                EXPECT_EQ(image.pixels, kept[face]);
            }
        }
    }
}

// Ties of the major axis go to Z before Y before X; the sign picks the face.
TEST(SphereMapFaceChoice, MajorAxisAndTies) {
    struct Case {
        Vector3 r;
        int face;
    };
    const Case cases[] = {
        {{0.7f, 0.5f, 0.5f}, FaceRight},  {{-0.7f, 0.5f, -0.5f}, FaceLeft},
        {{0.2f, 0.9f, -0.3f}, FaceTop},   {{0.2f, -0.9f, 0.3f}, FaceBottom},
        {{0.1f, 0.2f, 0.9f}, FaceBack},   {{0.1f, 0.2f, -0.9f}, FaceFront},
        {{0.6f, 0.1f, 0.6f}, FaceBack},   {{0.6f, 0.1f, -0.6f}, FaceFront},  // |rx| = |rz|: Z
        {{-0.6f, 0.1f, 0.6f}, FaceBack},  {{-0.6f, -0.1f, -0.6f}, FaceFront},
        {{0.6f, 0.6f, 0.1f}, FaceTop},    {{0.6f, -0.6f, 0.1f}, FaceBottom},  // |rx| = |ry| > |rz|: Y
        {{0.1f, 0.6f, 0.6f}, FaceBack},   {{0.1f, -0.6f, -0.6f}, FaceFront},  // |ry| = |rz|: Z
        {{1.0f, 1.0f, 1.0f}, FaceBack},   {{-1.0f, -1.0f, -1.0f}, FaceFront},
        {{0.0f, -1.0f, 0.0f}, FaceBottom},
    };
    EnvironmentFaces set;
    setSizes(set, 8, 8);
    for (const Case& c : cases) {
        EXPECT_EQ(faceTexelFor(c.r, set).face, c.face) << c.r.x << " " << c.r.y << " " << c.r.z;
    }
}

// On a seam the face coordinate equals the major component: the last column or row, never
// one past it. Column and row use the chosen face's own size.
TEST(SphereMapFaceChoice, SeamTakesTheLastTexel) {
    struct Case {
        Vector3 r;
        int face, column, row;
    };
    const Case cases[] = {
        {{-1.0f, 0.0f, 1.0f}, FaceBack, 7, 2},   // sc = -rx = 1 = m
        {{1.0f, 0.0f, 1.0f}, FaceBack, 0, 2},    // sc = -1: first column
        {{0.0f, 1.0f, 1.0f}, FaceBack, 4, 3},    // tc = ry = 1 = m
        {{1.0f, 1.0f, 0.5f}, FaceTop, 7, 3},     // Y wins the tie with X; sc = rx = m
        {{1.0f, 0.0f, 0.999f}, FaceRight, 7, 2}, // just below the seam: still inside
        {{0.5f, -1.0f, -1.0f}, FaceFront, 6, 0},
    };
    EnvironmentFaces set;
    setSizes(set, 8, 4);
    for (const Case& c : cases) {
        const FaceTexel texel = faceTexelFor(c.r, set);
        EXPECT_EQ(texel.face, c.face) << c.r.x << " " << c.r.y << " " << c.r.z;
        EXPECT_EQ(texel.column, c.column) << c.r.x << " " << c.r.y << " " << c.r.z;
        EXPECT_EQ(texel.row, c.row) << c.r.x << " " << c.r.y << " " << c.r.z;
    }
}

// ---- Builders in a headless context, on picture files written by the tests ----

class EnvironmentMapGl : public pool::ProbedGl<8> {
protected:
    void SetUp() override {
        ProbedGl::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(glCapabilities.hasCubeMap);
    }
    std::string directory() const { return dir.path(""); }

    fixture::TempDir dir;
};

TextureLevel sphereLevel(const Texture& map) {
    glBindTexture(GL_TEXTURE_2D, map.glName);
    return readTextureLevel(GL_TEXTURE_2D);
}

std::vector<TextureLevel> cubeLevels(const Texture& map) {
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, map.glName);
    std::vector<TextureLevel> faces;
    for (int face = 0; face < 6; ++face) faces.push_back(readTextureLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face));
    return faces;
}

// The colour a cube-map lookup in direction d gives (drawn over the whole framebuffer).
Rgba cubeLookup(GlContext& gl, const Texture& map, float dx, float dy, float dz) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, map.glName);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord3f(dx, dy, dz);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
    return gl.pixel(gl.width() / 2, gl.height() / 2);
}

const std::uint8_t* texel(const TextureLevel& level, int column, int row) {
    return &level.rgb[(static_cast<std::size_t>(row) * level.width + column) * 3];
}

// Six 256 x 256 faces give 256 x 256 cube faces and a 512 x 512 sphere map; 300 x 200 faces
// become 512 x 512 first; the sphere map is halved to maxTextureSize and the cube faces to
// maxCubeMapSize.
TEST_F(EnvironmentMapGl, SizesAndLimits) {
    struct Case {
        int width, height, maxCube, maxTexture, cubeSide, sphereSide;
    };
    const Case cases[] = {
        {256, 256, 0, 0, 256, 512},
        {300, 200, 0, 0, 512, 1024},
        {300, 200, 0, 512, 512, 512},
        {300, 200, 128, 0, 128, 1024},
    };
    const GlCapabilities driver = glCapabilities;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        pool::writeMarkerFaces(dir, c.width, c.height);
        glCapabilities = driver;
        if (c.maxCube) glCapabilities.maxCubeMapSize = c.maxCube;
        if (c.maxTexture) glCapabilities.maxTextureSize = c.maxTexture;
        Texture cube, sphere;
        ASSERT_TRUE(cube.buildCubeMap(pool::ReadPictures(directory().c_str(), "bmp"), 1));
        ASSERT_TRUE(sphere.buildSphereMap(pool::ReadPictures(directory().c_str(), "bmp"), 1));
        for (const TextureLevel& face : cubeLevels(cube)) {
            EXPECT_EQ(face.width, c.cubeSide);
            EXPECT_EQ(face.height, c.cubeSide);
        }
        const TextureLevel map = sphereLevel(sphere);
        EXPECT_EQ(map.width, c.sphereSide);
        EXPECT_EQ(map.height, c.sphereSide);
        EXPECT_EQ(sphere.image.pixels, nullptr);
    }
    EXPECT_TRUE(fake::state.boxes.empty());
}

// A long front picture (the width a JPEG allows at most, one row high) next to small square
// ones: both maps are built from faces of the side its pixels justify, the pixel buffers held
// on the way stay within a megabyte, and the maps still show the picture where it belongs:
// its red left half to the left (-x) of the front, its blue right half to the right.
TEST_F(EnvironmentMapGl, LongPictureCostsWhatItShows) {
    struct Case {
        int width, maxCube, cubeSide, sphereSide;
    };
    const Case cases[] = {
        {16384, 0, 64, 128},
        {4097, 0, 64, 128},
        {16384, 32, 32, 128},
    };
    const GlCapabilities driver = glCapabilities;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x 1");
        glCapabilities = driver;
        if (c.maxCube) glCapabilities.maxCubeMapSize = c.maxCube;
        for (int face = 0; face < 6; ++face) {
            const int w = face == FaceFront ? c.width : 128, h = face == FaceFront ? 1 : 128;
            Bytes pixels;
            for (int i = 0; i < w * h; ++i) {
                const bool left = i % w < w / 2;
                if (face == FaceFront) pixels.insert(pixels.end(), {std::uint8_t(left ? 220 : 20), 20, std::uint8_t(left ? 20 : 220)});
                else pixels.insert(pixels.end(), 3, std::uint8_t(40 + 10 * face));
            }
            dir.write(std::string(pool::faceNames[face]) + ".jpg", fixture::jpegFile(pixels, w, h, 3));
        }
        const std::size_t held = heapBlockBytesHeld();
        resetHeapBlocksPeak();
        Texture cube, sphere;
        ASSERT_TRUE(cube.buildCubeMap(pool::ReadPictures(directory().c_str(), "jpg"), 1));
        ASSERT_TRUE(sphere.buildSphereMap(pool::ReadPictures(directory().c_str(), "jpg"), 1));
        EXPECT_LT(heapBlockBytesPeak() - held, std::size_t(1) << 20);
        EXPECT_EQ(heapBlockBytesHeld(), held);

        for (const TextureLevel& face : cubeLevels(cube)) {
            EXPECT_EQ(face.width, c.cubeSide);
            EXPECT_EQ(face.height, c.cubeSide);
        }
        const Rgba left = cubeLookup(*gl, cube, -0.5f, 0.0f, -1.0f), right = cubeLookup(*gl, cube, 0.5f, 0.3f, -1.0f);
        EXPECT_GT(left.r, 200);
        EXPECT_LT(left.b, 40);
        EXPECT_GT(right.b, 200);
        EXPECT_LT(right.r, 40);
        const Rgba back = cubeLookup(*gl, cube, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(back.g, 40 + 10 * FaceBack, 3);

        // The sphere map's middle row: every texel whose direction meets the front shows the
        // half of the picture on that side.
        const TextureLevel map = sphereLevel(sphere);
        ASSERT_EQ(map.width, c.sphereSide);
        const int n = map.width, k = n / 2;
        int frontTexels = 0;
        for (int l = 1; l < n - 1; ++l) {
            const float a = (static_cast<float>(l) / (n - 1) - 0.5f) * 2.0f;
            const float b = (static_cast<float>(k) / (n - 1) - 0.5f) * 2.0f;
            if (a * a + b * b > 1.0f) continue;
            const float z = std::sqrt(1.0f - a * a - b * b);
            const pool::BoxPoint wall = pool::boxPointOf(2 * a * z, 2 * b * z, 2 * z * z - 1);
            if (wall.face != FaceFront || std::fabs(wall.u - 0.5f) < 0.1f) continue;
            ++frontTexels;
            const std::uint8_t* t = texel(map, l, k);
            const bool expectRed = wall.u < 0.5f;
            EXPECT_GT(expectRed ? t[0] : t[2], 200) << "texel " << l << " at u " << wall.u;
            EXPECT_LT(expectRed ? t[2] : t[0], 40) << "texel " << l << " at u " << wall.u;
        }
        EXPECT_GT(frontTexels, 4);
    }
}

// The disc's centre shows the middle of the back picture the way round a viewer at the box
// centre sees it; just inside the rim it shows the front picture; outside the disc, and the
// whole first and last row and column, black.
TEST_F(EnvironmentMapGl, SphereMapTexelRules) {
    pool::writeMarkerFaces(dir, 16, 16);
    Texture sphere;
    ASSERT_TRUE(sphere.buildSphereMap(pool::ReadPictures(directory().c_str(), "bmp"), 0));
    const TextureLevel map = sphereLevel(sphere);
    ASSERT_EQ(map.width, 32);
    const int n = map.width;
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l) {
            const float a = (static_cast<float>(l) / (n - 1) - 0.5f) * 2.0f;
            const float b = (static_cast<float>(k) / (n - 1) - 0.5f) * 2.0f;
            const std::uint8_t* t = texel(map, l, k);
            const pool::Marker seen = pool::decode(t[0], t[1], t[2]);
            const std::string where = std::to_string(l) + "," + std::to_string(k) + ": " + pool::describe(seen);
            const float rho = a * a + b * b;
            if (rho > 1.0f || l == 0 || k == 0 || l == n - 1 || k == n - 1) {
                EXPECT_EQ(t[0] + t[1] + t[2], 0) << where;
            } else {
                EXPECT_GE(seen.face, 0) << where;
            }
            if (rho >= 0.97f && rho <= 1.0f) {
                EXPECT_EQ(seen.face, FaceFront) << where;
            }
        }
    }
    // The four centre texels look just off (0, 0, 1): the back wall around its middle.
    for (int l : {n / 2 - 1, n / 2}) {
        for (int k : {n / 2 - 1, n / 2}) {
            const float a = l < n / 2 ? -0.01f : 0.01f, b = k < n / 2 ? -0.01f : 0.01f;
            const pool::BoxPoint wall = pool::boxPointOf(a, b, 1.0f);
            ASSERT_EQ(wall.face, FaceBack);
            const std::uint8_t* t = texel(map, l, k);
            EXPECT_EQ(pool::decode(t[0], t[1], t[2]), (pool::Marker{FaceBack, pool::quadrantOf(wall.u, wall.v)}))
                << l << "," << k << ": " << pool::describe(pool::decode(t[0], t[1], t[2]));
        }
    }
}

// A picture stored blue first (24-bit TGA) gives the same cube map and sphere map as the same
// picture stored red first (a BMP with padded rows), with and without GL_EXT_bgra.
TEST_F(EnvironmentMapGl, BlueFirstFacesGiveTheSameMaps) {
    const int side = 6;  // 18-byte rows: the BMP reader unpads them to red first
    for (int face = 0; face < 6; ++face) {
        const Bytes rgb = pool::markerFace(face, side, side);
        Bytes bgr;
        for (std::size_t i = 0; i < rgb.size(); i += 3) bgr.insert(bgr.end(), {rgb[i + 2], rgb[i + 1], rgb[i]});
        dir.write(std::string(pool::faceNames[face]) + ".bmp", fixture::bmpFile24(rgb, side, side));
        dir.write(std::string(pool::faceNames[face]) + ".tga", fixture::tgaFile(2, side, side, 24, bgr));
    }
    {
        fixture::HeldImage bmp(readImageFile(dir.path("right.bmp").c_str()));
        fixture::HeldImage tga(readImageFile(dir.path("right.tga").c_str()));
        ASSERT_EQ(bmp->bgrOrder, 0);
        ASSERT_EQ(tga->bgrOrder, 1);
    }
    struct Variant {
        const char* extension;
        bool bgra;
    };
    const Variant variants[] = {{"bmp", true}, {"tga", true}, {"tga", false}, {"bmp", false}};
    const bool driverBgra = glCapabilities.hasBgra;
    std::vector<TextureLevel> referenceCube;
    TextureLevel referenceSphere;
    for (const Variant& v : variants) {
        SCOPED_TRACE(std::string(v.extension) + (v.bgra ? " with bgra" : " without bgra"));
        glCapabilities.hasBgra = v.bgra && driverBgra;
        Texture cube, sphere;
        ASSERT_TRUE(cube.buildCubeMap(pool::ReadPictures(directory().c_str(), v.extension), 0));
        ASSERT_TRUE(sphere.buildSphereMap(pool::ReadPictures(directory().c_str(), v.extension), 0));
        const std::vector<TextureLevel> faces = cubeLevels(cube);
        const TextureLevel map = sphereLevel(sphere);
        if (referenceCube.empty()) {
            referenceCube = faces;
            referenceSphere = map;
            // Red really is red: +X shows the right picture, whose red is 30 and blue 230.
            EXPECT_EQ(pool::decode(faces[0].rgb[0], faces[0].rgb[1], faces[0].rgb[2]).face, FaceRight);
            continue;
        }
        for (int face = 0; face < 6; ++face) EXPECT_EQ(faces[face].rgb, referenceCube[face].rgb) << "face " << face;
        EXPECT_EQ(map.rgb, referenceSphere.rgb);
    }
}

// Greyscale faces are widened to colour, so the cube map holds colour faces (not alpha ones)
// and the sphere map grey texels, whether all faces are grey or only some.
TEST_F(EnvironmentMapGl, GreyscaleFacesBecomeColourFaces) {
    const int side = 8;
    for (int face = 0; face < 6; ++face) {
        const std::uint8_t level = static_cast<std::uint8_t>(40 + 36 * face);
        const bool grey = face != FaceTop;  // the ceiling stays a colour picture
        const Bytes pixels = grey ? Bytes(side * side, level) : pool::markerFace(face, side, side);
        dir.write(std::string(pool::faceNames[face]) + ".jpg", fixture::jpegFile(pixels, side, side, grey ? 1 : 3));
    }
    Texture cube, sphere;
    ASSERT_TRUE(cube.buildCubeMap(pool::ReadPictures(directory().c_str(), "jpg"), 0));
    ASSERT_TRUE(sphere.buildSphereMap(pool::ReadPictures(directory().c_str(), "jpg"), 0));
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, cube.glName);
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(internalFormat, GL_RGBA8);  // colour, its alpha opaque
    const Rgba left = cubeLookup(*gl, cube, -1, 0, 0);
    EXPECT_NEAR(left.r, 76, 3);
    EXPECT_NEAR(left.g, 76, 3);
    EXPECT_NEAR(left.b, 76, 3);
    const Rgba up = cubeLookup(*gl, cube, 0.5f, 1, 0.5f);
    EXPECT_EQ(pool::decode(up.r, up.g, up.b).face, FaceTop);

    const TextureLevel map = sphereLevel(sphere);
    const std::uint8_t* centre = texel(map, map.width / 2, map.height / 2);  // the back wall
    EXPECT_NEAR(centre[0], 40 + 36 * FaceBack, 3);
    EXPECT_EQ(centre[0], centre[1]);
    EXPECT_EQ(centre[1], centre[2]);
}

// Faces of different sizes all become one common side, the smallest any face justifies, so
// the cube map is complete: every face has the same size and every lookup finds its picture.
TEST_F(EnvironmentMapGl, FacesOfDifferentSizesMakeACompleteCubeMap) {
    const int sizes[6][2] = {{8, 8}, {16, 16}, {16, 8}, {3, 5}, {16, 16}, {9, 2}};
    for (int face = 0; face < 6; ++face) {
        const int w = sizes[face][0], h = sizes[face][1];
        const pool::Rgb c = pool::markerColour(face, 0);
        Bytes pixels;
        for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)});
        dir.write(std::string(pool::faceNames[face]) + ".bmp", fixture::bmpFile24(pixels, w, h));
    }
    Texture cube, sphere;
    ASSERT_TRUE(cube.buildCubeMap(pool::ReadPictures(directory().c_str(), "bmp"), 1));
    ASSERT_TRUE(sphere.buildSphereMap(pool::ReadPictures(directory().c_str(), "bmp"), 1));
    for (const TextureLevel& face : cubeLevels(cube)) {
        EXPECT_EQ(face.width, 8);
        EXPECT_EQ(face.height, 8);
    }
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face) {
        const Rgba seen = cubeLookup(*gl, cube, axes[face][0], axes[face][1], axes[face][2]);
        EXPECT_EQ(pool::decode(seen.r, seen.g, seen.b), (pool::Marker{face, 0})) << "face " << face;
    }
    EXPECT_EQ(sphereLevel(sphere).width, 16);
}

// Missing pictures, for both builders: the floor falls back to "down.", every face still
// missing gets its own box in face order (the floor's naming the "bottom." path), the build
// fails and sets sceneBuildFailed, and no texture object is made. In Slovak the box is
// "Nenájdený súbor" with the path; in English it names the full path and the reason (the
// floor's: that "down." was tried too).
TEST_F(EnvironmentMapGl, MissingPicturesAndTheFloorFallback) {
    struct Case {
        const char* name;
        std::vector<int> missing;  // faces not written
        bool writeDown;            // down.bmp written (a copy of the floor's picture)
        const char* extension;
        std::vector<std::string> boxes;  // file names, in order
    };
    const Case cases[] = {
        {"floor from down.", {FaceBottom}, true, "bmp", {}},
        {"no floor at all", {FaceBottom}, false, "bmp", {"bottom.bmp"}},
        {"two walls missing", {FaceLeft, FaceFront}, true, "bmp", {"left.bmp", "front.bmp"}},
        {"all missing", {0, 1, 2, 3, 4, 5}, false, "bmp",
         {"right.bmp", "left.bmp", "top.bmp", "bottom.bmp", "back.bmp", "front.bmp"}},
        {"extension without a reader", {}, false, "png",
         {"right.png", "left.png", "top.png", "bottom.png", "back.png", "front.png"}},
    };
    for (int run = 0; run < 4; ++run) {
        const int builder = run % 2;
        englishLanguage = run >= 2;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(builder == 0 ? "cube map: " : "sphere map: ") + c.name +
                         (englishLanguage ? ", English" : ", Slovak"));
            beginPictureReports();
            fixture::TempDir folder;
            pool::writeMarkerFaces(folder, 8, 8, c.missing);
            if (c.writeDown) pool::writeMarkerFace(folder, "down.bmp", FaceBottom, 8, 8);
            fake::state.boxes.clear();
            sceneBuildFailed = false;
            Texture map;
            const std::string path = folder.path("");
            const bool built = builder == 0 ? map.buildCubeMap(pool::ReadPictures(path.c_str(), c.extension), 0)
                                            : map.buildSphereMap(pool::ReadPictures(path.c_str(), c.extension), 0);
            EXPECT_EQ(built, c.boxes.empty());
            EXPECT_EQ(sceneBuildFailed, !c.boxes.empty());
            EXPECT_EQ(map.glName != 0, c.boxes.empty());
            ASSERT_EQ(fake::state.boxes.size(), c.boxes.size());
            for (std::size_t i = 0; i < c.boxes.size(); ++i) {
                const std::string why = c.extension == std::string("png")
                                            ? "not a picture this program reads (its name ends in none of .bmp, .jpg, .jpeg, .tga)"
                                            : "missing";
                const std::string bottom = std::string("bottom.") + c.extension;
                const std::string reason =
                    c.boxes[i] == bottom ? why + "; down." + c.extension + " tried too: " + why : why;
                fixture::expectPictureBox(fake::state.boxes[i], path + c.boxes[i], reason);
            }
            if (built && builder == 1) {
                // The floor seen in the sphere map (straight down) is the down. picture.
                const TextureLevel level = sphereLevel(map);
                const std::uint8_t* t = texel(level, level.width / 2, 2);
                EXPECT_EQ(pool::decode(t[0], t[1], t[2]).face, FaceBottom);
            }
        }
    }
}

TEST_F(EnvironmentMapGl, CubeMapWithoutTheExtensionBuildsNothing) {
    pool::writeMarkerFaces(dir, 8, 8);
    const pool::ReadPictures pictures(directory(), "bmp");
    ASSERT_TRUE(pictures.complete);
    glCapabilities.hasCubeMap = false;
    Texture cube;
    EXPECT_FALSE(cube.buildCubeMap(pictures, 0));
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_FALSE(sceneBuildFailed);
    EXPECT_EQ(cube.glName, 0u);
}

// A build stores the pictures' directory; a build from pictures with one missing (reported
// once, at the reading) keeps the old object and its directory.
TEST_F(EnvironmentMapGl, FailedBuildKeepsTheOldMap) {
    for (int builder = 0; builder < 2; ++builder) {
        SCOPED_TRACE(builder == 0 ? "cube map" : "sphere map");
        const auto build = [builder](Texture& map, const EnvironmentFaces& pictures) {
            return builder == 0 ? map.buildCubeMap(pictures, 0) : map.buildSphereMap(pictures, 0);
        };
        beginPictureReports();
        fixture::TempDir folder;
        pool::writeMarkerFaces(folder, 8, 8);
        Texture map;
        ASSERT_TRUE(build(map, pool::ReadPictures(folder.path(""), "bmp")));
        EXPECT_EQ(map.sourcePath, folder.path(""));
        EXPECT_TRUE(fake::state.boxes.empty());

        const GLuint name = map.glName;
        std::filesystem::remove(folder.path("back.bmp"));
        const pool::ReadPictures incomplete(folder.path(""), "bmp");
        EXPECT_FALSE(incomplete.complete);
        EXPECT_FALSE(build(map, incomplete));
        EXPECT_EQ(map.glName, name);
        EXPECT_TRUE(glIsTexture(name));
        EXPECT_EQ(map.sourcePath, folder.path(""));
        EXPECT_EQ(fake::state.boxes.size(), 1u);
        fake::state.boxes.clear();
        sceneBuildFailed = false;
    }
}

// Edge clamping as the driver allows, the filters of filterMode, mipmaps on every face by
// either path, and the unpack alignment put back.
TEST_F(EnvironmentMapGl, CubeMapSamplingAndMipmaps) {
    pool::writeMarkerFaces(dir, 8, 8);
    struct Case {
        int filterMode;
        bool generateMipmap, edgeClamp;
        GLint minFilter, magFilter, wrap;
        int level1Width;
    };
    const Case cases[] = {
        {0, true, true, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, 0},
        {1, true, false, GL_LINEAR, GL_LINEAR, GL_CLAMP, 0},
        {2, true, true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE, 4},
        {3, false, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, 4},
        {7, false, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, 4},
    };
    const GlCapabilities driver = glCapabilities;
    for (const Case& c : cases) {
        SCOPED_TRACE("filter " + std::to_string(c.filterMode) + (c.generateMipmap ? " generate" : " glu"));
        glCapabilities = driver;
        glCapabilities.hasGenerateMipmap = c.generateMipmap && driver.hasGenerateMipmap;
        glCapabilities.hasEdgeClamp = c.edgeClamp;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        Texture cube;
        ASSERT_TRUE(cube.buildCubeMap(pool::ReadPictures(directory().c_str(), "bmp"), c.filterMode));
        GLint value = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
        EXPECT_EQ(value, 8);
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP_ARB, &value);
        EXPECT_EQ(static_cast<GLuint>(value), cube.glName);
        const struct {
            GLenum parameter;
            GLint expected;
        } parameters[] = {{GL_TEXTURE_MIN_FILTER, c.minFilter}, {GL_TEXTURE_MAG_FILTER, c.magFilter},
                          {GL_TEXTURE_WRAP_S, c.wrap}, {GL_TEXTURE_WRAP_T, c.wrap}};
        for (const auto& p : parameters) {
            glGetTexParameteriv(GL_TEXTURE_CUBE_MAP_ARB, p.parameter, &value);
            EXPECT_EQ(value, p.expected) << std::hex << p.parameter;
        }
        for (int face = 0; face < 6; ++face) {
            value = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 1, GL_TEXTURE_WIDTH, &value);
            EXPECT_EQ(value, c.level1Width) << "face " << face;
        }
    }
}

}  // namespace
