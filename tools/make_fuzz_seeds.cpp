// Writes the seed corpora of the fuzz harnesses (tests/fuzz): small valid files of every kind
// the readers accept, plus a few they refuse on purpose, and settings files.
// Usage: make_fuzz_seeds <folder>; makes <folder>/{bmp,tga,jpeg,image_file,texture,settings,
// environment,font,exif}.
// Uses the picture writers of writers/PictureWriters.h; knows nothing of the readers themselves.

#include "writers/PictureWriters.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using writers::Bytes;

// A pattern byte for pixel (x, y), channel c: different along rows, columns and channels.
std::uint8_t pattern(int x, int y, int c) { return static_cast<std::uint8_t>(x * 37 + y * 91 + c * 53); }

using writers::writeFile;

// ---- BMP ----

// The shape of a BMP: its header version (12 is the OS/2 core header), bit-field masks
// (after a 40-byte header, inside the longer ones), bytes between palette and rows, and a
// pixel-data offset other than where the rows are (-1: where they are).
struct BmpLayout {
    unsigned headerSize = 40;
    std::vector<std::uint32_t> masks;
    unsigned gap = 0;
    long long dataOffset = -1;
};

// Headers, palette and padded rows of a BMP; `colorsUsed` 0 means a full palette.
Bytes bmp(int width, int height, int bitCount, unsigned colorsUsed, const BmpLayout& layout = BmpLayout()) {
    const unsigned entries = bitCount <= 8 ? (colorsUsed ? colorsUsed : 1u << bitCount) : 0;
    const int rows = height < 0 ? -height : height;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    writers::BmpFields fields;
    fields.width = width;
    fields.height = height;
    fields.bitCount = static_cast<std::uint16_t>(bitCount);
    fields.compression = layout.masks.empty() ? 0 : 3;  // none, or bit fields
    fields.colorsUsed = colorsUsed;
    for (unsigned i = 0; i < entries; ++i) {
        for (int c = 0; c < 3; ++c) fields.palette.push_back(pattern(static_cast<int>(i), 0, c));
        fields.palette.push_back(0);
    }
    for (int y = 0; y < rows; ++y) {
        for (std::size_t b = 0; b < rowBytes; ++b) fields.rows.push_back(pattern(static_cast<int>(b), y, 0));
    }
    fields.headerSize = layout.headerSize;
    fields.masks = layout.masks;
    fields.gap = layout.gap;
    fields.dataOffset = layout.dataOffset;
    fields.colourSpace = 0;
    return writers::bmpFile(fields);
}

BmpLayout header(unsigned size, std::vector<std::uint32_t> masks = {}, unsigned gap = 0) {
    BmpLayout layout;
    layout.headerSize = size;
    layout.masks = std::move(masks);
    layout.gap = gap;
    return layout;
}

// A 32-bit BMP whose fourth byte is 0 in every pixel (and so is read as opaque).
Bytes bmpUnusedAlpha(int width, int height) {
    Bytes out = bmp(width, height, 32, 0);
    for (std::size_t i = 54 + 3; i < out.size(); i += 4) out[i] = 0;
    return out;
}

// A run-length BMP (RLE8 at 8 bits, RLE4 at 4) of a 16-entry palette and the given data.
Bytes bmpRunLength(int width, int height, int bitCount, const Bytes& data) {
    writers::BmpFields fields;
    fields.width = width;
    fields.height = height;
    fields.bitCount = static_cast<std::uint16_t>(bitCount);
    fields.compression = bitCount == 8 ? 1 : 2;
    fields.colorsUsed = 16;
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) fields.palette.push_back(pattern(i, 1, c));
        fields.palette.push_back(0);
    }
    fields.rows = data;
    fields.colourSpace = 0;
    return writers::bmpFile(fields);
}

