// Texture uploads checked by drawing: each test uploads a picture, draws it on a quad that
// fills a small framebuffer and reads the pixels back.
#include "image/Texture.h"

#include "ImageFixtures.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

using fixture::Bytes;
using fixture::makeImage;

namespace {

// The capability record as the driver of the current context reports it (whole names).
void capabilitiesFromDriver() {
    std::istringstream names(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    std::string name;
    glCapabilities = GlCapabilities();
    while (names >> name) {
        if (name == "GL_EXT_bgra") glCapabilities.hasBgra = true;
        if (name == "GL_EXT_texture_edge_clamp" || name == "GL_SGIS_texture_edge_clamp") glCapabilities.hasEdgeClamp = true;
        if (name == "GL_SGIS_generate_mipmap") glCapabilities.hasGenerateMipmap = true;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glCapabilities.maxTextureSize);
}

// A headless context of width x height with the capability record filled from its driver;
// the record is put back afterwards.
struct GlTexture : ::testing::Test {
    void SetUp() override {
        if (!headlessGlAvailable()) GTEST_SKIP() << "no headless OpenGL";
        saved = glCapabilities;
        fake::reset();
        resetShellState();
    }
    void TearDown() override {
        glCapabilities = saved;
        resetShellState();
    }
    GlContext& context(int width, int height) {
        gl.reset();  // the old context's teardown leaves no context current
        gl.reset(new GlContext(width, height));
        EXPECT_TRUE(gl->ok()) << gl->error();
        capabilitiesFromDriver();
        return *gl;
    }
    GlCapabilities saved;
    std::unique_ptr<GlContext> gl;
    fixture::TempDir dir;
};

// Draws texture `name` over the whole framebuffer, texture coordinates 0..s and 0..t.
void drawQuad(GLuint name, float s = 1.0f, float t = 1.0f) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(-1, -1);
    glTexCoord2f(s, 0); glVertex2f(1, -1);
    glTexCoord2f(s, t); glVertex2f(1, 1);
    glTexCoord2f(0, t); glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

GLint levelParameter(int level, GLenum parameter) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

GLint textureParameter(GLenum parameter) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

// 4 x 2 picture, red-green-blue, bottom row first: every pixel a different colour.
const Bytes fourByTwo = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0,
                         0, 255, 255, 255, 0, 255, 40, 80, 120, 250, 250, 250};

// A 24-bit BMP 4 pixels wide arrives blue first; with GL_EXT_bgra it is uploaded as it is,
// without it the pixels are swapped first. Either way the drawn colours are right, bottom
// row of the picture at the bottom of the framebuffer.
TEST_F(GlTexture, BlueFirstBmpUploadsWithAndWithoutBgra) {
    const std::string path = dir.write("wall.bmp", fixture::bmpFile24(fourByTwo, 4, 2));
    for (bool bgra : {true, false}) {
        GlContext& frame = context(4, 2);
        glCapabilities.hasBgra = bgra;
        Texture texture;
        ASSERT_TRUE(texture.readImage(path.c_str()));
        ASSERT_EQ(texture.image.bgrOrder, 1);
        ASSERT_TRUE(texture.prepareSize());
        ASSERT_TRUE(texture.upload(0, 0));
        EXPECT_EQ(texture.image.bgrOrder, bgra ? 1 : 0) << "bgra " << bgra;
        EXPECT_EQ(texture.image.pixels[0], bgra ? 0 : 255) << "stored first byte (blue) of red";
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);  // colour, its alpha opaque
        Bytes stored(4 * 2 * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, stored.data());
        for (std::size_t p = 0; p < 8; ++p) EXPECT_EQ(stored[4 * p + 3], 255) << "alpha of texel " << p;
        drawQuad(texture.glName);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                const std::uint8_t* expected = &fourByTwo[(y * 4 + x) * 3];
                const Rgba p = frame.pixel(x, y);
                EXPECT_EQ(p.r, expected[0]) << "bgra " << bgra << " at " << x << "," << y;
                EXPECT_EQ(p.g, expected[1]) << "bgra " << bgra << " at " << x << "," << y;
                EXPECT_EQ(p.b, expected[2]) << "bgra " << bgra << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(GlTexture, BlueFirstAlphaKeepsAlphaWithAndWithoutBgra) {
    for (bool bgra : {true, false}) {
        GlContext& frame = context(2, 1);
        glCapabilities.hasBgra = bgra;
        Texture texture;
        texture.image = makeImage(2, 1, 4, {10, 20, 30, 40, 50, 60, 70, 80}, 1);
        ASSERT_TRUE(texture.upload(1, 0));
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
        drawQuad(texture.glName);
        const Rgba left = frame.pixel(0, 0), right = frame.pixel(1, 0);
        EXPECT_EQ((Bytes{left.r, left.g, left.b, left.a}), (Bytes{30, 20, 10, 40})) << "bgra " << bgra;
        EXPECT_EQ((Bytes{right.r, right.g, right.b, right.a}), (Bytes{70, 60, 50, 80})) << "bgra " << bgra;
        releasePixels(texture.image);
    }
}

// Rows of 1 to 6 bytes are not a multiple of the default unpack alignment of 4.
TEST_F(GlTexture, NarrowRowsUploadExactly) {
    struct Case {
        int width, height, bytesPerPixel;
    };
    const Case cases[] = {{1, 2, 3}, {2, 2, 3}, {1, 4, 1}, {2, 2, 1}, {1, 1, 3}};
    for (const Case& c : cases) {
        GlContext& frame = context(c.width, c.height);
        Bytes bytes;
        for (int i = 0; i < c.width * c.height * c.bytesPerPixel; ++i) bytes.push_back(static_cast<std::uint8_t>(30 + 20 * i));
        Texture texture;
        texture.image = makeImage(c.width, c.height, c.bytesPerPixel, bytes);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        ASSERT_TRUE(texture.upload(0, 0));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 8) << "unpack alignment restored";
        drawQuad(texture.glName);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t* expected = &bytes[(y * c.width + x) * c.bytesPerPixel];
                const Rgba p = frame.pixel(x, y);
                const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                                          std::to_string(c.bytesPerPixel) + " at " + std::to_string(x) + "," + std::to_string(y);
                if (c.bytesPerPixel == 3) {
                    EXPECT_EQ((Bytes{p.r, p.g, p.b}), (Bytes{expected[0], expected[1], expected[2]})) << where;
                } else {
                    EXPECT_EQ(p.a, expected[0]) << where;
                }
            }
        }
        releasePixels(texture.image);
    }
}

