#include "image/BmpReader.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>
#include <cstdio>

using fixture::Bytes;
using fixture::BmpFields;
using fixture::HeldImage;
using fixture::Picture;

namespace {

// GoogleTest constructs a new fixture object for each TEST_F, so dir is not shared between tests.
struct BmpReader : ::testing::Test {
    // Each call overwrites the same t.bmp, so a test may call it repeatedly. The path returned by
    // write is a temporary that lives until the whole expression ends, which keeps c_str() valid
    // while readBmp runs.
    HeldImage read(const BmpFields& fields) { return HeldImage(readBmp(dir.write("t.bmp", fixture::bmpFile(fields)).c_str())); }
    fixture::TempDir dir;
};

// A 4-entry palette: black, red, green, blue (stored blue, green, red, reserved).
const Bytes fourColourPalette = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};

// Covers the two shapes that keep blue, green, red order: the rows must equal the file's bytes,
// and bgrOrder 1 tells the caller that blue comes first.
TEST_F(BmpReader, TrueColourRowsWithoutPaddingComeBackAsStored) {
    // 24 bits, 4 pixels wide: 12 bytes per row, no padding.
    BmpFields fields;
    fields.width = 4;
    fields.height = 2;
    // Two rows of 12 bytes. The values run from 0 to 230, so none wraps and a misplaced byte shows
    // up.
    for (int i = 0; i < 24; ++i) fields.rows.push_back(static_cast<std::uint8_t>(i * 10));
    HeldImage image = read(fields);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 3);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bgrOrder, 1);
    EXPECT_EQ(fixture::pixelBytes(image.image), fields.rows);

    // 32 bits: alpha kept, always unpadded.
    fields.width = 3;
    // Three pixels of 4 bytes in 2 rows are again 24 bytes, so the same rows serve. The fourth
    // bytes are 30, 70 and so on up to 230; were they all 0, the reader would make the picture
    // opaque and the comparison below would fail.
    fields.bitCount = 32;
    HeldImage withAlpha = read(fields);
    ASSERT_NE(withAlpha->pixels, nullptr);
    EXPECT_EQ(withAlpha->bytesPerPixel, 4);
    EXPECT_EQ(withAlpha->bgrOrder, 1);
    EXPECT_EQ(fixture::pixelBytes(withAlpha.image), fields.rows);
}

// The counterpart of the test above: rows with padding are copied pixel by pixel, and that copy
// also swaps to red first, so bgrOrder is 0.
TEST_F(BmpReader, PaddedTrueColourRowsAreUnpaddedToRedGreenBlue) {
    // 3 pixels wide: 9 bytes of pixels and 3 of padding per row; rows stay bottom first.
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    BmpFields fields;
    fields.width = 3;
    fields.height = 2;
    fields.rows = fixture::bmpRows24(rgb, 3, 2);
    // Confirms that the fixture really padded each 9-byte row to 12. With 18 bytes the test would
    // not exercise the removal of padding.
    ASSERT_EQ(fields.rows.size(), 24u);
    HeldImage image = read(fields);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 3);
    EXPECT_EQ(image->bgrOrder, 0);
    EXPECT_EQ(fixture::pixelBytes(image.image), rgb);
}

TEST_F(BmpReader, OneBitPixelsTakeBitsMostSignificantFirst) {
    // Colours used 0: a two-entry palette. 10 pixels: 2 bytes, padded to 4.
    BmpFields fields;
    fields.bitCount = 1;
    fields.width = 10;
    fields.height = 1;
    fields.palette = {10, 20, 30, 0, 110, 120, 130, 0};
    // The first byte gives pixels 0 to 7 and the top two bits of the second give pixels 8 and 9.
    // The padding is 0xFF so that reading it as pixels would give colour 1 instead of passing
    // unnoticed.
    fields.rows = {0b10000001, 0b01000000, 0xFF, 0xFF};
    HeldImage image = read(fields);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 3);
    EXPECT_EQ(image->bgrOrder, 0);
    const int expected[10] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 1};
    for (int j = 0; j < 10; ++j) {
        const std::uint8_t* p = fixture::pixelAt(image.image, j, 0);
        // Entry 1 is stored as 110, 120, 130 in blue, green, red order, so the output pixel must
        // be 130, 120, 110.
        const int red = expected[j] ? 130 : 30;  // palette byte 2
        EXPECT_EQ(p[0], red) << "pixel " << j;
        EXPECT_EQ(p[1], expected[j] ? 120 : 20);
        EXPECT_EQ(p[2], expected[j] ? 110 : 10);
    }
}