// An 8-bit BMP whose palette holds `entries` entries while its colours-used field says 0 (a
// full palette): only the pixel-data offset tells where the palette ends.
Bytes bmpShortPalette(int width, int height, unsigned headerSize, int entries) {
    writers::BmpFields fields;
    fields.width = width;
    fields.height = height;
    fields.bitCount = 8;
    fields.headerSize = headerSize;
    for (int i = 0; i < entries; ++i) {
        for (int c = 0; c < 3; ++c) fields.palette.push_back(pattern(i, 2, c));
        fields.palette.push_back(0);
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    for (int y = 0; y < height; ++y)
        for (std::size_t b = 0; b < rowBytes; ++b) fields.rows.push_back(static_cast<std::uint8_t>((b + y) % (entries + 2)));
    fields.colourSpace = 0;
    return writers::bmpFile(fields);
}

// A 16-bit BMP of the given masks (none: uncompressed x1-r5-g5-b5), version 5 header.
Bytes bmpHighColour(int width, int height, std::vector<std::uint32_t> masks) {
    return bmp(width, height, 16, 0, header(124, std::move(masks)));
}

// ---- EXIF ----

// An EXIF block in the byte order asked for whose first directory holds a make tag and the
// orientation tag.
Bytes exifBlock(int orientation, bool bigEndian) {
    return writers::exifBlock(bigEndian, {{0x010F, 2, 4, {'L', 'u', 'm', 0}},  // make: ASCII, 4 bytes
                                          {0x0112, 3, 1, writers::tiffShort(bigEndian, static_cast<unsigned>(orientation))}});
}

using writers::withApp1;

// The body of an APP1 marker holding a small XMP packet, as photo tools write one beside (often
// before) the EXIF block.
Bytes xmpPacket() {
    const std::string packet = std::string("http://ns.adobe.com/xap/1.0/") + '\0' +
                               "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/"
                               "02/22-rdf-syntax-ns#'/></x:xmpmeta>";
    return Bytes(packet.begin(), packet.end());
}

// ---- TGA ----

// `origin`: descriptor bits 4 (rows right to left) and 5 (top row first).
Bytes tgaHeader(int imageType, int width, int height, int depth, int idLength, int origin = 0) {
    writers::TgaFields fields;
    fields.imageType = imageType;
    fields.width = width;
    fields.height = height;
    fields.depth = depth;
    fields.descriptor = (depth == 32 ? 8 : 0) | origin;
    for (int i = 0; i < idLength; ++i) fields.id.push_back(static_cast<std::uint8_t>('a' + i % 26));
    return writers::tgaFile(fields);
}

Bytes tgaRaw(int width, int height, int depth, int idLength = 0, int origin = 0, int imageType = 2) {
    Bytes out = tgaHeader(imageType, width, height, depth, idLength, origin);
    const int bytes = depth / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bytes; ++c) out.push_back(pattern(x, y, c));
    return out;
}

// Run-length rows: each row a run packet of its first half and a raw packet of the rest.
Bytes tgaRunLength(int width, int height, int depth, int origin = 0) {
    Bytes out = tgaHeader(10, width, height, depth, 0, origin);
    const int bytes = depth / 8;
    for (int y = 0; y < height; ++y) {
        const int run = width / 2 > 0 ? width / 2 : 1;
        out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
        for (int c = 0; c < bytes; ++c) out.push_back(pattern(0, y, c));
        const int raw = width - run;
        if (raw <= 0) continue;
        out.push_back(static_cast<std::uint8_t>(raw - 1));
        for (int x = 0; x < raw; ++x)
            for (int c = 0; c < bytes; ++c) out.push_back(pattern(x, y, c));
    }
    return out;
}

// Run-length rows of one colour in packets of up to 128 pixels: a long picture in a few bytes.
Bytes tgaUniform(int width, int height, int depth) {
    Bytes out = tgaHeader(10, width, height, depth, 0);
    const int bytes = depth / 8;
    for (int y = 0; y < height; ++y) {
        for (int left = width; left > 0; left -= 128) {
            const int run = left < 128 ? left : 128;
            out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            for (int c = 0; c < bytes; ++c) out.push_back(pattern(0, 0, c));
        }
    }
    return out;
}