// A greyscale JPEG becomes an alpha texture: colour from the fragment, alpha from the picture.
TEST_F(GlTexture, GreyscaleJpegBecomesAlphaTexture) {
    GlContext& frame = context(8, 8);
    const std::string path = dir.write("grey.jpg", fixture::jpegFile(Bytes(8 * 8, 180), 8, 8, 1));
    Texture texture;
    ASSERT_TRUE(texture.load(path.c_str(), 1, 1));
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA8);
    drawQuad(texture.glName);
    const Rgba p = frame.pixel(3, 3);
    EXPECT_NEAR(p.a, 180, 3);
    EXPECT_EQ(p.r, 255);
}

// A 16 x 16 checkerboard of single texels drawn 3 x 3: without mipmaps a corner pixel sees
// mostly one texel; with mipmaps it sees the grey of a coarser level. Both mipmap paths
// (generate-mipmap parameter and gluBuild2DMipmaps) are tried.
TEST_F(GlTexture, FilterModesAndMipmaps) {
    Bytes checker;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) checker.push_back((x + y) % 2 == 0 ? 255 : 0);
    const GLint minFilters[4] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    for (bool generate : {true, false}) {
        for (int mode = 0; mode < 4; ++mode) {
            GlContext& frame = context(3, 3);
            glCapabilities.hasGenerateMipmap = generate;
            Texture texture;
            texture.image = makeImage(16, 16, 1, checker);
            ASSERT_TRUE(texture.upload(1, mode));
            const std::string where = "mode " + std::to_string(mode) + (generate ? " generate" : " glu");
            EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), minFilters[mode]) << where;
            EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), mode == 0 ? GL_NEAREST : GL_LINEAR) << where;
            const bool mipmapped = mode >= 2;
            EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), mipmapped ? 8 : 0) << where;
            EXPECT_EQ(levelParameter(4, GL_TEXTURE_WIDTH), mipmapped ? 1 : 0) << where;
            EXPECT_EQ(textureParameter(GL_GENERATE_MIPMAP_SGIS), mipmapped && generate ? GL_TRUE : GL_FALSE) << where;
            drawQuad(texture.glName);
            const int corner = frame.pixel(0, 0).a;
            if (mode == 0) {
                EXPECT_TRUE(corner == 0 || corner == 255) << where << ": " << corner;
            } else if (mode == 1) {
                EXPECT_GT(std::abs(corner - 127), 30) << where << ": " << corner;
            } else {
                EXPECT_NEAR(corner, 127, 8) << where;
            }
            releasePixels(texture.image);
        }
    }
}

