// A texture's picture replaced in place, as the lit pool floor is every frame: every level
// read back from the driver after a replacement with a whole mipmap chain, the driver's own
// mipmaps after one with level 0 alone, and replacements refused for another size or no texture.
#include "image/Texture.h"

#include "ImageFixtures.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using fixture::Bytes;
using fixture::makeImage;

namespace {

struct TextureReplace : ::testing::Test {
    void SetUp() override {
        if (!headlessGlAvailable()) GTEST_SKIP() << "no headless OpenGL";
        saved = glCapabilities;
        fake::reset();
        resetShellState();
        gl = std::make_unique<GlContext>(4, 4);
        ASSERT_TRUE(gl->ok()) << gl->error();
        glCapabilities = GlCapabilities();
        glCapabilities.hasGenerateMipmap = true;  // llvmpipe has GL_SGIS_generate_mipmap
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glCapabilities.maxTextureSize);
    }
    void TearDown() override {
        for (Image& level : chain) releasePixels(level);
        gl.reset();
        glCapabilities = saved;
        resetShellState();
    }
    // A one-colour red-green-blue picture of width x height.
    static Image solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        Bytes bytes(static_cast<std::size_t>(width) * height * 3);
        for (std::size_t i = 0; i < bytes.size(); i += 3) {
            bytes[i] = r;
            bytes[i + 1] = g;
            bytes[i + 2] = b;
        }
        return makeImage(width, height, 3, bytes);
    }
    // The texture's level as the driver holds it, which is to be width x height.
    static Bytes level(GLuint name, int level, int width, int height) {
        glBindTexture(GL_TEXTURE_2D, name);
        const fixture::TextureLevel held = fixture::readTextureLevel(GL_TEXTURE_2D, level);
        EXPECT_EQ(held.width, width) << "level " << level;
        EXPECT_EQ(held.height, height) << "level " << level;
        return held.rgb;
    }
    // A trilinear 4 x 2 texture of one grey, its mipmaps made by the driver.
    void uploadGrey(Texture& texture) {
        texture.image = solid(4, 2, 100, 100, 100);
        ASSERT_TRUE(texture.upload(0, 3));
    }

    GlCapabilities saved;
    std::unique_ptr<GlContext> gl;
    std::vector<Image> chain;
};

TEST_F(TextureReplace, WholeChainReplacesEveryLevel) {
    EXPECT_EQ(Texture::mipmapLevels(4, 2), 3);
    EXPECT_EQ(Texture::mipmapLevels(1, 1), 1);
    EXPECT_EQ(Texture::mipmapLevels(512, 512), 10);
    Texture texture;
    uploadGrey(texture);
    chain = {solid(4, 2, 200, 10, 10), solid(2, 1, 10, 200, 10), solid(1, 1, 10, 10, 200)};
    ASSERT_TRUE(texture.replacePixels(chain.data(), 3));
    EXPECT_EQ(level(texture.glName, 0, 4, 2), fixture::pixelBytes(chain[0]));
    EXPECT_EQ(level(texture.glName, 1, 2, 1), fixture::pixelBytes(chain[1]));
    EXPECT_EQ(level(texture.glName, 2, 1, 1), fixture::pixelBytes(chain[2]));
    // The driver's mipmap generation is left on for later replacements of level 0 alone.
    GLint generate = GL_FALSE;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, &generate);
    EXPECT_EQ(generate, GL_TRUE);
}

TEST_F(TextureReplace, LevelZeroAloneHasTheDriverMakeTheMipmaps) {
    Texture texture;
    uploadGrey(texture);
    chain = {solid(4, 2, 40, 160, 240)};
    ASSERT_TRUE(texture.replacePixels(chain.data(), 1));
    EXPECT_EQ(level(texture.glName, 0, 4, 2), fixture::pixelBytes(chain[0]));
    EXPECT_EQ(level(texture.glName, 2, 1, 1), (Bytes{40, 160, 240}));
}

TEST_F(TextureReplace, RefusesAnotherSizeAndNoTexture) {
    Texture texture;
    chain = {solid(4, 2, 1, 2, 3), solid(2, 2, 1, 2, 3), solid(4, 2, 100, 100, 100)};
    EXPECT_FALSE(texture.replacePixels(chain.data(), 1)) << "no texture object yet";
    uploadGrey(texture);
    EXPECT_FALSE(texture.replacePixels(chain.data() + 1, 1)) << "2 x 2 into a 4 x 2 texture";
    EXPECT_FALSE(texture.replacePixels(nullptr, 0));
    EXPECT_EQ(level(texture.glName, 0, 4, 2), fixture::pixelBytes(chain[2])) << "the grey is still there";
}

}  // namespace