// ---- JPEG ----

struct JpegOptions {
    int width = 8, height = 8, components = 3;
    bool progressive = false, optimize = false;
    int sampling = 2;       // horizontal and vertical sampling of the first component (1: 4:4:4)
    int restart = 0;        // restart interval in MCU rows, 0: none
    bool uniform = false;   // one colour throughout (a long picture then stays small)
};

Bytes jpeg(const JpegOptions& options) {
    Bytes pixels;
    for (int y = 0; y < options.height; ++y)
        for (int x = 0; x < options.width; ++x)
            for (int c = 0; c < options.components; ++c) pixels.push_back(options.uniform ? pattern(0, 0, c) : pattern(x, y, c));
    writers::JpegSettings settings;
    settings.sampling = options.components == 3 ? options.sampling : 0;
    settings.optimize = options.optimize;
    settings.restartRows = options.restart;
    settings.progressive = options.progressive;
    return writers::jpegFile(pixels, options.width, options.height, options.components, settings);
}

// ---- The corpora ----

struct Seed {
    std::string name;
    Bytes bytes;
};

std::vector<Seed> bmpSeeds() {
    return {
        {"1bit-full-palette.bmp", bmp(9, 3, 1, 0)},
        {"1bit-two-colours.bmp", bmp(5, 2, 1, 2)},
        {"4bit-full-palette.bmp", bmp(3, 3, 4, 0)},
        {"4bit-five-colours.bmp", bmp(6, 2, 4, 5)},
        {"8bit-full-palette.bmp", bmp(5, 3, 8, 0)},
        {"8bit-small-palette.bmp", bmp(4, 4, 8, 7)},
        {"24bit-unpadded.bmp", bmp(4, 3, 24, 0)},
        {"24bit-padded.bmp", bmp(3, 3, 24, 0)},
        {"32bit.bmp", bmp(3, 2, 32, 0)},
        {"24bit-top-down.bmp", bmp(3, -3, 24, 0)},
        {"8bit-top-down.bmp", bmp(5, -2, 8, 0)},
        {"1x1.bmp", bmp(1, 1, 24, 0)},
        {"32bit-unused-alpha.bmp", bmpUnusedAlpha(3, 2)},
        {"v2-16bit-565.bmp", bmp(5, 3, 16, 0, header(52, {0xF800, 0x07E0, 0x001F}))},
        {"v1-16bit-555-masks.bmp", bmp(3, 2, 16, 0, header(40, {0x7C00, 0x03E0, 0x001F}))},
        {"v1-32bit-bgrx-masks.bmp", bmp(2, 3, 32, 0, header(40, {0x00FF0000, 0x0000FF00, 0x000000FF}))},
        {"v3-32bit-bgra.bmp", bmp(3, 3, 32, 0, header(56, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}))},
        {"v4-8bit.bmp", bmp(5, 3, 8, 6, header(108))},
        {"v5-24bit.bmp", bmp(3, 3, 24, 0, header(124))},
        {"v5-24bit-gap.bmp", bmp(3, 2, 24, 0, header(124, {}, 10))},
        {"v5-4bit-top-down.bmp", bmp(5, -3, 4, 0, header(124))},
        {"v5-32bit-bgrx.bmp", bmp(2, 2, 32, 0, header(124, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}))},
        {"core-24bit.bmp", bmp(3, 3, 24, 0, header(12))},
        {"core-8bit.bmp", bmp(4, 2, 8, 0, header(12))},
        {"core-1bit.bmp", bmp(9, 2, 1, 0, header(12))},
        {"core-8bit-short-palette.bmp", bmp(6, 3, 8, 5, header(12))},
        {"core-4bit-short-palette-gap.bmp", bmp(5, 2, 4, 3, header(12, {}, 2))},
        {"8bit-short-palette-colours-used-0.bmp", bmpShortPalette(5, 3, 40, 6)},
        {"os2v2-8bit-short-palette.bmp", bmpShortPalette(4, 2, 64, 3)},
        {"os2v2-64-8bit.bmp", bmp(5, 3, 8, 0, header(64))},
        {"os2v2-64-4bit-colours-used.bmp", bmp(5, 2, 4, 5, header(64))},
        {"os2v2-16-24bit.bmp", bmp(3, 3, 24, 0, header(16))},
        {"os2v2-16-1bit.bmp", bmp(9, 2, 1, 0, header(16))},
        {"offset-0.bmp", [] { BmpLayout l; l.dataOffset = 0; return bmp(3, 2, 24, 0, l); }()},
        {"8bit-offset-in-palette.bmp", [] { BmpLayout l; l.dataOffset = 54; return bmp(4, 2, 8, 4, l); }()},
        {"v5-16bit-uncompressed-555.bmp", bmpHighColour(3, 2, {})},
        {"v5-16bit-1555.bmp", bmpHighColour(3, 3, {0x7C00, 0x03E0, 0x001F, 0x8000})},
        {"v5-16bit-4444.bmp", bmpHighColour(4, 2, {0x0F00, 0x00F0, 0x000F, 0xF000})},
        // Run-length: runs, row ends, moves, literals with and without their pad byte, the
        // picture's end; a run and a literal past the row; data that stops early.
        {"rle8-escapes.bmp", bmpRunLength(6, 4, 8, {3, 1, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2, 2, 1, 4, 7, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1})},
        {"rle8-past-the-row.bmp", bmpRunLength(5, 3, 8, {7, 2, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 0, 0, 0, 2, 9, 0, 0, 1})},
        {"rle8-cut-short.bmp", bmpRunLength(5, 3, 8, {2, 3, 0, 5, 1, 2})},
        {"rle4-escapes.bmp", bmpRunLength(7, 3, 4, {4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 5, 0x67, 0x89, 0xA0, 0, 0, 2, 1, 1, 2, 0xBC, 0, 1})},
        {"rle4-past-the-row.bmp", bmpRunLength(3, 2, 4, {9, 0x12, 0, 0, 0, 6, 0x12, 0x34, 0x56, 0, 0, 1})},
        // Refused: masks in another order.
        {"v5-32bit-rgba.bmp", bmp(2, 2, 32, 0, header(124, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}))},
    };
}

