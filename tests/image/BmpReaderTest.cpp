#include "image/BmpReader.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

using fixture::Bytes;
using fixture::BmpFields;
using fixture::HeldImage;

namespace {

struct BmpReader : ::testing::Test {
    HeldImage read(const BmpFields& fields) { return HeldImage(readBmp(dir.write("t.bmp", fixture::bmpFile(fields)).c_str())); }
    fixture::TempDir dir;
};

// A 4-entry palette: black, red, green, blue (stored blue, green, red, reserved).
const Bytes FourColours = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};

TEST_F(BmpReader, TrueColourRowsWithoutPaddingComeBackAsStored) {
    // 24 bits, 4 pixels wide: 12 bytes per row, no padding.
    BmpFields fields;
    fields.width = 4;
    fields.height = 2;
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
    fields.bitCount = 32;
    HeldImage withAlpha = read(fields);
    ASSERT_NE(withAlpha->pixels, nullptr);
    EXPECT_EQ(withAlpha->bytesPerPixel, 4);
    EXPECT_EQ(withAlpha->bgrOrder, 1);
    EXPECT_EQ(fixture::pixelBytes(withAlpha.image), fields.rows);
}

TEST_F(BmpReader, PaddedTrueColourRowsAreUnpaddedToRedGreenBlue) {
    // 3 pixels wide: 9 bytes of pixels and 3 of padding per row; rows stay bottom first.
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    BmpFields fields;
    fields.width = 3;
    fields.height = 2;
    fields.rows = fixture::bmpRows24(rgb, 3, 2);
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
    fields.rows = {0b10000001, 0b01000000, 0xFF, 0xFF};
    HeldImage image = read(fields);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 3);
    EXPECT_EQ(image->bgrOrder, 0);
    const int expected[10] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 1};
    for (int j = 0; j < 10; ++j) {
        const std::uint8_t* p = fixture::pixelAt(image.image, j, 0);
        const int red = expected[j] ? 130 : 30;  // palette byte 2
        EXPECT_EQ(p[0], red) << "pixel " << j;
        EXPECT_EQ(p[1], expected[j] ? 120 : 20);
        EXPECT_EQ(p[2], expected[j] ? 110 : 10);
    }
}

TEST_F(BmpReader, FourBitRowsOfThreePixelsTakeFourBytes) {
    BmpFields fields;
    fields.bitCount = 4;
    fields.width = 3;
    fields.height = 2;
    fields.colorsUsed = 4;
    fields.palette = FourColours;
    // Row 0: 1, 2, 3 (high nibble first); row 1: 3, 0, 1.
    fields.rows = {0x12, 0x30, 0xEE, 0xEE, 0x30, 0x10, 0xEE, 0xEE};
    HeldImage image = read(fields);
    ASSERT_NE(image->pixels, nullptr);
    const Bytes expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0};
    EXPECT_EQ(fixture::pixelBytes(image.image), expected);
}

TEST_F(BmpReader, EightBitPaletteSizes) {
    // Colours used 0 reads all 256 entries; entry 255 is reached.
    BmpFields full;
    full.bitCount = 8;
    full.width = 4;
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
    shortPalette.palette = FourColours;
    shortPalette.rows = {3, 4, 200, 1};
    HeldImage partial = read(shortPalette);
    ASSERT_NE(partial->pixels, nullptr);
    EXPECT_EQ(fixture::pixelBytes(partial.image), (Bytes{0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0}));
}

TEST_F(BmpReader, TopDownRowsAreReversedToBottomFirst) {
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // three rows of one pixel, bottom first
    BmpFields bottomUp;
    bottomUp.width = 1;
    bottomUp.height = 3;
    bottomUp.rows = fixture::bmpRows24(rgb, 1, 3);
    BmpFields topDown = bottomUp;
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

TEST_F(BmpReader, LargestAcceptedWidth) {
    BmpFields fields;
    fields.width = maxImageSide;
    fields.rows.assign(static_cast<std::size_t>(maxImageSide) * 3, 7);
    HeldImage image = read(fields);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->width, maxImageSide);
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
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change) {
        BmpFields fields = valid();
        change(fields);
        cases.push_back({what, fixture::bmpFile(fields)});
    };
    add("run-length 8", [](BmpFields& f) { f.compression = 1; });
    add("run-length 4", [](BmpFields& f) { f.compression = 2; });
    add("bit fields", [](BmpFields& f) { f.compression = 3; });
    add("16 bits", [](BmpFields& f) { f.bitCount = 16; });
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

TEST(BmpReaderStream, ReadsFromMemoryAndLeavesStreamOpen) {
    BmpFields fields;
    fields.width = 4;
    fields.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bytes bytes = fixture::bmpFile(fields);
    bytes.push_back(0x5A);  // one byte after the pixel data
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(stream, nullptr);
    HeldImage image(readBmpStream(stream));
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(fixture::pixelBytes(image.image), fields.rows);
    EXPECT_EQ(std::fgetc(stream), 0x5A);
    std::fclose(stream);
}

}  // namespace
