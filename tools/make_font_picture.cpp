// make_font_picture: renders the font picture data/font.bmp that BitmapFont cuts into 256
// glyph cells. A 16 x 16 grid of 16 x 16-texel cells; glyph i sits in column i % 16, row i / 16
// (row 0 at the top). Glyphs 0-95 are ASCII 32-127 from the first face (text set 0), glyphs
// 128-223 the same characters from the second face (set 1), glyphs 114-122 the menu frame
// pieces, drawn as lines rather than taken from a font. Everything else stays black.
// Output: 256 x 256, 24 bits per pixel, uncompressed, bottom row first, grey on black.
// Usage: make_font_picture [output.bmp [set0-face.ttf set1-face.ttf]]
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include "writers/PictureWriters.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int cellsPerSide = 16;                      // cells per side
constexpr int cellSide = 16;                          // texels per cell side = text units per glyph square
constexpr int pictureSide = cellsPerSide * cellSide;  // picture side in pixels (a power of two)
constexpr int textPitch = 11;                         // text advance in units: glyph squares overlap by 5
constexpr int pitchLeft = 3;                          // where the 11-unit advance box starts in the cell
constexpr int baselineRow = 12;                       // texel rows above the baseline (from the cell top)
constexpr int rowMargin = 1;                          // black texel rows kept at a glyph cell's top and bottom
constexpr int pixelSize = 15;                         // em size in pixels: capitals 11 texels high
constexpr double coverageGamma = 1.3;                 // coverage^(1/gamma): lifts anti-aliased edges a little

const char* const defaultOutput = "data/font.bmp";
const char* const defaultFaces[2] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",  // titles, menu items, frame rate
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",       // help lines
};

// The picture as one grey byte per pixel, top row first (turned bottom-up only when written).
struct Picture {
    std::vector<std::uint8_t> grey = std::vector<std::uint8_t>(pictureSide * pictureSide, 0);

    // Brightens texel (x, y) of cell `glyph` to at least `value`; texels outside the cell are
    // dropped so that nothing spills into a neighbouring glyph.
    void light(int glyph, int x, int y, std::uint8_t value) {
        if (x < 0 || y < 0 || x >= cellSide || y >= cellSide) return;
        const int row = glyph / cellsPerSide * cellSide + y, column = glyph % cellsPerSide * cellSide + x;
        std::uint8_t& texel = grey[row * pictureSide + column];
        if (value > texel) texel = value;
    }
};

// Rows [first, last] of the bitmap that hold any ink; first > last for a blank bitmap.
void inkRows(const FT_Bitmap& bitmap, int& first, int& last) {
    first = static_cast<int>(bitmap.rows);
    last = -1;
    for (int row = 0; row < static_cast<int>(bitmap.rows); ++row)
        for (unsigned column = 0; column < bitmap.width; ++column)
            if (bitmap.buffer[row * bitmap.pitch + column] != 0) {
                if (row < first) first = row;
                last = row;
            }
}

// Cell row of the bitmap's first row. The baseline sits at baselineRow; a symbol whose ink
// would reach the top or bottom texel row is moved inward when it fits, because under linear
// filtering those rows bleed into the glyph above or below in the picture (an underscore
// would put a bar over the letter under it). Letters and digits keep the baseline.
int bitmapTop(unsigned long code, const FT_GlyphSlot slot) {
    int top = baselineRow - slot->bitmap_top, first = 0, last = 0;
    inkRows(slot->bitmap, first, last);
    if (std::isalnum(static_cast<int>(code)) || last - first + 1 > cellSide - 2 * rowMargin) return top;
    if (top + first < rowMargin) top = rowMargin - first;
    if (top + last > cellSide - 1 - rowMargin) top = cellSide - 1 - rowMargin - last;
    return top;
}

// Copies the rendered bitmap of one character into its cell, the advance box centred in the
// cell's 11-unit pitch. Ink left in the margin rows is dropped and counted in `clipped`.
// False when FreeType cannot render the character.
bool drawCharacter(FT_Face face, unsigned long code, int glyph, Picture& picture, int& clipped) {
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const int left = pitchLeft + (textPitch - advance) / 2 + slot->bitmap_left;
    const int top = bitmapTop(code, slot);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const std::uint8_t coverage = bitmap.buffer[row * bitmap.pitch + column];
            if (coverage == 0) continue;
            const int x = left + static_cast<int>(column), y = top + static_cast<int>(row);
            if (x < 0 || x >= cellSide || y < rowMargin || y >= cellSide - rowMargin) {
                ++clipped;
                continue;
            }
            const double boosted = 255.0 * std::pow(coverage / 255.0, 1.0 / coverageGamma);
            picture.light(glyph, x, y, static_cast<std::uint8_t>(std::lround(boosted)));
        }
    }
    return true;
}