std::vector<Seed> exifSeeds() {
    std::vector<Seed> seeds;
    for (int orientation = 1; orientation <= 8; ++orientation)
        seeds.push_back({"orientation-" + std::to_string(orientation) + (orientation % 2 ? "-big-endian" : ""),
                         exifBlock(orientation, orientation % 2 == 1)});
    Bytes cut = exifBlock(6, false);
    cut.resize(cut.size() - 6);
    seeds.push_back({"cut-in-the-tag", cut});
    return seeds;
}

std::vector<Seed> tgaSeeds() {
    Bytes truncated = tgaRaw(6, 5, 24);
    truncated.resize(truncated.size() / 2);
    return {
        {"raw-24.tga", tgaRaw(4, 3, 24)},
        {"raw-32.tga", tgaRaw(3, 3, 32)},
        {"raw-16.tga", tgaRaw(5, 2, 16)},
        {"raw-24-with-id.tga", tgaRaw(2, 2, 24, 12)},
        {"rle-24.tga", tgaRunLength(5, 3, 24)},
        {"rle-32.tga", tgaRunLength(4, 2, 32)},
        {"raw-24-truncated.tga", truncated},
        {"raw-24-top-left.tga", tgaRaw(4, 3, 24, 0, 0x20)},
        {"raw-16-bottom-right.tga", tgaRaw(3, 2, 16, 0, 0x10)},
        {"rle-16.tga", tgaRunLength(5, 3, 16)},
        {"rle-16-top-left.tga", tgaRunLength(4, 2, 16, 0x20)},
        {"rle-16-uniform.tga", tgaUniform(300, 2, 16)},
        {"rle-32-top-right.tga", tgaRunLength(5, 3, 32, 0x30)},
        {"rle-24-top-left.tga", tgaRunLength(3, 4, 24, 0x20)},
        // Refused: grey and alpha, raw and run-length.
        {"grey-alpha-16.tga", tgaRaw(3, 2, 16, 0, 0x20, 3)},
        {"grey-alpha-16-rle.tga", tgaRaw(3, 2, 16, 0, 0, 11)},
        // Wider and taller than a texture may be, so preparation halves them.
        {"wide.tga", tgaRaw(1030, 3, 24)},
        {"tall.tga", tgaRaw(2, 1500, 32)},
        // Refused before any allocation: a bare header of the largest sides.
        {"header-only-16384.tga", tgaHeader(2, 16384, 16384, 32, 0)},
        // Extreme aspect ratios: as wide as a picture may be, or tall, one pixel across (a tall
        // run-length file needs a packet per row, so it stays within the fuzzers' input size).
        {"rle-16384x1.tga", tgaUniform(16384, 1, 24)},
        {"rle-1x1500.tga", tgaUniform(1, 1500, 24)},
        {"rle-4097x2.tga", tgaUniform(4097, 2, 32)},
    };
}