// Three 4-bit pixels need 12 bits, so 2 bytes that are padded to 4. The low nibble of the second
// byte belongs to no pixel and must be skipped, or the next row would start in the wrong place.
TEST_F(BmpReader, FourBitRowsOfThreePixelsTakeFourBytes) {
    BmpFields fields;
    fields.bitCount = 4;
    fields.width = 3;
    fields.height = 2;
    fields.colorsUsed = 4;
    fields.palette = fourColourPalette;
    // Row 0: 1, 2, 3 (high nibble first); row 1: 3, 0, 1.
    fields.rows = {0x12, 0x30, 0xEE, 0xEE, 0x30, 0x10, 0xEE, 0xEE};
    HeldImage image = read(fields);
    ASSERT_NE(image->pixels, nullptr);
    // Indices 1, 2, 3 give red, green, blue for the bottom row, then 3, 0, 1 give blue, black,
    // red.
    const Bytes expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0};
    EXPECT_EQ(fixture::pixelBytes(image.image), expected);
}

TEST_F(BmpReader, EightBitPaletteSizes) {
    // Colours used 0 reads all 256 entries; entry 255 is reached.
    BmpFields full;
    full.bitCount = 8;
    full.width = 4;
    // Entry i has red i and nothing else, so the first byte of each output pixel is the index that
    // was looked up.
    for (int i = 0; i < 256; ++i) full.palette.insert(full.palette.end(), {0, 0, static_cast<std::uint8_t>(i), 0});
    full.rows = {0, 1, 128, 255};
    HeldImage image = read(full);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(fixture::pixelBytes(image.image), (Bytes{0, 0, 0, 1, 0, 0, 128, 0, 0, 255, 0, 0}));

    // A short palette (colours used 4): indices past its end are black, never read past it.
    BmpFields shortPalette;
    shortPalette.bitCount = 8;
    shortPalette.width = 4;
    shortPalette.colorsUsed = 4;
    shortPalette.palette = fourColourPalette;
    // Index 4 is the first one past the palette and 200 lies far beyond it. Both must come out
    // black between the valid blue of index 3 and red of index 1.
    shortPalette.rows = {3, 4, 200, 1};
    HeldImage partial = read(shortPalette);
    ASSERT_NE(partial->pixels, nullptr);
    EXPECT_EQ(fixture::pixelBytes(partial.image), (Bytes{0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0}));
}

// Both files hold the same picture in opposite row orders, so both must give the same bytes.
TEST_F(BmpReader, TopDownRowsAreReversedToBottomFirst) {
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // three rows of one pixel, bottom first
    BmpFields bottomUp;
    bottomUp.width = 1;
    bottomUp.height = 3;
    bottomUp.rows = fixture::bmpRows24(rgb, 1, 3);
    BmpFields topDown = bottomUp;
    // A negative height marks a file whose first stored row is the top one, so the rows below
    // start with 7, 8, 9. The image still reports the positive height 3.
    topDown.height = -3;
    topDown.rows = fixture::bmpRows24({7, 8, 9, 4, 5, 6, 1, 2, 3}, 1, 3);
    HeldImage a = read(bottomUp);
    HeldImage b = read(topDown);
    ASSERT_NE(a->pixels, nullptr);
    ASSERT_NE(b->pixels, nullptr);
    EXPECT_EQ(b->height, 3);
    EXPECT_EQ(fixture::pixelBytes(a.image), rgb);
    EXPECT_EQ(fixture::pixelBytes(b.image), rgb);
}

// The accepted side of the limit; BadFilesGiveNoImage checks that maxImageSide + 1 is refused.
TEST_F(BmpReader, LargestAcceptedWidth) {
    BmpFields fields;
    fields.width = maxImageSide;
    fields.rows.assign(static_cast<std::size_t>(maxImageSide) * 3, 7);
    HeldImage image = read(fields);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->width, maxImageSide);
}