// Renders ASCII 33-126 of one face into glyphs first .. first + 95 (32 is the blank, 127 DEL
// has no picture). False when the face cannot be opened or a character fails.
bool drawFace(FT_Library library, const char* path, int first, Picture& picture) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0) {
        std::fprintf(stderr, "make_font_picture: cannot open font %s\n", path);
        return false;
    }
    bool ok = FT_Set_Pixel_Sizes(face, 0, pixelSize) == 0;
    int clipped = 0;
    for (unsigned long code = 33; ok && code < 127; ++code) {
        ok = drawCharacter(face, code, first + static_cast<int>(code) - 32, picture, clipped);
        if (!ok) std::fprintf(stderr, "make_font_picture: %s cannot render %lu\n", path, code);
    }
    if (clipped > 0) std::fprintf(stderr, "make_font_picture: %s: %d ink texels in the margin rows dropped\n", path, clipped);
    FT_Done_Face(face);
    return ok;
}

// Lights the rectangle [x0, x1) x [y0, y1) of a cell fully.
void fillRect(Picture& picture, int glyph, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) picture.light(glyph, x, y, 255);
}

// The nine menu frame pieces, glyphs 114-122: corners and edges around a centre (118) that no
// text draws and that stays black. The lines are two units wide and lie on the edges of the
// menu's darkened panel, which crosses the frame cells at x 6 (left column), x 11 (right
// column), y 5 (top row) and y 11 (bottom row) counted from the cell's top-left. Rows of frame
// cells touch without overlap, so vertical lines run the full cell height; columns step by 11
// units, so horizontal lines run to x 12, one texel past the next cell's start, which keeps
// the join solid under linear filtering.
void drawFrame(Picture& picture) {
    constexpr int topLeft = 114, topEdge = 115, topRight = 116, leftEdge = 117;
    constexpr int rightEdge = 119, bottomLeft = 120, bottomEdge = 121, bottomRight = 122;
    constexpr int frameLeft = 5, frameRight = 10, frameTop = 4, frameBottom = 10;  // line starts; lines are 2 wide
    constexpr int lineEnd = textPitch + 1;                                         // horizontal lines end here
    fillRect(picture, topLeft, frameLeft, frameTop, lineEnd, frameTop + 2);
    fillRect(picture, topLeft, frameLeft, frameTop, frameLeft + 2, cellSide);
    fillRect(picture, topEdge, 0, frameTop, lineEnd, frameTop + 2);
    fillRect(picture, topRight, 0, frameTop, frameRight + 2, frameTop + 2);
    fillRect(picture, topRight, frameRight, frameTop, frameRight + 2, cellSide);
    fillRect(picture, leftEdge, frameLeft, 0, frameLeft + 2, cellSide);
    fillRect(picture, rightEdge, frameRight, 0, frameRight + 2, cellSide);
    fillRect(picture, bottomLeft, frameLeft, 0, frameLeft + 2, frameBottom + 2);
    fillRect(picture, bottomLeft, frameLeft, frameBottom, lineEnd, frameBottom + 2);
    fillRect(picture, bottomEdge, 0, frameBottom, lineEnd, frameBottom + 2);
    fillRect(picture, bottomRight, frameRight, 0, frameRight + 2, frameBottom + 2);
    fillRect(picture, bottomRight, 0, frameBottom, frameRight + 2, frameBottom + 2);
}

// Writes the picture as an uncompressed 24-bit BMP with the usual 14 + 40 byte headers and
// the bottom row first. Rows of 256 x 3 bytes need no padding.
bool writeBmp(const Picture& picture, const char* path) {
    writers::BmpFields fields;
    fields.width = pictureSide;
    fields.height = pictureSide;
    for (int y = pictureSide - 1; y >= 0; --y)
        for (int x = 0; x < pictureSide; ++x)
            fields.rows.insert(fields.rows.end(), 3, picture.grey[y * pictureSide + x]);
    return writers::writeFile(path, writers::bmpFile(fields));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 1 && argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: make_font_picture [output.bmp [set0-face.ttf set1-face.ttf]]\n");
        return 2;
    }
    const char* output = argc >= 2 ? argv[1] : defaultOutput;
    const char* faces[2] = {argc == 4 ? argv[2] : defaultFaces[0], argc == 4 ? argv[3] : defaultFaces[1]};
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "make_font_picture: FreeType does not start\n");
        return 1;
    }
    // The classic TrueType interpreter applies the faces' own hints in both directions, which
    // snaps vertical stems to whole texels too: at 15 pixels that is much crisper than the
    // default interpreter, which hints only vertically.
    FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(library, "truetype", "interpreter-version", &interpreter);
    Picture picture;
    const bool drawn = drawFace(library, faces[0], 0, picture) && drawFace(library, faces[1], 128, picture);
    FT_Done_FreeType(library);
    if (!drawn) return 1;
    drawFrame(picture);
    if (!writeBmp(picture, output)) {
        std::fprintf(stderr, "make_font_picture: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
