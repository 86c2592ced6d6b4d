#include "image/JpegReader.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using fixture::Bytes;
using fixture::HeldImage;

namespace {

struct JpegReader : ::testing::Test {
    HeldImage read(const Bytes& bytes) { return HeldImage(readJpeg(dir.write("t.jpg", bytes).c_str())); }
    fixture::TempDir dir;
};

// 16 x 16, top row first: top-left red, top-right green, bottom-left blue, bottom-right white.
Bytes quadrants() {
    Bytes rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool top = y < 8, left = x < 8;
            if (top && left) rgb.insert(rgb.end(), {255, 0, 0});
            else if (top) rgb.insert(rgb.end(), {0, 255, 0});
            else if (left) rgb.insert(rgb.end(), {0, 0, 255});
            else rgb.insert(rgb.end(), {255, 255, 255});
        }
    }
    return rgb;
}

// Offset of the start-of-frame marker (FF C0) of a baseline file.
std::size_t frameMarker(const Bytes& jpeg) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
    return 0;
}

// Writes a new height and width into the frame header (big-endian, after length and precision).
Bytes withSize(Bytes jpeg, unsigned width, unsigned height) {
    const std::size_t sof = frameMarker(jpeg);
    jpeg[sof + 5] = static_cast<std::uint8_t>(height >> 8);
    jpeg[sof + 6] = static_cast<std::uint8_t>(height);
    jpeg[sof + 7] = static_cast<std::uint8_t>(width >> 8);
    jpeg[sof + 8] = static_cast<std::uint8_t>(width);
    return jpeg;
}

void expectNear(const std::uint8_t* pixel, std::initializer_list<int> expected, const char* where) {
    int c = 0;
    for (int value : expected) EXPECT_NEAR(pixel[c++], value, 8) << where << " channel " << c - 1;
}

TEST_F(JpegReader, ColourFileComesBackRedGreenBlueBottomRowFirst) {
    HeldImage image = read(fixture::jpegFile(quadrants(), 16, 16, 3));
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 3);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
    EXPECT_EQ(image->bgrOrder, 0);
    // Row 0 of pixels is the picture's bottom row.
    expectNear(fixture::pixelAt(image.image, 2, 2), {0, 0, 255}, "bottom left");
    expectNear(fixture::pixelAt(image.image, 13, 2), {255, 255, 255}, "bottom right");
    expectNear(fixture::pixelAt(image.image, 2, 13), {255, 0, 0}, "top left");
    expectNear(fixture::pixelAt(image.image, 13, 13), {0, 255, 0}, "top right");
}

TEST_F(JpegReader, GreyscaleFileGivesOneBytePerPixel) {
    Bytes grey(8 * 16, 200);
    for (std::size_t i = 8 * 8; i < grey.size(); ++i) grey[i] = 50;  // lower half darker
    HeldImage image = read(fixture::jpegFile(grey, 8, 16, 1));
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 1);
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 16);
    EXPECT_NEAR(*fixture::pixelAt(image.image, 3, 0), 50, 4);    // picture's last row
    EXPECT_NEAR(*fixture::pixelAt(image.image, 3, 15), 200, 4);  // picture's top row
}

// A file that ends inside the compressed data gets a warning and a synthetic end of image:
// the picture is still delivered.
TEST_F(JpegReader, TruncatedFileStillDelivers) {
    const Bytes whole = fixture::jpegFile(quadrants(), 16, 16, 3);
    const Bytes cut(whole.begin(), whole.end() - 40);
    HeldImage image = read(cut);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
}

// Fatal decoding errors come back as no image instead of ending the process; the test
// executable running on to the next case is part of the check.
TEST_F(JpegReader, FatalErrorsGiveNoImage) {
    const Bytes good = fixture::jpegFile(quadrants(), 16, 16, 3);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"empty file", {}},
        {"not a JPEG", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8}},
        {"start of image only", {0xFF, 0xD8}},
        {"header cut before the frame", Bytes(good.begin(), good.begin() + frameMarker(good))},
        {"width 0", withSize(good, 0, 16)},
    };
    // A second frame header after the scan: fatal in jpeg_finish_decompress, after every
    // scan line has been delivered, so the pixel buffer and row table must be released.
    Bytes secondFrame(good.begin(), good.end() - 2);
    const std::size_t sof = frameMarker(good);
    const std::size_t frameLength = (good[sof + 2] << 8 | good[sof + 3]) + 2;
    secondFrame.insert(secondFrame.end(), good.begin() + sof, good.begin() + sof + frameLength);
    secondFrame.insert(secondFrame.end(), {0xFF, 0xD9});
    cases.push_back({"second frame header", secondFrame});

    for (const Case& c : cases) {
        HeldImage image = read(c.bytes);
        EXPECT_EQ(image->pixels, nullptr) << c.what;
    }
    EXPECT_EQ(readJpeg(dir.path("missing.jpg").c_str()).pixels, nullptr);
}

TEST_F(JpegReader, OversizedHeaderIsRefusedBeforeDecompression) {
    const Bytes good = fixture::jpegFile(Bytes(8 * 8, 128), 8, 8, 1);
    EXPECT_EQ(read(withSize(good, maxImageSide + 1, 8))->pixels, nullptr);
    EXPECT_EQ(read(withSize(good, 8, maxImageSide + 1))->pixels, nullptr);
    EXPECT_EQ(read(withSize(good, 60000, 60000))->pixels, nullptr);
    // At the limit the picture is decoded (the missing data is the library's warning case).
    HeldImage atLimit = read(withSize(good, maxImageSide, 8));
    ASSERT_NE(atLimit->pixels, nullptr);
    EXPECT_EQ(atLimit->width, maxImageSide);
}

TEST(JpegReaderStream, ReadsFromMemory) {
    Bytes bytes = fixture::jpegFile(Bytes(8 * 8, 90), 8, 8, 1);
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(stream, nullptr);
    HeldImage image(readJpegStream(stream));
    std::fclose(stream);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_NEAR(*fixture::pixelAt(image.image, 4, 4), 90, 3);
}

}  // namespace
