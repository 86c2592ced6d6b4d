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

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kGrid = 16;                  // cells per side
constexpr int kCell = 16;                  // texels per cell side = text units per glyph square
constexpr int kSize = kGrid * kCell;       // picture side in pixels (a power of two)
constexpr int kPitch = 11;                 // text advance in units: glyph squares overlap by 5
constexpr int kPitchLeft = 3;              // where the 11-unit advance box starts in the cell
constexpr int kBaseline = 12;              // texel rows above the baseline (from the cell top)
constexpr int kRowMargin = 1;              // black texel rows kept at a glyph cell's top and bottom
constexpr int kPixelSize = 15;             // em size in pixels: capitals 11 texels high
constexpr double kCoverageGamma = 1.3;     // coverage^(1/gamma): lifts anti-aliased edges a little

const char* const kDefaultOutput = "data/font.bmp";
const char* const kDefaultFaces[2] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",  // titles, menu items, frame rate
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",       // help lines
};

// The picture as one grey byte per pixel, top row first (turned bottom-up only when written).
struct Picture {
    std::vector<std::uint8_t> grey = std::vector<std::uint8_t>(kSize * kSize, 0);

    // Brightens texel (x, y) of cell `glyph` to at least `value`; texels outside the cell are
    // dropped so that nothing spills into a neighbouring glyph.
    void light(int glyph, int x, int y, std::uint8_t value) {
        if (x < 0 || y < 0 || x >= kCell || y >= kCell) return;
        std::uint8_t& texel = grey[(glyph / kGrid * kCell + y) * kSize + glyph % kGrid * kCell + x];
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

// Cell row of the bitmap's first row. The baseline sits at kBaseline; a symbol whose ink
// would reach the top or bottom texel row is moved inward when it fits, because under linear
// filtering those rows bleed into the glyph above or below in the picture (an underscore
// would put a bar over the letter under it). Letters and digits keep the baseline.
int bitmapTop(unsigned long code, const FT_GlyphSlot slot) {
    int top = kBaseline - slot->bitmap_top, first = 0, last = 0;
    inkRows(slot->bitmap, first, last);
    if (std::isalnum(static_cast<int>(code)) || last - first + 1 > kCell - 2 * kRowMargin) return top;
    if (top + first < kRowMargin) top = kRowMargin - first;
    if (top + last > kCell - 1 - kRowMargin) top = kCell - 1 - kRowMargin - last;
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
    const int left = kPitchLeft + (kPitch - advance) / 2 + slot->bitmap_left;
    const int top = bitmapTop(code, slot);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const std::uint8_t coverage = bitmap.buffer[row * bitmap.pitch + column];
            if (coverage == 0) continue;
            const int x = left + static_cast<int>(column), y = top + static_cast<int>(row);
            if (x < 0 || x >= kCell || y < kRowMargin || y >= kCell - kRowMargin) {
                ++clipped;
                continue;
            }
            const double boosted = 255.0 * std::pow(coverage / 255.0, 1.0 / kCoverageGamma);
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
    bool ok = FT_Set_Pixel_Sizes(face, 0, kPixelSize) == 0;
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
    constexpr int kTopLeft = 114, kTopEdge = 115, kTopRight = 116, kLeftEdge = 117;
    constexpr int kRightEdge = 119, kBottomLeft = 120, kBottomEdge = 121, kBottomRight = 122;
    constexpr int kLeft = 5, kRight = 10, kTop = 4, kBottom = 10;  // line starts; lines are 2 wide
    constexpr int kReach = kPitch + 1;                             // horizontal lines end here
    fillRect(picture, kTopLeft, kLeft, kTop, kReach, kTop + 2);
    fillRect(picture, kTopLeft, kLeft, kTop, kLeft + 2, kCell);
    fillRect(picture, kTopEdge, 0, kTop, kReach, kTop + 2);
    fillRect(picture, kTopRight, 0, kTop, kRight + 2, kTop + 2);
    fillRect(picture, kTopRight, kRight, kTop, kRight + 2, kCell);
    fillRect(picture, kLeftEdge, kLeft, 0, kLeft + 2, kCell);
    fillRect(picture, kRightEdge, kRight, 0, kRight + 2, kCell);
    fillRect(picture, kBottomLeft, kLeft, 0, kLeft + 2, kBottom + 2);
    fillRect(picture, kBottomLeft, kLeft, kBottom, kReach, kBottom + 2);
    fillRect(picture, kBottomEdge, 0, kBottom, kReach, kBottom + 2);
    fillRect(picture, kBottomRight, kRight, 0, kRight + 2, kBottom + 2);
    fillRect(picture, kBottomRight, 0, kBottom, kRight + 2, kBottom + 2);
}

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes the picture as an uncompressed 24-bit BMP with the usual 14 + 40 byte headers and
// the bottom row first. Rows of 256 x 3 bytes need no padding.
bool writeBmp(const Picture& picture, const char* path) {
    constexpr std::uint32_t kHeaders = 14 + 40, kPixelBytes = kSize * kSize * 3;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    putLittleEndian(out, kHeaders + kPixelBytes, 4);  // file size
    putLittleEndian(out, 0, 4);                       // reserved
    putLittleEndian(out, kHeaders, 4);                // offset of the pixels
    putLittleEndian(out, 40, 4);                      // information header size
    putLittleEndian(out, kSize, 4);                   // width
    putLittleEndian(out, kSize, 4);                   // height, positive: bottom row first
    putLittleEndian(out, 1, 2);                       // planes
    putLittleEndian(out, 24, 2);                      // bits per pixel
    putLittleEndian(out, 0, 4);                       // no compression
    putLittleEndian(out, kPixelBytes, 4);             // image size
    putLittleEndian(out, 2835, 4);                    // 72 dpi, both directions
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);                       // colours used
    putLittleEndian(out, 0, 4);                       // important colours
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x)
            for (int channel = 0; channel < 3; ++channel) out.push_back(picture.grey[y * kSize + x]);
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 1 && argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: make_font_picture [output.bmp [set0-face.ttf set1-face.ttf]]\n");
        return 2;
    }
    const char* output = argc >= 2 ? argv[1] : kDefaultOutput;
    const char* faces[2] = {argc == 4 ? argv[2] : kDefaultFaces[0], argc == 4 ? argv[3] : kDefaultFaces[1]};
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