std::vector<Seed> jpegSeeds() {
    JpegOptions grey;
    grey.components = 1;
    grey.width = 9;
    grey.height = 7;
    JpegOptions colour;
    colour.width = 17;
    colour.height = 11;
    JpegOptions full = colour;
    full.sampling = 1;
    JpegOptions progressive = colour;
    progressive.progressive = true;
    JpegOptions greyProgressive = grey;
    greyProgressive.progressive = true;
    JpegOptions optimized = colour;
    optimized.optimize = true;
    JpegOptions restart = colour;
    restart.width = 24;
    restart.height = 40;
    restart.restart = 1;
    JpegOptions cmyk;
    cmyk.components = 4;
    JpegOptions wide;
    wide.width = 16384;
    wide.height = 1;
    wide.uniform = true;
    JpegOptions tall = wide;
    tall.width = 1;
    tall.height = 4097;
    JpegOptions greyWide = wide;
    greyWide.components = 1;
    greyWide.width = 4097;
    Bytes inks;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c) inks.push_back(pattern(x, y, c));
    writers::JpegSettings ycckSettings;
    ycckSettings.ycck = true;
    writers::JpegSettings plainCmyk;
    plainCmyk.adobeMarker = false;
    JpegOptions turned = colour;
    turned.width = 12;
    turned.height = 5;
    // Cut after the header of its last scan: the earlier scans whole, the last without data.
    Bytes cutProgressive = jpeg(progressive);
    std::size_t lastScan = 0;
    for (std::size_t i = 0; i + 3 < cutProgressive.size(); ++i)
        if (cutProgressive[i] == 0xFF && cutProgressive[i + 1] == 0xDA) lastScan = i;
    cutProgressive.resize(lastScan + 2 + (cutProgressive[lastScan + 2] << 8 | cutProgressive[lastScan + 3]));
    return {
        {"ycck.jpg", writers::jpegFile(inks, 8, 8, 4, ycckSettings)},
        {"cmyk-without-adobe-marker.jpg", writers::jpegFile(inks, 8, 8, 4, plainCmyk)},
        {"exif-orientation-6.jpg", withApp1(jpeg(turned), exifBlock(6, false))},
        {"exif-orientation-7-big-endian.jpg", withApp1(jpeg(turned), exifBlock(7, true))},
        {"exif-orientation-3-grey.jpg", withApp1(jpeg(grey), exifBlock(3, false))},
        {"exif-orientation-8-after-xmp.jpg", withApp1(withApp1(jpeg(turned), exifBlock(8, false)), xmpPacket())},
        {"colour-progressive-cut.jpg", cutProgressive},
        {"grey.jpg", jpeg(grey)},
        {"colour-420.jpg", jpeg(colour)},
        {"colour-444.jpg", jpeg(full)},
        {"colour-progressive.jpg", jpeg(progressive)},
        {"grey-progressive.jpg", jpeg(greyProgressive)},
        {"colour-optimized.jpg", jpeg(optimized)},
        {"colour-restart.jpg", jpeg(restart)},
        {"cmyk.jpg", jpeg(cmyk)},
        {"wide-16384x1.jpg", jpeg(wide)},
        {"tall-1x4097.jpg", jpeg(tall)},
        {"grey-wide-4097x1.jpg", jpeg(greyWide)},
    };
}