// Colour masks of the bit-field layouts writers use.
const std::vector<std::uint32_t> masks565 = {0xF800, 0x07E0, 0x001F};
// Three 5-bit channels leave bit 15 unused. The add helper further down compares a case's masks
// with this list to choose 5 green bits instead of 6.
const std::vector<std::uint32_t> masks555 = {0x7C00, 0x03E0, 0x001F};
// Masks are listed red, green, blue, alpha. In a little-endian file these put the bytes in the
// order blue, green, red, alpha.
const std::vector<std::uint32_t> masksBgra = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
// The same layout with an alpha mask of 0, which declares the fourth byte unused.
const std::vector<std::uint32_t> masksBgrx = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
// Values 5- and 6-bit channels hold exactly (k * 255 / 31 and k * 255 / 63, rounded).
const Bytes fiveBitLevels = {0, 66, 132, 255};
// For example k = 16 gives 16 * 255 / 63 = 64.76, so 65. Levels that survive the trip through 5 or
// 6 bits let the tests compare for equality without a tolerance.
const Bytes sixBitLevels = {0, 65, 130, 255};

// A palette of `colours` distinct entries padded with black to `entries`.
Bytes paletteOf(int colours, int entries) {
    // Starting from zeros makes the entries after `colours` black and leaves the reserved fourth
    // byte of every entry 0.
    Bytes out(static_cast<std::size_t>(entries) * 4, 0);
    for (int i = 0; i < colours; ++i) {
        // The cast wraps for the fifth colour: i = 4 gives -40, stored as 216, and its red 290 is
        // stored as 34. The five entries that the cases below use at most stay distinct.
        out[4 * i] = static_cast<std::uint8_t>(200 - 60 * i);
        out[4 * i + 1] = static_cast<std::uint8_t>(40 * i);
        out[4 * i + 2] = static_cast<std::uint8_t>(90 + 50 * i);
    }
    return out;
}

// Works on its own copy, so one source picture can yield several variants that differ in alpha
// alone.
Picture withAlpha(Picture picture, std::uint8_t alpha) {
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = alpha;
    return picture;
}

