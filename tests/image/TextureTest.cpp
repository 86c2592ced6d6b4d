#include "image/Texture.h"

#include "ImageFixtures.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/HeapBlocks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

using fixture::Bytes;
using fixture::HeldImage;
using fixture::makeImage;

namespace {

// Keeps the process-wide capability record as it was before the test.
struct CapabilitiesGuard {
    ~CapabilitiesGuard() { glCapabilities = saved; }
    GlCapabilities saved = glCapabilities;
};

// Resampling 3 x 4 to 4 x 4: every result row takes source columns 0, 1, 2, 2 and the result
// rows sample source rows 0, 4/3, 8/3 and 4 (clamped to row 3). Values truncate: row 1 is
// 2/3 x 30 + 1/3 x 92 = 50.67 and row 2 is 1/3 x 92 + 2/3 x 150 = 130.67.
TEST(TextureResample, ThreeByFourToFourByFour) {
    const int rowBase[4] = {0, 30, 92, 150};
    Bytes source;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) source.push_back(static_cast<std::uint8_t>(rowBase[y] + x));
    HeldImage input(makeImage(3, 4, 1, source));
    HeldImage result(Texture::resampleBilinear(input.image, 4, 4));
    ASSERT_NE(result->pixels, nullptr);
    EXPECT_EQ(result->width, 4);
    EXPECT_EQ(result->height, 4);
    EXPECT_EQ(result->bytesPerPixel, 1);
    const Bytes expected = {0, 1, 2, 2, 50, 51, 52, 52, 130, 131, 132, 132, 150, 151, 152, 152};
    EXPECT_EQ(fixture::pixelBytes(result.image), expected);
    EXPECT_EQ(fixture::pixelBytes(input.image), source);  // input untouched
}

TEST(TextureResample, KeepsLayoutAndInterpolatesColumns) {
    // 2 x 1 to 4 x 1: x = 0, 2/3, 4/3, 2; column 1 is the last, so x >= 1 takes it alone.
    HeldImage wide(makeImage(2, 1, 3, {0, 10, 200, 91, 41, 100}, 1));
    HeldImage result(Texture::resampleBilinear(wide.image, 4, 1));
    ASSERT_NE(result->pixels, nullptr);
    EXPECT_EQ(result->bgrOrder, 1);
    EXPECT_EQ(result->bytesPerPixel, 3);
    // A result side of 1 samples source coordinate 0.
    EXPECT_EQ(fixture::pixelBytes(result.image), (Bytes{0, 10, 200, 60, 30, 133, 91, 41, 100, 91, 41, 100}));

    // 1 x 3 to 1 x 4: y = 0, 1, 2, 3 (the last clamped to row 2).
    HeldImage column(makeImage(1, 3, 1, {10, 20, 40}));
    HeldImage tall(Texture::resampleBilinear(column.image, 1, 4));
    ASSERT_NE(tall->pixels, nullptr);
    EXPECT_EQ(fixture::pixelBytes(tall.image), (Bytes{10, 20, 40, 40}));

    EXPECT_EQ(Texture::resampleBilinear(Image(), 4, 4).pixels, nullptr);
    EXPECT_EQ(Texture::resampleBilinear(column.image, 0, 4).pixels, nullptr);
}

TEST(TextureHalve, BoxAveragesTruncate) {
    // 3 x 2, one byte per pixel; an odd last column is dropped by the width halving.
    HeldImage source(makeImage(3, 2, 1, {10, 21, 99, 30, 41, 99}));
    HeldImage width(Texture::halveWidth(source.image));
    HeldImage height(Texture::halveHeight(source.image));
    HeldImage both(Texture::halveBoth(source.image));
    ASSERT_NE(width->pixels, nullptr);
    ASSERT_NE(height->pixels, nullptr);
    ASSERT_NE(both->pixels, nullptr);
    EXPECT_EQ(width->width, 1);
    EXPECT_EQ(fixture::pixelBytes(width.image), (Bytes{15, 35}));   // (10 + 21) / 2, (30 + 41) / 2
    EXPECT_EQ(height->height, 1);
    EXPECT_EQ(fixture::pixelBytes(height.image), (Bytes{20, 31, 99}));
    EXPECT_EQ(fixture::pixelBytes(both.image), (Bytes{25}));         // 102 / 4
    EXPECT_EQ(fixture::pixelBytes(source.image), (Bytes{10, 21, 99, 30, 41, 99}));

    // Every channel of a four-byte pixel.
    HeldImage rgba(makeImage(2, 1, 4, {0, 100, 255, 7, 255, 101, 0, 8}, 1));
    HeldImage halved(Texture::halveWidth(rgba.image));
    EXPECT_EQ(fixture::pixelBytes(halved.image), (Bytes{127, 100, 127, 7}));
    EXPECT_EQ(halved->bgrOrder, 1);
}