std::vector<Seed> settingsSeeds() {
    auto text = [](const char* s) { return Bytes(s, s + std::string(s).size()); };
    return {
        {"init.txt", text("width = 1024\nheight = 768\ncolorbit = 32\nfullscreen = n\nlanguage = 1\n"
                          "filterForTexture = 3\nshowMenu = 0\n")},
        {"ask.txt", text("FullScreen=m / ask at start\r\nLANGUAGE\t=\t0\r\nwidth=-800\n")},
        {"comments.txt", text("/ a comment line\n\n  width = 640 / trailing\nheight==480=\n= 5\nkey\n")},
        {"numbers.txt", text("width = 99999999999999999999\nheight = -2147483649\ncolorbit = +16x\nlanguage = -\n")},
        {"long-line.txt", text("width = 1234567890123456789012345678901234567890123456789012345678901234567890"
                               "1234567890123456789012345678901234567890\nfullscreen = y")},
        {"nul.txt", Bytes{'w', 'i', 0, 'd', 't', 'h', '=', '7', 0, '0', '\n'}},
    };
}

// The environment harness's input: the extension selector (top bit: the floor written as
// "down."), the side-limit selector, then each face as a two-byte length and its file.
Bytes environmentInput(int extension, bool floorAsDown, int limit, const Bytes (&faces)[6]) {
    Bytes out = {static_cast<std::uint8_t>(extension | (floorAsDown ? 0x80 : 0)), static_cast<std::uint8_t>(limit)};
    for (const Bytes& face : faces) {
        writers::putLittle16(out, static_cast<unsigned>(face.size()));
        out.insert(out.end(), face.begin(), face.end());
    }
    return out;
}

