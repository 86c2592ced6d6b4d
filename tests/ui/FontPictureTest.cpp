// The committed font picture data/font.bmp: a file the BMP reader and texture upload take as
// is (24 bits, 256 x 256, bottom row first), glyphs in the cells BitmapFont cuts, and frame
// pieces that close into one unbroken outline along the menu panel's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int pictureSide = 256, cellSide = 16, headerBytes = 54;

std::vector<std::uint8_t> readFontFile() {
    std::ifstream file(LUMORA_SOURCE_DIR "/data/font.bmp", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::uint32_t little(const std::vector<std::uint8_t>& bytes, int at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
    return value;
}

// Grey value of texel (x, y) of glyph cell `glyph`, y counted from the cell's top; the file
// stores the picture's bottom row first.
int texel(const std::vector<std::uint8_t>& bmp, int glyph, int x, int y) {
    const int pictureX = glyph % 16 * cellSide + x, pictureY = glyph / 16 * cellSide + y;
    return bmp[headerBytes + ((pictureSide - 1 - pictureY) * pictureSide + pictureX) * 3];
}

int ink(const std::vector<std::uint8_t>& bmp, int glyph, int y0 = 0, int y1 = cellSide) {
    int sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < cellSide; ++x) sum += texel(bmp, glyph, x, y);
    return sum;
}

class FontPicture : public ::testing::Test {
protected:
    void SetUp() override {
        bmp = readFontFile();
        ASSERT_EQ(bmp.size(), std::size_t(headerBytes + pictureSide * pictureSide * 3));
    }
    std::vector<std::uint8_t> bmp;
};

// The reader takes pixels right after the 54 header bytes and keeps 24-bit rows as stored;
// a power-of-two size goes to the texture without resampling, which would blur the glyphs.
TEST_F(FontPicture, HeaderIsAnUncompressed24BitBottomUpBmp) {
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(little(bmp, 2, 4), bmp.size());
    EXPECT_EQ(little(bmp, 10, 4), 54u);   // pixel offset
    EXPECT_EQ(little(bmp, 14, 4), 40u);   // information header size
    EXPECT_EQ(little(bmp, 18, 4), 256u);  // width
    EXPECT_EQ(little(bmp, 22, 4), 256u);  // height, positive: bottom row first
    EXPECT_EQ(little(bmp, 28, 2), 24u);   // bits per pixel
    EXPECT_EQ(little(bmp, 30, 4), 0u);    // no compression
    for (int i = 0; i < pictureSide * pictureSide; ++i) {  // grey: every colour channel alike
        const int at = headerBytes + i * 3;
        ASSERT_TRUE(bmp[at] == bmp[at + 1] && bmp[at] == bmp[at + 2]) << "pixel " << i;
    }
}

// Glyph = character - 32 in set 0 and character + 96 in set 1; the blank, DEL, the unused
// codes of set 1, the frame's centre and rows 14-15 stay black.
TEST_F(FontPicture, EveryPrintableCharacterHasInkAndUnusedCellsAreBlack) {
    for (int glyph = 0; glyph < 256; ++glyph) {
        const bool printable = (glyph >= 1 && glyph <= 94) || (glyph >= 129 && glyph <= 222);
        const bool framePiece = glyph >= 114 && glyph <= 122 && glyph != 118;
        if (printable || framePiece)
            EXPECT_GT(ink(bmp, glyph), 0) << "glyph " << glyph;
        else
            EXPECT_EQ(ink(bmp, glyph), 0) << "glyph " << glyph;
    }
    int differences = 0;  // the two sets come from two faces
    for (int y = 0; y < cellSide; ++y)
        for (int x = 0; x < cellSide; ++x) differences += texel(bmp, 'A' - 32, x, y) != texel(bmp, 'A' + 96, x, y);
    EXPECT_GT(differences, 10);
}

// Row order: the underscore lies low and the caret high in their cells (a picture stored top
// row first would swap them). The top and bottom texel rows of a glyph stay black, since
// linear filtering mixes them into the glyph above or below; only the frame's vertical lines,
// which must meet the next row's piece, reach them.
TEST_F(FontPicture, GlyphsStandUprightAndKeepTheirEdgeRowsBlack) {
    for (int set : {-32, 96}) {
        EXPECT_EQ(ink(bmp, '_' + set, 0, 8), 0) << "set " << set;
        EXPECT_EQ(ink(bmp, '^' + set, 8, 16), 0) << "set " << set;
        EXPECT_GT(ink(bmp, 'g' + set, 12, 16), 0) << "descender of g, set " << set;
    }
    for (int glyph = 0; glyph < 256; ++glyph) {
        if (glyph >= 114 && glyph <= 122) continue;
        EXPECT_EQ(ink(bmp, glyph, 0, 1) + ink(bmp, glyph, 15, 16), 0) << "glyph " << glyph;
    }
}

// Draws the frame the way the menu does, at one texel per text unit: columns 11 units apart
// with 16-unit squares, rows 16 apart, and checks the lit texels form exactly the two-unit
// outline centred on the panel's edges (x 11 * textColumn - 5 to 11 * rightColumn + 11, y 11
// units outside the first and last rows), closed at the corners and without gaps.
TEST_F(FontPicture, FramePiecesJoinIntoAnOutlineOnThePanelEdges) {
    const int textColumn = 2, rightColumn = 6, topRow = 2, rows = 3;
    const int width = 11 * (rightColumn + 2), height = 16 * (topRow + rows + 2);
    std::vector<int> canvas(width * height, 0);
    auto place = [&](int glyph, int column, int row) {
        for (int y = 0; y < cellSide; ++y)
            for (int x = 0; x < cellSide; ++x) {
                int& pixel = canvas[(16 * row + y) * width + 11 * column + x];
                pixel = std::max(pixel, texel(bmp, glyph, x, y));
            }
    };
    for (int column = textColumn; column < rightColumn; ++column) {
        place(115, column, topRow - 1);
        place(121, column, topRow + rows);
    }
    for (int row = topRow; row < topRow + rows; ++row) {
        place(117, textColumn - 1, row);
        place(119, rightColumn, row);
    }
    place(114, textColumn - 1, topRow - 1);
    place(116, rightColumn, topRow - 1);
    place(120, textColumn - 1, topRow + rows);
    place(122, rightColumn, topRow + rows);

    // Panel edges in canvas units, y counted downwards from the canvas top.
    const int left = 11 * textColumn - 5, right = 11 * rightColumn + 11;
    const int top = 16 * topRow - 11, bottom = 16 * (topRow + rows) + 11;
    auto onOutline = [&](int x, int y) {
        const bool withinX = x >= left - 1 && x < right + 1, withinY = y >= top - 1 && y < bottom + 1;
        const bool nearVertical = (x >= left - 1 && x < left + 1) || (x >= right - 1 && x < right + 1);
        const bool nearHorizontal = (y >= top - 1 && y < top + 1) || (y >= bottom - 1 && y < bottom + 1);
        return (nearVertical && withinY) || (nearHorizontal && withinX);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(canvas[y * width + x], onOutline(x, y) ? 255 : 0) << "at x " << x << ", y " << y;
}

}  // namespace
