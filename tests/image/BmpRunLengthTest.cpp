// The BMP kinds ImageMagick and other everyday tools write beyond plain rows: run-length files
// (RLE8 and RLE4, with every escape), 16-bit files with and without masks or alpha, and rows
// placed after a gap by the pixel-data offset. Hand-made files for every escape and edge case,
// each against the picture it holds; what ImageMagick writes of these kinds is in the table of
// its files in BmpReaderTest.cpp.
#include "image/BmpReader.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using fixture::BmpFields;
using fixture::Bytes;
using fixture::HeldImage;
using fixture::Picture;

namespace {

struct BmpKinds : ::testing::Test {
    HeldImage read(const BmpFields& fields) { return HeldImage(readBmp(dir.write("t.bmp", fixture::bmpFile(fields)).c_str())); }
    fixture::TempDir dir;
};

// Palette of 16 entries: entry i is (red 10 i + 5, green 200 - 10 i, blue i), stored blue first.
Bytes sixteenColours() {
    Bytes palette;
    for (int i = 0; i < 16; ++i) palette.insert(palette.end(), {std::uint8_t(i), std::uint8_t(200 - 10 * i), std::uint8_t(10 * i + 5), 0});
    return palette;
}

// Red-green-blue pixels of a picture of palette indices (bottom row first).
Bytes coloursOf(const std::vector<int>& indices, const Bytes& palette) {
    Bytes rgb;
    for (int index : indices) rgb.insert(rgb.end(), {palette[4 * index + 2], palette[4 * index + 1], palette[4 * index]});
    return rgb;
}

// Hand-made run-length data, 4 x 3 pixels, one case per escape and per way the data can go
// wrong: each gives the picture of indices expected, entry 0 wherever the data sets nothing.
// A run or literal past the row's end loses its pixels past the end and the decoding goes on;
// a move that leaves the row or the picture ends the decoding with what came before it.
TEST_F(BmpKinds, RunLengthEscapesAndDamage) {
    struct Case {
        const char* what;
        int bitCount;          // 8: RLE8, 4: RLE4
        Bytes data;
        std::vector<int> expected;  // 4 x 3 indices, bottom row first
    };
    const Case cases[] = {
        {"RLE8 runs and row ends", 8, {4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 4, 5, 0, 1}, {1, 1, 1, 1, 2, 2, 3, 3, 5, 5, 5, 5}},
        {"RLE8 literal of 3 with its pad byte", 8, {0, 3, 7, 8, 9, 0, 1, 6, 0, 0, 0, 1}, {7, 8, 9, 6, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 literal of 4, no pad", 8, {0, 4, 7, 8, 9, 10, 0, 0, 0, 1}, {7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 end of picture early: the rest is entry 0", 8, {2, 3, 0, 1, 4, 4}, {3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 move right 2, up 1", 8, {1, 6, 0, 2, 2, 1, 1, 7, 0, 1}, {6, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0}},
        {"RLE8 move to the row's end, then a row end", 8, {0, 2, 4, 0, 0, 0, 2, 9, 0, 1}, {0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 0, 0}},
        {"RLE8 data ends without end of picture", 8, {4, 2, 0, 0, 1}, {2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 run past the row", 8, {3, 1, 3, 2, 4, 3, 0, 0, 1, 3}, {1, 1, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 literal past the row", 8, {2, 1, 0, 3, 7, 8, 9, 0, 0, 0, 1, 4}, {1, 1, 7, 8, 4, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 one pixel past an odd row, as ImageMagick pads", 8, {1, 1, 1, 2, 1, 3, 1, 4, 1, 0, 0, 0, 1, 5, 0, 1},
         {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 move past the row", 8, {1, 1, 0, 2, 4, 0, 4, 4}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 move past the picture", 8, {1, 1, 0, 2, 0, 3, 4, 4}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 row ends past the picture", 8, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 literal cut by the end of the data", 8, {0, 4, 7, 8}, {7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 move cut by the end of the data", 8, {1, 5, 0, 2, 1}, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE4 runs alternate the two nibbles", 4, {4, 0x12, 0, 0, 3, 0x30, 0, 0, 4, 0xFF, 0, 1},
         {1, 2, 1, 2, 3, 0, 3, 0, 15, 15, 15, 15}},
        {"RLE4 literal of 3 (two bytes, no pad)", 4, {0, 3, 0x45, 0x60, 1, 0x90, 0, 0, 0, 1}, {4, 5, 6, 9, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE4 literal of 4, then the next row", 4, {0, 4, 0x12, 0x34, 0, 0, 2, 0x56, 0, 1}, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}},
        {"RLE4 move and run", 4, {0, 2, 1, 2, 2, 0xAB, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 11, 0}},
        {"RLE4 run past the row", 4, {5, 0x77, 0, 0, 1, 0x10}, {7, 7, 7, 7, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE4 literal past the row", 4, {0, 6, 0x12, 0x34, 0x56, 0, 0, 0, 1, 0x20}, {1, 2, 3, 4, 2, 0, 0, 0, 0, 0, 0, 0}},
        {"no data at all", 8, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    const Bytes palette = sixteenColours();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmpFields fields;
        fields.width = 4;
        fields.height = 3;
        fields.bitCount = static_cast<std::uint16_t>(c.bitCount);
        fields.compression = c.bitCount == 8 ? 1 : 2;
        fields.colorsUsed = 16;
        fields.palette = palette;
        fields.rows = c.data;
        HeldImage image = read(fields);
        ASSERT_NE(image->pixels, nullptr);
        EXPECT_EQ(image->width, 4);
        EXPECT_EQ(image->height, 3);
        EXPECT_EQ(image->bytesPerPixel, 3);
        EXPECT_EQ(fixture::pixelBytes(image.image), coloursOf(c.expected, palette));
    }
}

// Moves add up: a 4096 x 4096 picture reached by 68 moves up of 60 rows each gets its one run
// at row 4080, and everything else is the palette's first entry.
TEST_F(BmpKinds, RunLengthMovesAddUp) {
    BmpFields fields;
    fields.width = 4096;
    fields.height = 4096;
    fields.bitCount = 8;
    fields.compression = 1;
    fields.colorsUsed = 2;
    fields.palette = {30, 20, 10, 0, 0, 0, 255, 0};
    for (int i = 0; i < 68; ++i) fields.rows.insert(fields.rows.end(), {0, 2, 0, 60});
    fields.rows.insert(fields.rows.end(), {3, 1, 0, 1});
    HeldImage image = read(fields);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(fixture::pixelAt(image.image, 0, 4080)[0], 255);
    EXPECT_EQ(fixture::pixelAt(image.image, 2, 4080)[0], 255);
    EXPECT_EQ(fixture::pixelAt(image.image, 3, 4080)[0], 10);
    EXPECT_EQ(fixture::pixelAt(image.image, 0, 4079)[0], 10);
    EXPECT_EQ(fixture::pixelAt(image.image, 4095, 4095)[2], 30);
}

// 16-bit files: without masks x1-r5-g5-b5 (the top bit ignored), and bit fields with alpha
// (1-5-5-5, 4-4-4-4) or 4 unused bits; every channel widened so that full scale stays full.
TEST_F(BmpKinds, SixteenBitLayouts) {
    struct Case {
        const char* what;
        std::uint32_t compression;
        std::vector<std::uint32_t> masks;
        std::vector<std::uint16_t> stored;  // 2 pixels, one row
        Bytes expected;                     // red, green, blue (alpha) per pixel
        int bytesPerPixel;
    };
    const Case cases[] = {
        {"no masks: 5-5-5", 0, {}, {0x7FFF, 0x0421}, {255, 255, 255, 8, 8, 8}, 3},
        {"no masks, top bit set", 0, {}, {0xFC00, 0x801F}, {255, 0, 0, 0, 0, 255}, 3},
        {"1-5-5-5 alpha", 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0xFFFF, 0x03E0}, {255, 255, 255, 255, 0, 255, 0, 0}, 4},
        {"1-5-5-5 alpha 0 everywhere: opaque", 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0x7C00, 0x001F},
         {255, 0, 0, 255, 0, 0, 255, 255}, 4},
        {"4-4-4-4 alpha", 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0xF0F0, 0x8F31}, {0, 255, 0, 255, 255, 51, 17, 136}, 4},
        {"4-4-4 with unused bits", 3, {0x0F00, 0x00F0, 0x000F}, {0xFF00, 0x0A5F}, {255, 0, 0, 170, 85, 255}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmpFields fields;
        fields.headerSize = c.masks.size() == 4 ? 124 : 40;
        fields.width = 2;
        fields.bitCount = 16;
        fields.compression = c.compression;
        fields.masks = c.masks;
        for (std::uint16_t pixel : c.stored) fields.rows.insert(fields.rows.end(), {std::uint8_t(pixel), std::uint8_t(pixel >> 8)});
        HeldImage image = read(fields);
        ASSERT_NE(image->pixels, nullptr);
        EXPECT_EQ(image->bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(image->bgrOrder, 0);
        EXPECT_EQ(fixture::pixelBytes(image.image), c.expected);
    }
}

// The pixel-data offset is honoured whenever it lies inside the file: rows after a gap read
// as the picture, and the same file cut short by one byte is a short file (no picture), not
// the gap's bytes shown as pixels.
TEST_F(BmpKinds, RowsAfterAGapAreFoundEvenInAShortFile) {
    const Picture colour = fixture::patternPicture(5, 4);
    BmpFields fields;
    fields.width = 5;
    fields.height = 4;
    fields.gap = 40;
    fields.rows = fixture::bmpRows(colour, 24);
    Bytes whole = fixture::bmpFile(fields);
    HeldImage full(readBmp(dir.write("gap.bmp", whole).c_str()));
    ASSERT_NE(full->pixels, nullptr);
    EXPECT_EQ(fixture::rgbaOf(full.image), colour.rgba);
    whole.pop_back();
    HeldImage cut(readBmp(dir.write("cut.bmp", whole).c_str()));
    EXPECT_EQ(cut->pixels, nullptr);
    EXPECT_STREQ(imageFailure(), "BMP cut short in its rows");
    // An offset into the rows themselves: the rows start there, and the file is short.
    fields.gap = 0;
    fields.dataOffset = 14 + 40 + 4;
    HeldImage late(read(fields));
    EXPECT_EQ(late->pixels, nullptr);
    // A run-length file after a gap takes its data from the offset too.
    BmpFields runs;
    runs.width = 2;
    runs.bitCount = 8;
    runs.compression = 1;
    runs.colorsUsed = 2;
    runs.palette = {0, 0, 0, 0, 9, 8, 7, 0};
    runs.gap = 6;
    runs.rows = {2, 1, 0, 1};
    HeldImage gapped(read(runs));
    ASSERT_NE(gapped->pixels, nullptr);
    EXPECT_EQ(fixture::pixelBytes(gapped.image), (Bytes{7, 8, 9, 7, 8, 9}));
}

}  // namespace