// Files laid out as writers lay them out, with every header version, bit depth, bit-field
// layout, pixel-data offset and row order in use: each reads back as the picture it holds.
TEST_F(BmpReader, FilesAsWritersLayThemOutReadAsTheirPicture) {
    struct Case {
        std::string what;
        Picture stored;     // what the file's rows hold
        Picture expected;   // what reading must give
        BmpFields fields;
    };
    std::vector<Case> cases;
    // Rows from the picture; `fields` gives the header's shape, a palette when indexed.
    auto add = [&](const std::string& what, const Picture& stored, BmpFields fields, const Picture* expected = nullptr) {
        fields.width = stored.width;
        fields.height = stored.height;
        const bool topDown = fields.dataOffset == -2;  // marker: store the rows top row first
        if (topDown) fields.dataOffset = -1;
        Picture rowsPicture = stored;
        if (topDown) {
            for (int y = 0; y < stored.height; ++y)
                std::copy_n(fixture::pictureAt(stored, 0, stored.height - 1 - y), stored.width * 4,
                            rowsPicture.rgba.begin() + static_cast<std::ptrdiff_t>(y) * stored.width * 4);
            fields.height = -stored.height;
        }
        const int greenBits = fields.masks == masks555 ? 5 : 6;
        fields.rows = fixture::bmpRows(rowsPicture, fields.bitCount, fields.palette, greenBits);
        cases.push_back({what, stored, expected ? *expected : stored, fields});
    };
    auto shape = [](std::uint32_t headerSize, int bitCount, std::vector<std::uint32_t> masks = {}) {
        BmpFields f;
        f.headerSize = headerSize;
        f.bitCount = static_cast<std::uint16_t>(bitCount);
        f.masks = masks;
        f.compression = masks.empty() ? 0 : 3;
        return f;
    };
    const Picture colour = fixture::patternPicture(5, 4);
    for (std::uint32_t size : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
        add("24 bits, header " + std::to_string(size), colour, shape(size, 24));

    // Indexed: palettes after each header version, full or as long as colours-used says.
    auto indexed = [&](const std::string& what, std::uint32_t size, int bitCount, int colours, bool fullPalette) {
        BmpFields f = shape(size, bitCount);
        const int capacity = 1 << bitCount;
        f.palette = paletteOf(colours, fullPalette ? capacity : colours);
        f.colorsUsed = fullPalette ? 0 : static_cast<std::uint32_t>(colours);
        add(what, fixture::palettePicture(5, 4, f.palette, colours), f);
    };
    indexed("1 bit, header 124", 124, 1, 2, true);
    indexed("4 bits, core header", 12, 4, 4, true);
    indexed("8 bits, core header", 12, 8, 5, true);
    indexed("4 bits, header 56, 3 colours used", 56, 4, 3, false);
    indexed("8 bits, header 108, 4 colours used", 108, 8, 4, false);
    indexed("8 bits, header 124, full palette", 124, 8, 4, true);
    indexed("8 bits, OS/2 2.x header 64", 64, 8, 5, true);
    indexed("4 bits, OS/2 2.x header 64, 3 colours used", 64, 4, 3, false);
    indexed("4 bits, OS/2 2.x header 16", 16, 4, 3, true);

    // Palettes shorter than the bit count's whose length only the pixel-data offset tells: a
    // core header (it has no colours-used field) with as many entries as the picture uses, as
    // OS/2 writers store it, and a Windows or OS/2 2.x header whose colours-used field is 0
    // beside a short palette, whose full length would run into the rows.
    auto shortPalette = [&](const std::string& what, std::uint32_t size, int bitCount, int colours, std::size_t gap = 0) {
        BmpFields f = shape(size, bitCount);
        f.palette = paletteOf(colours, colours);
        f.gap = gap;
        add(what, fixture::palettePicture(5, 4, f.palette, colours), f);
    };
    shortPalette("8 bits, core header, 5 of 256 entries", 12, 8, 5);
    shortPalette("4 bits, core header, 3 of 16 entries", 12, 4, 3);
    shortPalette("8 bits, core header, 5 entries, rows 2 bytes after them", 12, 8, 5, 2);
    shortPalette("8 bits, header 40, 5 entries, colours used 0", 40, 8, 5);
    shortPalette("8 bits, header 64, 5 entries, colours used 0", 64, 8, 5);

    // 16-bit bit fields; the unused top bit of 5-5-5 may be set.
    add("5-6-5, header 124", fixture::levelsPicture(5, 4, fiveBitLevels, sixBitLevels), shape(124, 16, masks565));
    add("5-6-5, header 40 and masks", fixture::levelsPicture(5, 4, fiveBitLevels, sixBitLevels), shape(40, 16, masks565));
    add("5-5-5, header 56", fixture::levelsPicture(5, 4, fiveBitLevels, fiveBitLevels), shape(56, 16, masks555));
    {
        add("5-5-5 with the top bit set, header 40 and masks", fixture::levelsPicture(5, 4, fiveBitLevels, fiveBitLevels),
            shape(40, 16, masks555));
        Bytes& rows = cases.back().fields.rows;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) rows[static_cast<std::size_t>(y) * 12 + 2 * x + 1] |= 0x80;
    }

    // 32 bits: alpha where the file has it, opaque where the fourth byte is unused.
    const Picture translucent = fixture::patternPicture(5, 4, true);
    const Picture opaque = withAlpha(translucent, 255);
    const Picture unusedZero = withAlpha(translucent, 0);
    const Picture unusedJunk = withAlpha(translucent, 0x11);
    Picture oneAlpha = unusedZero;
    oneAlpha.rgba[4 * 7 + 3] = 1;  // one pixel of alpha 1 in a transparent picture
    add("32 bits with alpha, header 40", translucent, shape(40, 32));
    add("32 bits, fourth byte 0 everywhere, header 40", unusedZero, shape(40, 32), &opaque);
    add("32 bits, fourth byte 0 everywhere, header 124", unusedZero, shape(124, 32), &opaque);
    add("32 bits, one pixel of alpha 1", oneAlpha, shape(108, 32));
    add("32-bit bit fields with alpha, header 124", translucent, shape(124, 32, masksBgra));
    add("32-bit bit fields with alpha 0 everywhere", unusedZero, shape(124, 32, masksBgra), &opaque);
    add("32-bit bit fields without alpha, header 124", unusedJunk, shape(124, 32, masksBgrx), &opaque);
    add("32-bit bit fields, header 40 and three masks", unusedJunk, shape(40, 32, {0x00FF0000, 0x0000FF00, 0x000000FF}), &opaque);
    add("32-bit bit fields, header 52 (no alpha mask)", translucent, shape(52, 32, {0x00FF0000, 0x0000FF00, 0x000000FF}), &opaque);

    // Pixel-data offsets: honoured past a gap, ignored when implausible.
    BmpFields gap24 = shape(124, 24);
    gap24.gap = 22;
    add("24 bits, header 124, rows 22 bytes after the headers", colour, gap24);
    BmpFields gap8 = shape(40, 8);
    gap8.palette = paletteOf(4, 4);
    gap8.colorsUsed = 4;
    gap8.gap = 2;
    add("8 bits, header 40, rows 2 bytes after the palette", fixture::palettePicture(5, 4, gap8.palette, 4), gap8);
    BmpFields zero = shape(40, 24);
    zero.dataOffset = 0;
    add("offset 0", colour, zero);
    BmpFields inPalette = shape(40, 8);
    inPalette.palette = paletteOf(4, 4);
    inPalette.colorsUsed = 4;
    inPalette.dataOffset = 54;
    add("8 bits, offset 54 (inside the palette)", fixture::palettePicture(5, 4, inPalette.palette, 4), inPalette);
    BmpFields inHeader = shape(124, 24);
    inHeader.dataOffset = 54;
    add("header 124, offset 54 (inside the header)", colour, inHeader);
    BmpFields pastEnd = shape(40, 24);
    pastEnd.dataOffset = 0xFFFFFFF0u;
    add("offset past the end of the file", colour, pastEnd);

    // Rows stored top row first.
    BmpFields topDown24 = shape(124, 24);
    topDown24.dataOffset = -2;
    add("24 bits top-down, header 124", colour, topDown24);
    BmpFields topDown8 = shape(108, 8);
    topDown8.palette = paletteOf(4, 4);
    topDown8.colorsUsed = 4;
    topDown8.dataOffset = -2;
    add("8 bits top-down, header 108", fixture::palettePicture(5, 4, topDown8.palette, 4), topDown8);

    for (const Case& c : cases) {
        HeldImage image = read(c.fields);
        ASSERT_NE(image->pixels, nullptr) << c.what;
        EXPECT_EQ(image->width, c.expected.width) << c.what;
        EXPECT_EQ(image->height, c.expected.height) << c.what;
        EXPECT_EQ(fixture::rgbaOf(image.image), c.expected.rgba) << c.what;
        if (c.fields.bitCount == 32) {
            EXPECT_EQ(image->bytesPerPixel, 4) << c.what;
        }
    }
}