// Texture coordinates 0..2 over a black-white pair: repeat shows it twice, clamping once and
// then the edge texel.
TEST_F(GlTexture, WrapModes) {
    struct Case {
        int repeat;
        bool edgeClamp;
        GLint wrap;
        Bytes row;
    };
    const Case cases[] = {
        {1, true, GL_REPEAT, {0, 255, 0, 255}},
        {0, true, GL_CLAMP_TO_EDGE, {0, 255, 255, 255}},
        {0, false, GL_CLAMP, {0, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        GlContext& frame = context(4, 1);
        glCapabilities.hasEdgeClamp = c.edgeClamp;
        Texture texture;
        texture.image = makeImage(2, 1, 1, {0, 255});
        ASSERT_TRUE(texture.upload(c.repeat, 0));
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), c.wrap);
        drawQuad(texture.glName, 2.0f, 1.0f);
        Bytes row;
        for (int x = 0; x < 4; ++x) row.push_back(frame.pixel(x, 0).a);
        EXPECT_EQ(row, c.row) << "wrap " << c.wrap;
        releasePixels(texture.image);
    }
}

TEST_F(GlTexture, UploadRefusesMissingOrUnknownPixels) {
    context(2, 2);
    Texture texture;
    EXPECT_FALSE(texture.upload(1, 1));
    texture.image = makeImage(2, 2, 2, Bytes(8, 1));  // two bytes per pixel: no format
    EXPECT_FALSE(texture.upload(1, 1));
    EXPECT_EQ(texture.glName, 0u);
}

// A successful load keeps only the name and the path; a second load (here of its own
// sourcePath) replaces the object; the destructor deletes the object.
TEST_F(GlTexture, LoadLifecycle) {
    GlContext& frame = context(4, 2);
    const std::string path = dir.write("wall.bmp", fixture::bmpFile24(fourByTwo, 4, 2));
    GLuint first = 0, second = 0;
    {
        Texture texture;
        ASSERT_TRUE(texture.load(path.c_str(), 1, 3));
        first = texture.glName;
        EXPECT_NE(first, 0u);
        EXPECT_EQ(texture.sourcePath, path);
        EXPECT_EQ(texture.image.pixels, nullptr);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), first);

        ASSERT_TRUE(texture.load(texture.sourcePath.c_str(), 1, 1));  // again, into a new object
        second = texture.glName;
        EXPECT_TRUE(glIsTexture(second));
        if (second != first) {
            EXPECT_FALSE(glIsTexture(first)) << "old object deleted";
        }
        EXPECT_EQ(texture.sourcePath, path);
        drawQuad(texture.glName);
        EXPECT_EQ(frame.pixel(3, 1).r, 250);
    }
    EXPECT_FALSE(glIsTexture(second));
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_FALSE(sceneBuildFailed);
}

// Runs with GL_EXT_bgra and GL_SGIS_generate_mipmap hidden from the driver (see
// tests/HiddenExtensions.cmake): the record read from the driver lacks both, and a blue-first
// picture still comes out right through the swap and the gluBuild2DMipmaps path.
TEST_F(GlTexture, HiddenBgraAndGenerateMipmap) {
    if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs only with extensions hidden";
    GlContext& frame = context(4, 2);
    EXPECT_FALSE(glCapabilities.hasBgra);
    EXPECT_FALSE(glCapabilities.hasGenerateMipmap);
    Texture texture;
    ASSERT_TRUE(texture.load(dir.write("wall.bmp", fixture::bmpFile24(fourByTwo, 4, 2)).c_str(), 0, 2));
    EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(textureParameter(GL_GENERATE_MIPMAP_SGIS), GL_FALSE);
    drawQuad(texture.glName);
    const Rgba p = frame.pixel(2, 0);
    EXPECT_EQ((Bytes{p.r, p.g, p.b}), (Bytes{0, 0, 255}));
}

}  // namespace