// Six faces per reader (selectors 0 bmp, 1 tga, 2 jpg of the harness; limit selectors 7 = 128,
// 10 = 1024, 14 = 16384): alike, of different sizes, one long and one tall, with a missing
// face, with the floor as "down.", and an extension no reader takes.
std::vector<Seed> environmentSeeds() {
    JpegOptions small;
    JpegOptions wide;
    wide.width = 16384;
    wide.height = 1;
    wide.uniform = true;
    JpegOptions tall = wide;
    tall.width = 1;
    tall.height = 4097;
    JpegOptions grey;
    grey.components = 1;
    grey.width = 5;
    grey.height = 3;
    const Bytes b8 = bmp(8, 8, 24, 0), b3 = bmp(3, 5, 24, 0), b1 = bmp(1, 1, 24, 0), bGrey = bmp(6, 2, 8, 0);
    const Bytes t8 = tgaRaw(8, 8, 24), t32 = tgaRaw(4, 4, 32), tWide = tgaUniform(16384, 1, 24), tTall = tgaUniform(1, 1500, 24);
    const Bytes j8 = jpeg(small), jWide = jpeg(wide), jTall = jpeg(tall), jGrey = jpeg(grey);
    const Bytes none;
    const Bytes bmpAlike[6] = {b8, b8, b8, b8, b8, b8};
    const Bytes bmpMixed[6] = {b8, b3, b1, bGrey, b8, b3};
    const Bytes bmpMissing[6] = {b8, b8, none, b8, b8, b8};
    const Bytes tgaAlike[6] = {t8, t8, t8, t8, t8, t8};
    const Bytes tgaLong[6] = {t8, t32, t8, tTall, t8, tWide};
    const Bytes jpegAlike[6] = {j8, j8, j8, j8, j8, j8};
    const Bytes jpegLong[6] = {j8, j8, jTall, j8, j8, jWide};
    const Bytes jpegGrey[6] = {jGrey, j8, jGrey, jGrey, j8, jGrey};
    return {
        {"bmp-alike", environmentInput(0, false, 10, bmpAlike)},
        {"bmp-mixed-sizes", environmentInput(0, false, 10, bmpMixed)},
        {"bmp-missing-top", environmentInput(0, false, 10, bmpMissing)},
        {"bmp-floor-as-down", environmentInput(0, true, 7, bmpAlike)},
        {"tga-alike-limit-1", environmentInput(1, false, 0, tgaAlike)},
        {"tga-long-and-tall", environmentInput(1, false, 14, tgaLong)},
        {"jpeg-alike", environmentInput(2, false, 10, jpegAlike)},
        {"jpeg-long-and-tall", environmentInput(2, false, 14, jpegLong)},
        {"jpeg-long-limit-128", environmentInput(3, false, 7, jpegLong)},
        {"jpeg-grey", environmentInput(2, true, 10, jpegGrey)},
        {"no-reader", environmentInput(5, false, 10, jpegAlike)},
    };
}

bool writeSeeds(const std::string& folder, const std::vector<Seed>& seeds, int selectorCount = 0,
                int selector = 0) {
    mkdir(folder.c_str(), 0755);
    for (const Seed& seed : seeds) {
        Bytes bytes;
        if (selectorCount > 0) bytes.push_back(static_cast<std::uint8_t>(selector));
        bytes.insert(bytes.end(), seed.bytes.begin(), seed.bytes.end());
        if (!writeFile(folder + "/" + seed.name, bytes)) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s/%s\n", folder.c_str(), seed.name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    const std::vector<Seed> bmps = bmpSeeds(), tgas = tgaSeeds(), jpegs = jpegSeeds();
    bool ok = writeSeeds(root + "/bmp", bmps) && writeSeeds(root + "/tga", tgas) &&
              writeSeeds(root + "/jpeg", jpegs) && writeSeeds(root + "/settings", settingsSeeds());
    // readImageFile: the first byte picks the extension (0 .bmp, 2 .tga, 4 .jpg of the harness's list).
    ok = ok && writeSeeds(root + "/image_file", bmps, 11, 0) && writeSeeds(root + "/image_file", tgas, 11, 2) &&
         writeSeeds(root + "/image_file", jpegs, 11, 4);
    // Texture preparation: the first byte picks the reader (0 BMP, 1 TGA, 2 JPEG).
    ok = ok && writeSeeds(root + "/texture", bmps, 3, 0) && writeSeeds(root + "/texture", tgas, 3, 1) &&
         writeSeeds(root + "/texture", jpegs, 3, 2);
    ok = ok && writeSeeds(root + "/environment", environmentSeeds());
    ok = ok && writeSeeds(root + "/exif", exifSeeds());
    // The font's picture: the first byte picks the reader (0 BMP, 1 TGA, 2 JPEG).
    ok = ok && writeSeeds(root + "/font", bmps, 3, 0) && writeSeeds(root + "/font", tgas, 3, 1) &&
         writeSeeds(root + "/font", jpegs, 3, 2);
    return ok ? 0 : 1;
}
