#include "image/TgaReader.h"

#include "ImageFixtures.h"
#include "support/HeapBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using fixture::Bytes;
using fixture::HeldImage;
using fixture::Picture;

namespace {

const int uncompressedType = 2;
const int runLengthType = 10;
// Origin bits of the header's descriptor byte; with neither set the origin is the bottom left.
// They share the byte with the alpha bit count in bits 0 to 3.
const int rightToLeft = 0x10;
const int topDown = 0x20;

struct TgaReader : ::testing::Test {
    // Uses the one name t.tga for each call, so a later read in a test replaces the file of the
    // earlier one.
    HeldImage read(const Bytes& bytes) { return HeldImage(readTga(dir.write("t.tga", bytes).c_str())); }
    fixture::TempDir dir;
};

// The same twelve bytes serve as 2 x 2 pixels of three bytes and as 3 x 1 pixels of four. At 24
// bits a row is 6 bytes, not a multiple of 4, so a reader that expected padded rows would shift
// the second one.
TEST_F(TgaReader, UncompressedTrueColourComesBackAsStored) {
    const Bytes stored = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    HeldImage rgb = read(fixture::tgaFile(uncompressedType, 2, 2, 24, stored, 5));  // ID field skipped
    ASSERT_NE(rgb->pixels, nullptr);
    EXPECT_EQ(rgb->bytesPerPixel, 3);
    EXPECT_EQ(rgb->width, 2);
    EXPECT_EQ(rgb->height, 2);
    EXPECT_EQ(rgb->bgrOrder, 1);
    EXPECT_EQ(fixture::pixelBytes(rgb.image), stored);

    HeldImage rgba = read(fixture::tgaFile(uncompressedType, 3, 1, 32, stored));
    ASSERT_NE(rgba->pixels, nullptr);
    EXPECT_EQ(rgba->bytesPerPixel, 4);
    EXPECT_EQ(rgba->bgrOrder, 1);
    EXPECT_EQ(fixture::pixelBytes(rgba.image), stored);
}

// A true-colour file may carry a colour map after its ID field (some tools write one); the
// pixels start after it, raw or run-length alike.
TEST_F(TgaReader, ColourMapOfATrueColourFileIsSkipped) {
    // Both entries hold the same two pixels; 0x01 is the header of a raw packet of two.
    const struct {
        int imageType;
        Bytes data;
    } cases[] = {{uncompressedType, {1, 2, 3, 4, 5, 6}}, {runLengthType, {0x01, 1, 2, 3, 4, 5, 6}}};
    for (const auto& c : cases) {
        Bytes file = fixture::tgaFile(c.imageType, 2, 1, 24, c.data, 2);
        file[1] = 1;                  // a colour map follows the ID field
        file[5] = 3, file[6] = 0;     // three entries
        file[7] = 24;                 // of three bytes each
        // The map belongs after the 18-byte header and the 2-byte ID field and takes 3 x 3 = 9
        // bytes. Its values do not occur in the pixel data, so a reader that started too early
        // would show them.
        file.insert(file.begin() + 18 + 2, {0xEE, 0xEE, 0xEE, 0xDD, 0xDD, 0xDD, 0xCC, 0xCC, 0xCC});
        HeldImage image = read(file);
        ASSERT_NE(image->pixels, nullptr) << c.imageType;
        // Uncompressed pixels stay blue first; the run-length decoder swaps each one, so 1, 2, 3
        // becomes 3, 2, 1.
        const Bytes expected = c.imageType == uncompressedType ? c.data : Bytes{3, 2, 1, 6, 5, 4};
        EXPECT_EQ(fixture::pixelBytes(image.image), expected) << c.imageType;
    }
}

// The width 258 is 1 + 128 + 128 + 1, which tries both packet kinds at their greatest length. The
// packets cover x = 0, 1 to 128, 129 to 256 and 257, and the columns checked lie at those
// boundaries.
TEST_F(TgaReader, RunLengthPacketsDecodeToRedGreenBlue) {
    // 0x80: one copy; 0xFF: 128 copies; 0x7F: 128 raw pixels; then one more single run.
    Bytes data = {0x80, 30, 20, 10, 0xFF, 3, 2, 1, 0x7F};
    // Raw pixel i is stored as blue i, green 0, red 77. It lands at x = 129 + i, so x = 256 holds
    // i = 127 and reads 77, 0, 127.
    for (int i = 0; i < 128; ++i) data.insert(data.end(), {static_cast<std::uint8_t>(i), 0, 77});
    data.insert(data.end(), {0x80, 9, 8, 7});
    HeldImage image = read(fixture::tgaFile(runLengthType, 258, 1, 24, data));
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 3);
    EXPECT_EQ(image->bgrOrder, 0);
    auto rgb = [&](int x) {
        const std::uint8_t* p = fixture::pixelAt(image.image, x, 0);
        return Bytes(p, p + 3);
    };
    EXPECT_EQ(rgb(0), (Bytes{10, 20, 30}));
    EXPECT_EQ(rgb(1), (Bytes{1, 2, 3}));
    EXPECT_EQ(rgb(128), (Bytes{1, 2, 3}));
    EXPECT_EQ(rgb(129), (Bytes{77, 0, 0}));
    EXPECT_EQ(rgb(256), (Bytes{77, 0, 127}));
    EXPECT_EQ(rgb(257), (Bytes{7, 8, 9}));
}