// The files ImageMagick writes with its usual options: the version 5 header it writes by
// default, the older layouts it writes on request, palettes, bit fields and alpha; palette and
// greyscale pictures run-length encoded (its default for them), and the 16-bit layouts with
// alpha on request. Each reads as its source picture.
TEST_F(BmpReader, FilesWrittenByImageMagickReadAsTheirPicture) {
    if (!fixture::haveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const Picture colour = fixture::patternPicture(5, 4);           // 20 colours: 8-bit palette
    const Picture translucent = fixture::patternPicture(5, 4, true);
    const Picture fourColours = fixture::palettePicture(5, 3, fourColourPalette, 4);
    // The number of colours decides the depth ImageMagick picks for a palette: two here for 1 bit,
    // four above for 4 bits.
    const Picture twoColours = fixture::palettePicture(7, 2, fourColourPalette, 2);
    const Picture picture565 = fixture::levelsPicture(5, 4, fiveBitLevels, sixBitLevels);
    const Picture picture555 = fixture::levelsPicture(5, 4, fiveBitLevels, fiveBitLevels);
    const Picture manyColours = fixture::patternPicture(7, 5);  // 35 colours: 8-bit palette
    Picture grey = manyColours;
    // Copies red over green and blue, leaving alpha as it is.
    for (std::size_t i = 0; i < grey.rgba.size(); i += 4) grey.rgba[i + 1] = grey.rgba[i + 2] = grey.rgba[i];
    // Runs of one colour, so that the run-length encoder writes runs as well as literals.
    Picture runs = manyColours;
    // Repeats each row's first pixel over columns 1 to 4, giving a run of five followed by the
    // row's own last two pixels.
    for (int y = 0; y < runs.height; ++y)
        for (int x = 1; x < 5; ++x)
            std::copy_n(runs.rgba.begin() + (y * runs.width) * 4, 4, runs.rgba.begin() + (y * runs.width + x) * 4);
    const Bytes fourBit = {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255};
    Picture levels4 = fixture::levelsPicture(5, 4, fourBit, fourBit);
    // Steps of 7 through 16 levels reach each level once in the first 16 pixels: pixel 1 takes
    // level 7, which is 119, and pixel 2 level 14, which is 238.
    for (std::size_t i = 0; i < levels4.rgba.size(); i += 4) levels4.rgba[i + 3] = fourBit[(i / 4 * 7) % 16];
    const Picture levels1555 = fixture::levelsPicture(5, 4, fiveBitLevels, fiveBitLevels);
    const char* const paletteArguments = "-type Palette -compress None";
    // The picture is held by reference, so the pictures must be declared before the table and
    // outlive it.
    struct Case {
        const char* what;
        const Picture& picture;
        const char* arguments;
        const char* format;
    };
    const Case cases[] = {
        {"24 bits, version 5 header", colour, "", ""},
        {"24 bits, 40-byte header", colour, "", "BMP3"},
        {"24 bits, core header", colour, "", "BMP2"},
        {"32-bit bit fields with alpha", translucent, "", ""},
        {"32 bits with alpha, 40-byte header", translucent, "-define bmp3:alpha=true", "BMP3"},
        {"8-bit palette, version 5 header", colour, paletteArguments, ""},
        {"8-bit palette, 40-byte header", colour, paletteArguments, "BMP3"},
        {"8-bit palette, core header", colour, paletteArguments, "BMP2"},
        {"4-bit palette, version 5 header", fourColours, paletteArguments, ""},
        {"4-bit palette, core header", fourColours, paletteArguments, "BMP2"},
        {"1-bit palette, version 5 header", twoColours, paletteArguments, ""},
        {"5-6-5 bit fields", picture565, "-define bmp:subtype=RGB565", ""},
        {"5-5-5 bit fields", picture555, "-define bmp:subtype=RGB555", ""},
        {"RLE8 palette, version 5 header", manyColours, "-type Palette -compress RLE", ""},
        {"RLE8 palette, 40-byte header", manyColours, "-type Palette -compress RLE", "BMP3"},
        {"RLE8 with runs", runs, "-type Palette -compress RLE", "BMP3"},
        {"RLE8 greyscale", grey, "-type Grayscale -compress RLE", ""},
        {"4-4-4-4 with alpha", levels4, "-define bmp:subtype=ARGB4444", ""},
        {"1-5-5-5, opaque", levels1555, "-alpha on -define bmp:subtype=ARGB1555", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // PAM is the source format because it carries alpha. in.pam and out.bmp are overwritten by
        // each case.
        dir.write("in.pam", fixture::pamFile(c.picture));
        ASSERT_TRUE(fixture::convert(dir, "in.pam", c.arguments, "out.bmp", c.format));
        HeldImage image(readBmp(dir.path("out.bmp").c_str()));
        ASSERT_NE(image->pixels, nullptr) << imageFailure();
        EXPECT_EQ(image->width, c.picture.width);
        EXPECT_EQ(image->height, c.picture.height);
        EXPECT_EQ(fixture::rgbaOf(image.image), c.picture.rgba);
    }
}

// The font picture re-saved by ImageMagick reads pixel for pixel as the original: its 24-bit
// forms, and the file it writes from the font saved as PNG, which is a run-length greyscale
// palette file.
TEST_F(BmpReader, FontResavedByImageMagickReadsTheSame) {
    if (!fixture::haveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string font = std::string(LUMORA_SOURCE_DIR) + "/data/font.bmp";
    HeldImage original(readBmp(font.c_str()));
    ASSERT_NE(original->pixels, nullptr);
    const Bytes expected = fixture::rgbaOf(original.image);
    // Works on a copy in the test's folder, so that convert reads and writes there and not in the
    // source tree.
    dir.write("font.bmp", [&] {
        std::FILE* in = std::fopen(font.c_str(), "rb");
        Bytes bytes;
        // c is an int so that a byte of 255 is not mistaken for EOF. If the file cannot be opened
        // the loop does not run and the copy is empty.
        for (int c; in && (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
        if (in) std::fclose(in);
        return bytes;
    }());
    // Has to come before the loop, since the last case converts from this PNG.
    ASSERT_TRUE(fixture::convert(dir, "font.bmp", "", "font.png"));
    struct Case {
        const char* source;
        const char* arguments;
        const char* format;
        bool runLength;  // ImageMagick is expected to write it run-length encoded
    };
    // From the BMP its 24-bit forms only: ImageMagick turns this grey picture into a palette of
    // 64 greys, which is no longer the same picture.
    const Case cases[] = {
        {"font.bmp", "", "", false},
        {"font.bmp", "", "BMP3", false},
        {"font.bmp", "", "BMP2", false},
        {"font.png", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.format + " " + c.arguments);
        ASSERT_TRUE(fixture::convert(dir, c.source, c.arguments, "resaved.bmp", c.format));
        // Makes sure the case still tests run-length decoding: if ImageMagick wrote plain rows,
        // the comparison below would pass without touching it.
        if (c.runLength) {
            std::FILE* file = std::fopen(dir.path("resaved.bmp").c_str(), "rb");
            ASSERT_NE(file, nullptr);
            std::uint8_t header[34];
            const std::size_t got = std::fread(header, 1, sizeof header, file);
            std::fclose(file);
            ASSERT_EQ(got, sizeof header);
            // The compression field starts 16 bytes into the information header, so at 14 + 16 =
            // 30 in the file. Its low byte comes first, and 1 means 8-bit run-length encoding.
            EXPECT_EQ(header[30], 1) << "ImageMagick no longer writes this picture run-length encoded";
        }
        HeldImage image(readBmp(dir.path("resaved.bmp").c_str()));
        ASSERT_NE(image->pixels, nullptr) << imageFailure();
        EXPECT_EQ(image->width, original->width);
        EXPECT_EQ(image->height, original->height);
        EXPECT_TRUE(fixture::rgbaOf(image.image) == expected);
    }
}

// A 40-byte-header file whose offset says 54 or 0 reads as the bytes that follow the palette,
// exactly as before offsets were consulted.
TEST_F(BmpReader, CarelessOffsetsInOldFilesChangeNothing) {
    BmpFields fields;
    fields.bitCount = 8;
    fields.width = 4;
    fields.colorsUsed = 4;
    fields.palette = fourColourPalette;
    // Blue, green, red, black. If offset 54 were followed, the row would be the palette's first
    // four bytes, all 0, and the picture would come out black.
    fields.rows = {3, 2, 1, 0};
    const Bytes expected = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    for (std::int64_t offset : {std::int64_t(54), std::int64_t(0)}) {
        fields.dataOffset = offset;
        HeldImage image = read(fields);
        ASSERT_NE(image->pixels, nullptr) << offset;
        EXPECT_EQ(fixture::pixelBytes(image.image), expected) << offset;
    }
}

// Each damaged or unsupported file gives no image.
TEST_F(BmpReader, BadFilesGiveNoImage) {
    auto valid = [] {
        BmpFields fields;
        fields.width = 4;
        fields.height = 2;
        fields.rows.assign(24, 9);
        return fields;
    };
    struct Case {
        std::string what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    auto add = [&](const std::string& what, auto change) {
        BmpFields fields = valid();
        change(fields);
        cases.push_back({what, fixture::bmpFile(fields)});
    };
    add("run-length 8 at 24 bits", [](BmpFields& f) { f.compression = 1; });
    add("run-length 4 at 24 bits", [](BmpFields& f) { f.compression = 2; });
    add("run-length 4 at 8 bits", [](BmpFields& f) { f.compression = 2; f.bitCount = 8; f.palette.assign(1024, 0); });
    add("run-length 8 top-down", [](BmpFields& f) { f.compression = 1; f.bitCount = 8; f.height = -2; f.palette.assign(1024, 0); });
    add("bit fields", [](BmpFields& f) { f.compression = 3; });
    add("compression 4 (a JPEG inside)", [](BmpFields& f) { f.compression = 4; });
    add("2 bits", [](BmpFields& f) { f.bitCount = 2; });
    add("0 bits", [](BmpFields& f) { f.bitCount = 0; });
    add("width 0", [](BmpFields& f) { f.width = 0; });
    add("negative width", [](BmpFields& f) { f.width = -4; });
    add("height 0", [](BmpFields& f) { f.height = 0; });
    add("height INT32_MIN", [](BmpFields& f) { f.height = INT32_MIN; });
    add("width above the limit", [](BmpFields& f) { f.width = maxImageSide + 1; });
    add("height above the limit", [](BmpFields& f) { f.height = maxImageSide + 1; });
    add("top-down height above the limit", [](BmpFields& f) { f.height = -(maxImageSide + 1); });
    add("rows beyond the file", [](BmpFields& f) { f.width = f.height = maxImageSide; });
    add("last row one byte short", [](BmpFields& f) { f.rows.pop_back(); });
    add("more colours than 1 bit holds", [](BmpFields& f) {
        f.bitCount = 1;
        f.colorsUsed = 3;
        f.palette.assign(12, 0);
    });
    add("more colours than 8 bits hold", [](BmpFields& f) {
        f.bitCount = 8;
        f.colorsUsed = 257;
        f.palette.assign(257 * 4, 0);
    });
    add("palette cut short", [](BmpFields& f) {
        f.bitCount = 8;
        f.colorsUsed = 16;
        f.palette.assign(15 * 4, 0);
        f.rows.clear();
    });
    for (std::uint32_t size : {0u, 15u, 17u, 39u, 41u, 63u, 65u, 125u, 4096u})
        add("header size " + std::to_string(size), [size](BmpFields& f) { f.headerSize = size; });
    add("core header, 32 bits", [](BmpFields& f) { f.headerSize = 12; f.bitCount = 32; });
    add("core header, 16 bits", [](BmpFields& f) { f.headerSize = 12; f.bitCount = 16; });
    add("OS/2 2.x header, compression 3 (Huffman coding)", [](BmpFields& f) {
        f.headerSize = 64;
        f.bitCount = 1;
        f.compression = 3;
        f.palette.assign(8, 0);
    });
    add("OS/2 2.x header, compression 4 (24-bit run-length)", [](BmpFields& f) { f.headerSize = 64; f.compression = 4; });
    add("alpha bit fields (compression 6)", [](BmpFields& f) {
        f.headerSize = 124;
        f.bitCount = 32;
        f.compression = 6;
        f.masks = masksBgra;
    });
    auto bitFields = [&](const std::string& what, std::uint32_t size, int bitCount, std::vector<std::uint32_t> masks) {
        add(what, [=](BmpFields& f) {
            f.headerSize = size;
            f.bitCount = static_cast<std::uint16_t>(bitCount);
            f.compression = 3;
            f.masks = masks;
        });
    };
    bitFields("32-bit bit fields in red-green-blue-alpha order", 124, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000});
    bitFields("32-bit bit fields with alpha in the low byte", 124, 32, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF});
    bitFields("32-bit bit fields of 10 bits a channel", 124, 32, {0x3FF00000, 0x000FFC00, 0x000003FF, 0});
    bitFields("16-bit bit fields of overlapping masks", 124, 16, {0x7C00, 0x07E0, 0x001F, 0});
    bitFields("16-bit bit fields of a broken mask", 124, 16, {0x7C00, 0x03E0, 0x0015, 0});
    bitFields("16-bit bit fields of a 9-bit channel", 124, 16, {0xFF80, 0x0060, 0x001F, 0});
    bitFields("24-bit bit fields", 124, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0});
    bitFields("8-bit bit fields", 124, 8, {0xE0, 0x1C, 0x03, 0});
    bitFields("bit fields with no masks", 124, 32, {});
    Bytes cutMasks = fixture::bmpFile([] {
        BmpFields f;
        f.bitCount = 32;
        f.compression = 3;
        f.masks = {0x00FF0000, 0x0000FF00};
        return f;
    }());
    cases.push_back({"masks after a 40-byte header cut short", cutMasks});
    Bytes cutV5 = fixture::bmpFile([] {
        BmpFields f;
        f.headerSize = 124;
        return f;
    }());
    cases.push_back({"header 124 cut short", Bytes(cutV5.begin(), cutV5.begin() + 100)});
    Bytes notBm = fixture::bmpFile(valid());
    notBm[0] = 'M';
    notBm[1] = 'B';
    cases.push_back({"not BM", notBm});
    Bytes whole = fixture::bmpFile(valid());
    cases.push_back({"file header cut", Bytes(whole.begin(), whole.begin() + 10)});
    cases.push_back({"information header cut", Bytes(whole.begin(), whole.begin() + 50)});
    cases.push_back({"empty", Bytes()});

    for (const Case& c : cases) {
        HeldImage image(readBmp(dir.write("bad.bmp", c.bytes).c_str()));
        EXPECT_EQ(image->pixels, nullptr) << c.what;
    }
    EXPECT_EQ(readBmp(dir.path("missing.bmp").c_str()).pixels, nullptr);
}

// Checks the contract of the stream version: it reads from the current position, stops right after
// the last row and leaves closing to the caller.
TEST(BmpReaderStream, ReadsFromMemoryAndLeavesStreamOpen) {
    BmpFields fields;
    fields.width = 4;
    fields.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bytes bytes = fixture::bmpFile(fields);
    bytes.push_back(0x5A);  // one byte after the pixel data
    // fmemopen works directly on the vector's memory, so bytes must not be resized or destroyed
    // while the stream is open.
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(stream, nullptr);
    HeldImage image(readBmpStream(stream));
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(fixture::pixelBytes(image.image), fields.rows);
    // Getting the extra byte shows both that the stream is still open and that the reader consumed
    // nothing past the pixels.
    EXPECT_EQ(std::fgetc(stream), 0x5A);
    std::fclose(stream);
}

}  // namespace