TEST(TextureHalve, RefusesSidesOfOne) {
    HeldImage row(makeImage(4, 1, 1, {1, 2, 3, 4}));
    HeldImage column(makeImage(1, 4, 1, {1, 2, 3, 4}));
    EXPECT_EQ(Texture::halveHeight(row.image).pixels, nullptr);
    EXPECT_EQ(Texture::halveWidth(column.image).pixels, nullptr);
    // Halving both sides of a 1 x 4 image would leave a side of 0.
    EXPECT_EQ(Texture::halveBoth(column.image).pixels, nullptr);
    EXPECT_EQ(Texture::halveBoth(row.image).pixels, nullptr);
    EXPECT_EQ(Texture::halveWidth(Image()).pixels, nullptr);
}

TEST(TexturePrepareSize, RoundsUpToPowersOfTwoAndHalvesToLimit) {
    CapabilitiesGuard guard;
    struct Case {
        int width, height, limit, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {256, 256, 2048, 256, 256},
        {100, 256, 2048, 128, 256},
        {640, 480, 2048, 1024, 512},
        {1024, 1024, 512, 512, 512},
        {2048, 256, 512, 512, 256},
        {256, 2048, 512, 256, 512},
        {2048, 1024, 256, 256, 256},
        {1000, 3, 256, 256, 4},
        {1, 3, 256, 1, 4},
        {1, 1, 256, 1, 1},
    };
    for (const Case& c : cases) {
        glCapabilities.maxTextureSize = c.limit;
        Texture texture;
        texture.image = makeImage(c.width, c.height, 3, Bytes(static_cast<std::size_t>(c.width) * c.height * 3, 77));
        ASSERT_TRUE(texture.prepareSize()) << c.width << " x " << c.height;
        EXPECT_EQ(texture.image.width, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(texture.image.height, c.expectedHeight) << c.width << " x " << c.height;
        // A uniform picture stays uniform through resampling and halving.
        EXPECT_EQ(fixture::pixelBytes(texture.image), Bytes(static_cast<std::size_t>(c.expectedWidth) * c.expectedHeight * 3, 77));
    }
}

// A picture goes straight to its upload size: the pixel buffers held at once never exceed the
// source, half of it (a halving step) and the result, however far the rounding up to powers of
// two would have taken it. A picture whose left half is light and right half dark keeps them.
TEST(TexturePrepareSize, HoldsNoMoreThanTheSourceAndTheResult) {
    CapabilitiesGuard guard;
    struct Case {
        int width, height, limit, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {2049, 2049, 64, 64, 64},    // rounded up first, it would be 4096 x 4096
        {4097, 3, 256, 256, 4},
        {3000, 1000, 512, 512, 512},
        {1025, 1, 16384, 2048, 1},
        {300, 200, 2048, 512, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        glCapabilities.maxTextureSize = c.limit;
        Bytes pixels(static_cast<std::size_t>(c.width) * c.height * 3);
        for (int row = 0; row < c.height; ++row)
            for (int column = 0; column < c.width; ++column)
                std::fill_n(pixels.begin() + (static_cast<std::size_t>(row) * c.width + column) * 3, 3,
                            column < c.width / 2 ? 200 : 50);
        Texture texture;
        texture.image = makeImage(c.width, c.height, 3, pixels);
        pixels = Bytes();
        const std::size_t held = heapBlockBytesHeld();
        resetHeapBlocksPeak();
        ASSERT_TRUE(texture.prepareSize());
        ASSERT_EQ(texture.image.width, c.expectedWidth);
        ASSERT_EQ(texture.image.height, c.expectedHeight);
        const std::size_t source = static_cast<std::size_t>(c.width) * c.height * 3;
        const std::size_t result = static_cast<std::size_t>(c.expectedWidth) * c.expectedHeight * 3;
        EXPECT_LE(heapBlockBytesPeak() - (held - source), source + source / 2 + result);
        for (int row = 0; row < c.expectedHeight; ++row) {
            EXPECT_EQ(fixture::pixelAt(texture.image, 0, row)[0], 200) << "row " << row;
            EXPECT_EQ(fixture::pixelAt(texture.image, c.expectedWidth - 1, row)[0], 50) << "row " << row;
        }
    }
}

TEST(TexturePrepareSize, PowerOfTwoImageIsKeptAsIs) {
    CapabilitiesGuard guard;
    glCapabilities.maxTextureSize = 1024;
    Texture texture;
    texture.image = makeImage(256, 256, 1, Bytes(256 * 256, 1));
    const std::uint8_t* before = texture.image.pixels;
    ASSERT_TRUE(texture.prepareSize());
    EXPECT_EQ(texture.image.pixels, before);
}

TEST(TexturePrepareSize, FailedStepLeavesNoPixels) {
    CapabilitiesGuard guard;
    Texture empty;
    EXPECT_FALSE(empty.prepareSize());
    // A limit of 0 can never be met: halving runs out at a side of 1 and fails.
    glCapabilities.maxTextureSize = 0;
    Texture texture;
    texture.image = makeImage(4, 4, 1, Bytes(16, 1));
    EXPECT_FALSE(texture.prepareSize());
    EXPECT_EQ(texture.image.pixels, nullptr);
}

struct TextureLoadFailure : ::testing::Test {
    void SetUp() override {
        fake::reset();
        resetShellState();
    }
    void TearDown() override { resetShellState(); }
    fixture::TempDir dir;
};

// Slovak: the caption "Nenájdený súbor" and the path as the text; English: its own caption
// and a text naming the full path and the reason.
TEST_F(TextureLoadFailure, MissingFileShowsBoxAndFailsScene) {
    const std::string path = dir.path("data/font.bmp");
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Slovak");
        fake::state.boxes.clear();
        beginPictureReports();
        englishLanguage = english;
        sceneBuildFailed = false;
        Texture texture;
        EXPECT_FALSE(texture.load(path.c_str(), 1, 2));
        ASSERT_EQ(fake::state.boxes.size(), 1u);
        fixture::expectPictureBox(fake::state.boxes[0], path, "missing");
        EXPECT_TRUE(sceneBuildFailed);
        EXPECT_EQ(texture.glName, 0u);
        EXPECT_TRUE(texture.sourcePath.empty());
    }
}

// A file that is there but gives no picture says why, not "missing"; a relative path is
// named in full. Each file is told about once until the next scene build begins, though every
// failed load still fails the scene.
TEST_F(TextureLoadFailure, EachFailureSaysWhyOncePerBuild) {
    englishLanguage = true;
    const std::string damaged = dir.write("wall.jpg", {0xFF, 0xD8, 0xFF});
    const std::string cut = dir.write("cut.bmp", [] {
        fixture::BmpFields fields;
        fields.width = 4;
        fields.height = 2;
        fields.rows.assign(23, 9);
        return fixture::bmpFile(fields);
    }());
    const std::string folder = dir.path("");
    ASSERT_EQ(mkdir(dir.path("folder.bmp").c_str(), 0700), 0);
    struct Case {
        std::string path, reason;
    };
    const Case cases[] = {
        {damaged, "damaged JPEG"},
        {cut, "BMP cut short in its rows"},
        {dir.path("folder.bmp"), "not a regular file (a folder)"},
        {dir.path("picture.png"), "not a picture this program reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        fake::state.boxes.clear();
        beginPictureReports();
        for (int load = 0; load < 3; ++load) {
            sceneBuildFailed = false;
            Texture texture;
            EXPECT_FALSE(texture.load(c.path.c_str(), 1, 3));
            EXPECT_TRUE(sceneBuildFailed);
        }
        ASSERT_EQ(fake::state.boxes.size(), 1u);
        EXPECT_EQ(fake::state.boxes[0].text.rfind("The picture " + c.path + " was not loaded: " + c.reason, 0), 0u)
            << fake::state.boxes[0].text;
    }
    // A relative path, named from the working folder.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(fullPath("data/font.bmp"), std::string(here) + "/data/font.bmp");
    EXPECT_EQ(fullPath("./data/x.jpg"), std::string(here) + "/data/x.jpg");
    EXPECT_EQ(fullPath("/abs/x.jpg"), "/abs/x.jpg");
}

TEST_F(TextureLoadFailure, NoPathFailsQuietly) {
    Texture texture;
    EXPECT_FALSE(texture.load(nullptr, 1, 2));
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_FALSE(sceneBuildFailed);
}

TEST_F(TextureLoadFailure, SizeFailureShowsNoBox) {
    CapabilitiesGuard guard;
    glCapabilities.maxTextureSize = 0;
    fixture::BmpFields fields;
    fields.width = 4;
    fields.rows.assign(12, 5);
    const std::string path = dir.write("small.bmp", fixture::bmpFile(fields));
    Texture texture;
    EXPECT_FALSE(texture.load(path.c_str(), 1, 1));
    EXPECT_TRUE(fake::state.boxes.empty());
    EXPECT_FALSE(sceneBuildFailed);
    EXPECT_EQ(texture.image.pixels, nullptr);
    EXPECT_TRUE(texture.sourcePath.empty());
}

}  // namespace