// 0x81 repeats one pixel twice. Only the three colours are swapped; the alpha of 200 stays in
// fourth place.
TEST_F(TgaReader, RunLengthKeepsAlphaAt32Bits) {
    HeldImage image = read(fixture::tgaFile(runLengthType, 2, 1, 32, {0x81, 1, 2, 3, 200}));
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 4);
    EXPECT_EQ(fixture::pixelBytes(image.image), (Bytes{3, 2, 1, 200, 3, 2, 1, 200}));
}

// Damaged run-length files: packets stop at the buffer's end, missing pixels are zero.
TEST_F(TgaReader, RunLengthPacketStopsAtBufferEnd) {
    struct Case {
        const char* what;
        Bytes data;
        Bytes expected;  // 2 x 2 pixels
    };
    const Case cases[] = {
        {"run past the end", {0xFF, 1, 2, 3, 0x80, 9, 9, 9}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {"raw past the end", {0x7F, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5}, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}},
        {"file ends after a packet", {0x80, 1, 2, 3}, {3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"file ends inside a pixel", {0x81, 1, 2, 3, 0x80, 5, 6}, {3, 2, 1, 3, 2, 1, 0, 0, 0, 0, 0, 0}},
        {"file ends inside raw packet", {0x03, 1, 2, 3}, {3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        HeldImage image = read(fixture::tgaFile(runLengthType, 2, 2, 24, c.data));
        ASSERT_NE(image->pixels, nullptr) << c.what;
        EXPECT_EQ(fixture::pixelBytes(image.image), c.expected) << c.what;
    }
}

// A file too short to fill its picture is refused before anything is allocated for the
// pixels: an uncompressed one short of a single byte (whatever its depth, ID field or origin),
// a run-length one shorter than the fewest packets its picture could take; a bare header that
// claims 16384 x 16384 costs nothing. A file that holds every byte is read.
TEST_F(TgaReader, FileTooShortForItsPictureIsRefusedBeforeAllocating) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"24-bit, a byte short", fixture::tgaFile(uncompressedType, 2, 2, 24, Bytes(11, 7))},
        {"32-bit, a byte short", fixture::tgaFile(uncompressedType, 2, 2, 32, Bytes(15, 7))},
        {"16-bit, a byte short", fixture::tgaFile(uncompressedType, 3, 2, 16, Bytes(11, 7))},
        {"top row first, a pixel short", fixture::tgaFile(uncompressedType, 2, 2, 24, Bytes(9, 7), 0, topDown)},
        {"ends inside its ID field", fixture::tgaFile(uncompressedType, 1, 1, 24, {}, 3)},
        {"bare header, 16384 x 16384 x 32 bits", fixture::tgaFile(uncompressedType, 16384, 16384, 32, {})},
        {"bare header, 16384 x 16384 x 16 bits", fixture::tgaFile(uncompressedType, 16384, 16384, 16, {})},
        {"run-length, no packets", fixture::tgaFile(runLengthType, 2, 2, 24, {})},
        {"run-length bare header, 16384 x 16384", fixture::tgaFile(runLengthType, 16384, 16384, 32, {})},
        // 16384 x 16384 pixels take at least 2^21 packets of 5 bytes: one short of that.
        {"run-length, too few bytes for its packets",
         fixture::tgaFile(runLengthType, 16384, 16384, 32, Bytes(5 * (std::size_t(1) << 21) - 1, 0xFF))},
    };
    for (const Case& c : cases) {
        resetHeapBlocksPeak();
        const std::size_t before = heapBlockBytesHeld();
        HeldImage image = read(c.bytes);
        EXPECT_EQ(image->pixels, nullptr) << c.what;
        EXPECT_STREQ(imageFailure(), "TGA cut short in its pixels") << c.what;
        EXPECT_EQ(heapBlockBytesPeak(), before) << c.what;
    }
    // The whole file's pixels are held, and counted: the counts above see a reader's buffers.
    const std::size_t before = heapBlockBytesHeld();
    HeldImage whole = read(fixture::tgaFile(uncompressedType, 2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0, topDown));
    ASSERT_NE(whole->pixels, nullptr);
    EXPECT_GE(heapBlockBytesHeld() - before, 12u);
    EXPECT_EQ(fixture::pixelBytes(whole.image), (Bytes{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
}

// Five-bit channels are widened to full scale (31 to 255, 16 to 132) as the BMP reader widens
// its channels, raw and run-length alike; bit 15 is ignored.
TEST_F(TgaReader, HighColourWidensFiveBitChannelsToFullScale) {
    // Values little-endian: 0x7FFF, 0x8000, 0x7C00, 0x03E0, 0x001F, 0x4210 (16 in each).
    const Bytes data = {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42};
    const Bytes expected = {255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 132, 132};
    // The same six pixels run-length encoded: a run of two whites, then four raw pixels.
    Bytes packets = {0x81, 0xFF, 0x7F, 0x03};
    packets.insert(packets.end(), data.begin() + 4, data.end());
    const Bytes expectedRuns = {255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 132, 132};
    const struct {
        const char* what;
        int imageType;
        const Bytes& data;
        const Bytes& expected;
    } cases[] = {{"raw", uncompressedType, data, expected}, {"run-length", runLengthType, packets, expectedRuns}};
    for (const auto& c : cases) {
        HeldImage image = read(fixture::tgaFile(c.imageType, 3, 2, 16, c.data));
        ASSERT_NE(image->pixels, nullptr) << c.what;
        EXPECT_EQ(image->bytesPerPixel, 3) << c.what;
        EXPECT_EQ(image->bgrOrder, 0) << c.what;
        EXPECT_EQ(fixture::pixelBytes(image.image), c.expected) << c.what;
    }
}

// Files stored from each of the four origins, raw and run-length, at every depth: each reads
// back as the picture it holds, bottom row first and left to right.
TEST_F(TgaReader, EveryOriginReadsAsThePictureItHolds) {
    const Picture colour = fixture::patternPicture(5, 3);
    const Picture translucent = fixture::patternPicture(5, 3, true);
    // Levels five bits hold exactly once widened: 0, 8, 16, 31 and 0, 1, 17, 31 of 31.
    const Picture highColour = fixture::levelsPicture(5, 3, {0, 66, 132, 255}, {255, 0, 140, 8});
    // Three rows of one colour (runs across rows and past 128 pixels), then alternating pixels.
    Picture runs = fixture::palettePicture(50, 4, {0, 0, 255, 0, 255, 0, 0, 0}, 2);
    for (int i = 0; i < 150; ++i) std::copy_n(fixture::pictureAt(colour, 1, 1), 4, runs.rgba.begin() + 4 * i);
    struct Format {
        const char* what;
        const Picture& picture;
        int depth;
        bool runLength;
        int alphaBits;  // descriptor bits 0 to 3, as writers set them
    };
    const Format formats[] = {
        {"raw 24", colour, 24, false, 0},        {"raw 32", translucent, 32, false, 8},
        {"raw 16", highColour, 16, false, 0},    {"run-length 24", runs, 24, true, 0},
        {"run-length 32", translucent, 32, true, 8}, {"run-length 24, single pixels", colour, 24, true, 0},
        {"run-length 16", highColour, 16, true, 0},
    };
    const struct {
        const char* what;
        int bits;
    } origins[] = {{"bottom left", 0}, {"bottom right", rightToLeft}, {"top left", topDown},
                   {"top right", topDown | rightToLeft}};
    for (const Format& format : formats) {
        for (const auto& origin : origins) {
            const std::string what = std::string(format.what) + ", " + origin.what;
            const Picture& picture = format.picture;
            const Bytes data = fixture::tgaPixels(picture, format.depth, origin.bits, format.runLength);
            HeldImage image = read(fixture::tgaFile(format.runLength ? runLengthType : uncompressedType, picture.width,
                                                    picture.height, format.depth, data, 3,
                                                    origin.bits | format.alphaBits));
            ASSERT_NE(image->pixels, nullptr) << what;
            EXPECT_EQ(image->width, picture.width) << what;
            EXPECT_EQ(image->height, picture.height) << what;
            EXPECT_EQ(fixture::rgbaOf(image.image), picture.rgba) << what;
        }
    }
}

// ImageMagick's top-left files: rows stored top first, raw and run-length, with and without
// alpha, and 16-bit ones (-depth 5) of full and no intensity (it rounds other levels down on
// the way to five bits, 66 to 7 of 31 where 8 would be nearest). (Its other origins are left out: it stores the rows top first whatever -orient says,
// and only the label changes, so those files hold the picture flipped.)
TEST_F(TgaReader, FilesWrittenByImageMagickReadAsTheirPicture) {
    if (!fixture::haveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const Picture colour = fixture::patternPicture(5, 3);
    const Picture translucent = fixture::patternPicture(5, 3, true);
    const Picture highColour = fixture::levelsPicture(5, 3, {0, 255}, {255, 0});
    struct Case {
        const char* what;
        const Picture& picture;
        const char* arguments;
    };
    const Case cases[] = {
        {"24 bits", colour, "-type TrueColor -orient TopLeft -compress None"},
        {"24 bits, run-length", colour, "-type TrueColor -orient TopLeft -compress RLE"},
        {"32 bits", translucent, "-type TrueColorAlpha -orient TopLeft -compress None"},
        {"32 bits, run-length", translucent, "-type TrueColorAlpha -orient TopLeft -compress RLE"},
        {"16 bits", highColour, "-type TrueColor -depth 5 -orient TopLeft -compress None"},
        {"16 bits, run-length", highColour, "-type TrueColor -depth 5 -orient TopLeft -compress RLE"},
    };
    for (const Case& c : cases) {
        dir.write("in.pam", fixture::pamFile(c.picture));
        ASSERT_TRUE(fixture::convert(dir, "in.pam", c.arguments, "out.tga")) << c.what;
        if (c.picture.rgba == highColour.rgba) {
            std::ifstream written(dir.path("out.tga"), std::ios::binary);
            char header[18] = {};
            ASSERT_TRUE(written.read(header, sizeof header)) << c.what;
            EXPECT_EQ(header[16], 16) << c.what << ": ImageMagick wrote another depth";
        }
        HeldImage image(readTga(dir.path("out.tga").c_str()));
        ASSERT_NE(image->pixels, nullptr) << c.what;
        EXPECT_EQ(image->width, c.picture.width) << c.what;
        EXPECT_EQ(image->height, c.picture.height) << c.what;
        EXPECT_EQ(fixture::rgbaOf(image.image), c.picture.rgba) << c.what;
    }
}

TEST_F(TgaReader, UnsupportedOrDamagedHeadersGiveNoImage) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Bytes pixel = {1, 2, 3, 4};
    Bytes header = fixture::tgaFile(uncompressedType, 1, 1, 24, {});
    const Case cases[] = {
        {"8-bit colour-mapped", fixture::tgaFile(1, 1, 1, 8, pixel)},
        {"8-bit greyscale", fixture::tgaFile(3, 1, 1, 8, pixel)},
        {"16-bit grey and alpha", fixture::tgaFile(3, 2, 1, 16, {10, 255, 20, 128}, 0, 8)},
        {"16-bit grey and alpha, run-length", fixture::tgaFile(11, 2, 1, 16, {0x81, 10, 255}, 0, 8)},
        {"8-bit greyscale, run-length", fixture::tgaFile(11, 2, 1, 8, {0x81, 10})},
        {"24-bit greyscale type", fixture::tgaFile(3, 1, 1, 24, pixel)},
        {"15-bit", fixture::tgaFile(uncompressedType, 1, 1, 15, pixel)},
        {"run-length 8-bit", fixture::tgaFile(runLengthType, 1, 1, 8, {0x80, 1})},
        {"width 0", fixture::tgaFile(uncompressedType, 0, 1, 24, pixel)},
        {"height 0", fixture::tgaFile(uncompressedType, 1, 0, 24, pixel)},
        {"width above the limit", fixture::tgaFile(uncompressedType, maxImageSide + 1, 1, 24, pixel)},
        {"height above the limit", fixture::tgaFile(runLengthType, 1, 65535, 24, pixel)},
        {"header cut", Bytes(header.begin(), header.begin() + 17)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        HeldImage image = read(c.bytes);
        EXPECT_EQ(image->pixels, nullptr) << c.what;
    }
    EXPECT_EQ(readTga(dir.path("missing.tga").c_str()).pixels, nullptr);
}

TEST(TgaReaderStream, ReadsFromMemory) {
    Bytes bytes = fixture::tgaFile(runLengthType, 3, 1, 24, {0x82, 1, 2, 3});
    // The stream reads straight from the vector's storage, so the vector must stay alive and
    // unchanged until the stream is closed.
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(stream, nullptr);
    HeldImage image(readTgaStream(stream));
    // Closing is left to the caller: readTgaStream does not close the stream it is given.
    std::fclose(stream);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(fixture::pixelBytes(image.image), (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1}));
}

}  // namespace
