// The readers against hostile files: the committed files of tests/image/oversized (headers that
// claim more than the readers accept) must give no image, the committed files of
// tests/image/regressions (inputs that once crashed or stalled a reader, kept as found) must give
// no image or a sane one that the texture preparation can take; plus the limits on a JPEG's
// scans and on 16-bit TGA files read a block at a time.

#include "image/ImageFile.h"
#include "image/JpegReader.h"
#include "image/Texture.h"
#include "image/TgaReader.h"
#include "platform/GlCapabilities.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using fixture::Bytes;
using fixture::HeldImage;

namespace {

namespace fs = std::filesystem;

// Every file below tests/image/<folder>, sorted so failures read the same on every run.
std::vector<fs::path> filesUnder(const char* folder) {
    std::vector<fs::path> files;
    const fs::path root = fs::path(LUMORA_SOURCE_DIR) / "tests" / "image" / folder;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

TEST(OversizedFiles, GiveNoImage) {
    const std::vector<fs::path> files = filesUnder("oversized");
    ASSERT_GE(files.size(), 12u);  // the folder is there and holds every reader's cases
    for (const fs::path& file : files) {
        HeldImage image(readImageFile(file.c_str()));
        EXPECT_EQ(image->pixels, nullptr) << file;
    }
}

TEST(RegressionFiles, GiveNoImageOrASaneOneThatFitsATexture) {
    const std::vector<fs::path> files = filesUnder("regressions");
    ASSERT_FALSE(files.empty());
    const int savedLimit = glCapabilities.maxTextureSize;
    glCapabilities.maxTextureSize = 512;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        Texture texture;
        if (!texture.readImage(file.c_str())) continue;
        const Image& image = texture.image;
        EXPECT_TRUE(image.width >= 1 && image.width <= maxImageSide) << image.width;
        EXPECT_TRUE(image.height >= 1 && image.height <= maxImageSide) << image.height;
        EXPECT_TRUE(image.bytesPerPixel == 1 || image.bytesPerPixel == 3 || image.bytesPerPixel == 4);
        // The whole buffer is there: AddressSanitizer checks the last byte.
        const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * image.bytesPerPixel;
        volatile std::uint8_t last = image.pixels[bytes - 1];
        (void)last;
        ASSERT_TRUE(texture.prepareSize());
        EXPECT_TRUE(isPowerOfTwo(texture.image.width) && texture.image.width <= 512);
        EXPECT_TRUE(isPowerOfTwo(texture.image.height) && texture.image.height <= 512);
    }
    glCapabilities.maxTextureSize = savedLimit;
}

// A valid progressive greyscale 16 x 16 file of `scans` scans (1 to 127): the DC scan, then
// every AC coefficient on its own at reduced precision, then their refinements.
Bytes progressiveJpeg(int scans) {
    writers::JpegSettings settings;
    settings.scans.push_back({{0}, 0, 0, 0, 0});
    for (int i = 1; i <= 63; ++i) settings.scans.push_back({{0}, i, i, 0, 1});
    for (int i = 1; i <= 63; ++i) settings.scans.push_back({{0}, i, i, 1, 0});
    settings.scans.resize(static_cast<std::size_t>(scans));
    Bytes pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(static_cast<std::uint8_t>(x * 16 + y));
    return writers::jpegFile(pixels, 16, 16, 1, settings);
}

TEST(JpegLimits, AHundredScansAreReadAndMoreAreRefused) {
    fixture::TempDir dir;
    HeldImage hundred(readJpeg(dir.write("100.jpg", progressiveJpeg(100)).c_str()));
    ASSERT_NE(hundred->pixels, nullptr);
    EXPECT_EQ(hundred->width, 16);
    EXPECT_EQ(hundred->bytesPerPixel, 1);
    HeldImage more(readJpeg(dir.write("101.jpg", progressiveJpeg(101)).c_str()));
    EXPECT_EQ(more->pixels, nullptr);
}

// 16-bit pixels are read 4096 at a time: a file of more pixels than a block keeps every one
// in its place, and the same file a byte short is refused.
TEST(TgaLimits, HighColourFileAcrossBlocks) {
    const int width = 100, height = 50;
    Bytes data;
    for (int i = 0; i < width * height; ++i) data.insert(data.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8 & 0x7F)});
    fixture::TempDir dir;
    HeldImage image(readTga(dir.write("t.tga", fixture::tgaFile(2, width, height, 16, data)).c_str()));
    ASSERT_NE(image->pixels, nullptr);
    for (int i : {0, 4095, 4096, 4097, width * height - 1}) {
        const unsigned blue = i & 0x1F;  // the value's low five bits
        EXPECT_EQ(image->pixels[3 * i + 2], (blue << 3) | (blue >> 2)) << i;
        const unsigned green = (i >> 5) & 0x1F;
        EXPECT_EQ(image->pixels[3 * i + 1], (green << 3) | (green >> 2)) << i;
    }
    data.pop_back();
    EXPECT_EQ(readTga(dir.write("short.tga", fixture::tgaFile(2, width, height, 16, data)).c_str()).pixels, nullptr);
}

}  // namespace
