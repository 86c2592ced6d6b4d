#include "image/BmpReader.h"

#include "image/ByteStream.h"

#include <climits>

namespace {

const int fileHeaderBytes = 14;
const int coreHeaderBytes = 12;     // OS/2 1.x: 16-bit sides, 3-byte palette entries
const int largestInfoHeader = 124;  // version 5
const std::uint32_t bitFieldsCompression = 3;

// What the reader takes from the headers.
struct BmpHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;          // negative: rows stored top row first
    int bitCount = 0;
    std::uint32_t colorsUsed = 0;     // 0: as many as the bit count allows
    int paletteEntryBytes = 4;        // blue, green, red (, reserved)
    std::uint32_t dataOffset = 0;     // where the file says the rows start, from its first byte
    std::uint32_t headerBytes = 0;    // file header, information header and bit-field masks
    std::uint32_t alphaMask = 0;      // bit fields only: the alpha channel's bits
    int greenBits = 0;                // 16-bit bit fields only: 6 (5-6-5) or 5 (5-5-5)
    bool bitFields = false;
};

// The bit-field layouts read, the ones GIMP, ImageMagick and most other writers use: 5-6-5 and
// 5-5-5 at 16 bits, and at 32 bits blue, green, red in bytes 0 to 2 with alpha or an unused
// byte in byte 3 (the layout of an uncompressed 32-bit file). Any other arrangement of the
// channels, and 16-bit files with an alpha bit, are refused.
bool standardMasks(int bitCount, const std::uint32_t (&masks)[4]) {
    if (bitCount == 16)
        return masks[3] == 0 && masks[2] == 0x001F &&
               ((masks[0] == 0xF800 && masks[1] == 0x07E0) || (masks[0] == 0x7C00 && masks[1] == 0x03E0));
    if (bitCount == 32)
        return masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF &&
               (masks[3] == 0 || masks[3] == 0xFF000000);
    return false;
}

// The OS/2 core header after its size field: 16-bit width and height, planes, bit count.
bool readCoreHeader(std::FILE* file, BmpHeader& header) {
    std::uint8_t core[coreHeaderBytes - 4];
    if (std::fread(core, 1, sizeof core, file) != sizeof core) return false;
    header.width = littleU16(core);
    header.height = littleU16(core + 2);
    header.bitCount = littleU16(core + 6);
    header.paletteEntryBytes = 3;
    header.headerBytes = fileHeaderBytes + coreHeaderBytes;
    // Core files know 1, 4, 8 and 24 bits only.
    return header.bitCount == 1 || header.bitCount == 4 || header.bitCount == 8 || header.bitCount == 24;
}

// A Windows information header of `size` bytes (versions 1 to 5: 40, 52, 56, 108, 124) after
// its size field. All share the first 40 bytes; versions 2 and up hold the colour masks at
// bytes 40 to 51 and versions 3 and up the alpha mask at 52 to 55, while version 1 keeps the
// three colour masks right after itself.
bool readInfoHeader(std::FILE* file, std::uint32_t size, BmpHeader& header) {
    std::uint8_t info[largestInfoHeader] = {};
    if (std::fread(info + 4, 1, size - 4, file) != size - 4) return false;
    header.width = littleS32(info + 4);
    header.height = littleS32(info + 8);
    header.bitCount = littleU16(info + 14);
    header.colorsUsed = littleU32(info + 32);
    header.headerBytes = fileHeaderBytes + size;
    const std::uint32_t compression = littleU32(info + 16);
    if (compression == 0) return true;
    if (compression != bitFieldsCompression) return false;  // run-length and the rest are refused
    if (size == 40) {
        if (std::fread(info + 40, 1, 12, file) != 12) return false;
        header.headerBytes += 12;
    }
    std::uint32_t masks[4];
    for (int i = 0; i < 4; ++i) masks[i] = littleU32(info + 40 + 4 * i);
    if (size < 56) masks[3] = 0;  // versions 1 and 2 have no alpha mask
    if (!standardMasks(header.bitCount, masks)) return false;
    header.bitFields = true;
    header.alphaMask = masks[3];
    header.greenBits = masks[1] == 0x07E0 ? 6 : 5;
    return true;
}

bool readHeader(std::FILE* file, BmpHeader& header) {
    std::uint8_t fileHeader[fileHeaderBytes + 4];
    if (std::fread(fileHeader, 1, sizeof fileHeader, file) != sizeof fileHeader) return false;
    if (littleU16(fileHeader) != 19778) return false;  // "BM"
    header.dataOffset = littleU32(fileHeader + 10);
    const std::uint32_t size = littleU32(fileHeader + fileHeaderBytes);
    if (size == coreHeaderBytes) return readCoreHeader(file, header);
    if (size != 40 && size != 52 && size != 56 && size != 108 && size != 124) return false;
    if (!readInfoHeader(file, size, header)) return false;
    // 16 bits per pixel only with bit fields; uncompressed 16-bit files stay refused.
    return header.bitCount != 16 || header.bitFields;
}

// Sizes a damaged header cannot be trusted with: no rows, no columns, or more than the
// readers accept (INT32_MIN has no positive counterpart and is refused with the rest).
bool plausibleSize(const BmpHeader& header) {
    if (header.width <= 0 || header.width > maxImageSide) return false;
    if (header.height == 0 || header.height == INT32_MIN) return false;
    const std::int32_t rows = header.height < 0 ? -header.height : header.height;
    return rows <= maxImageSide;
}

// Stored bytes per row, padded to a multiple of 4; 0 for an unsupported bit count.
std::size_t storedRowBytes(std::int32_t width, int bitCount) {
    std::size_t bytes = 0;
    switch (bitCount) {
        case 1: bytes = (static_cast<std::size_t>(width) + 7) / 8; break;
        case 4: bytes = (static_cast<std::size_t>(width) + 1) / 2; break;
        case 8: bytes = static_cast<std::size_t>(width); break;
        case 16: case 24: case 32: bytes = static_cast<std::size_t>(width) * (bitCount / 8); break;
        default: return 0;
    }
    return (bytes + 3) / 4 * 4;
}

// Palette of `entries` blue-green-red entries of 4 bytes (3 in core files); a colours-used
// field larger than the bit count allows marks a damaged file and is refused rather than trimmed.
bool readPalette(std::FILE* file, BmpHeader& header, std::uint8_t (&palette)[256][4], unsigned& entries) {
    const unsigned capacity = 1u << header.bitCount;
    if (header.colorsUsed > capacity) return false;
    entries = header.colorsUsed != 0 ? header.colorsUsed : capacity;
    const std::size_t entryBytes = static_cast<std::size_t>(header.paletteEntryBytes);
    std::uint8_t stored[256 * 4];
    if (std::fread(stored, entryBytes, entries, file) != entries) return false;
    for (unsigned i = 0; i < entries; ++i)
        for (int c = 0; c < 3; ++c) palette[i][c] = stored[i * entryBytes + c];
    header.headerBytes += static_cast<std::uint32_t>(entryBytes * entries);
    return true;
}

// Moves to the stored pixel-data offset when it is plausible: past the headers and palette
// already read, with every row fitting in the file from there. Otherwise (0, an offset inside
// the headers or palette, or one that leaves too little) the rows are taken to follow the
// palette directly, as older writers that fill the offset carelessly expect. False only when
// the stream cannot be moved.
bool seekToRows(std::FILE* file, const BmpHeader& header, std::size_t dataBytes) {
    if (header.dataOffset <= header.headerBytes) return true;
    const std::size_t gap = header.dataOffset - header.headerBytes;
    const long remaining = bytesRemaining(file);
    if (remaining >= 0) {
        const unsigned long left = static_cast<unsigned long>(remaining);
        if (left < dataBytes || left - dataBytes < gap) return true;
        return std::fseek(file, static_cast<long>(gap), SEEK_CUR) == 0;
    }
    // A stream that cannot seek and tell its size: trust the offset and read up to it.
    std::uint8_t scratch[4096];
    for (std::size_t left = gap; left > 0;) {
        const std::size_t part = left < sizeof scratch ? left : sizeof scratch;
        if (std::fread(scratch, 1, part, file) != part) return false;
        left -= part;
    }
    return true;
}

// Palette index of pixel j in a stored row.
unsigned paletteIndex(const std::uint8_t* row, std::int32_t j, int bitCount) {
    switch (bitCount) {
        case 1: return (row[j / 8] >> (7 - j % 8)) & 1;
        case 4: return j % 2 == 0 ? row[j / 2] >> 4 : row[j / 2] & 0x0F;
        default: return row[j];
    }
}

// A zero-filled red-green-blue image of width x rows pixels (no pixels when they cannot be had).
Image rgbImage(std::int32_t width, std::int32_t rows) {
    Image image;
    image.bytesPerPixel = 3;
    image.width = width;
    image.height = rows;
    image.pixels = allocatePixels(static_cast<std::size_t>(width) * rows * 3);
    return image;
}

// Indexed rows to red-green-blue; an index past the palette's end is black.
Image expandIndexed(const BmpHeader& header, const std::uint8_t* stored, std::size_t rowBytes,
                    const std::uint8_t (&palette)[256][4], unsigned entries, std::int32_t rows) {
    Image image = rgbImage(header.width, rows);
    if (!image.pixels) return image;
    std::uint8_t* out = image.pixels;
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::uint8_t* row = stored + rowBytes * i;
        for (std::int32_t j = 0; j < header.width; ++j, out += 3) {
            const unsigned index = paletteIndex(row, j, header.bitCount);
            if (index >= entries) continue;  // the buffer is zero-filled: black
            out[0] = palette[index][2];
            out[1] = palette[index][1];
            out[2] = palette[index][0];
        }
    }
    return image;
}

// 24-bit rows with padding: drop the padding and turn each pixel to red-green-blue.
Image unpadTrueColour(std::int32_t width, const std::uint8_t* stored, std::size_t rowBytes, std::int32_t rows) {
    Image image = rgbImage(width, rows);
    if (!image.pixels) return image;
    std::uint8_t* out = image.pixels;
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::uint8_t* in = stored + rowBytes * i;
        for (std::int32_t j = 0; j < width; ++j, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return image;
}

// One channel of `bits` bits (5 or 6) widened to 8 by repeating its top bits below it, so
// that the largest value becomes 255 and 0 stays 0.
std::uint8_t widenChannel(unsigned value, int bits) {
    return static_cast<std::uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

// 16-bit bit-field rows (5-6-5 or 5-5-5, blue in the low bits) to red-green-blue.
Image unpackHighColour(const BmpHeader& header, const std::uint8_t* stored, std::size_t rowBytes,
                       std::int32_t rows) {
    const int greenBits = header.greenBits;
    Image image = rgbImage(header.width, rows);
    if (!image.pixels) return image;
    std::uint8_t* out = image.pixels;
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::uint8_t* in = stored + rowBytes * i;
        for (std::int32_t j = 0; j < header.width; ++j, in += 2, out += 3) {
            const unsigned value = littleU16(in);
            out[0] = widenChannel((value >> (5 + greenBits)) & 0x1F, 5);
            out[1] = widenChannel((value >> 5) & ((1u << greenBits) - 1), greenBits);
            out[2] = widenChannel(value & 0x1F, 5);
        }
    }
    return image;
}

// The fourth byte of a 32-bit pixel is alpha only when the file says so. Uncompressed files
// cannot say so: most writers leave the byte 0, so a picture whose fourth byte is 0 in every
// pixel is opaque, and any other keeps its alpha. A bit-field file without an alpha mask marks
// the byte unused; one with an alpha mask is treated like an uncompressed file, since writers
// that declare alpha and leave it 0 everywhere exist too.
void settleAlpha(Image& image, const BmpHeader& header) {
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::uint8_t* alpha = image.pixels + 3;
    bool unused = header.bitFields && header.alphaMask == 0;
    if (!unused) {
        unused = true;
        for (std::size_t i = 0; i < count && unused; ++i) unused = alpha[4 * i] == 0;
    }
    if (unused)
        for (std::size_t i = 0; i < count; ++i) alpha[4 * i] = 255;
}

}  // namespace

Image readBmpStream(std::FILE* file) {
    BmpHeader header;
    if (!file || !readHeader(file, header) || !plausibleSize(header)) return Image();
    const std::size_t rowBytes = storedRowBytes(header.width, header.bitCount);
    if (rowBytes == 0) return Image();

    std::uint8_t palette[256][4];
    unsigned entries = 0;
    if (header.bitCount <= 8 && !readPalette(file, header, palette, entries)) return Image();

    // Check the file holds every row it claims before allocating for them.
    const std::int32_t rows = header.height < 0 ? -header.height : header.height;
    const std::size_t dataBytes = rowBytes * rows;
    if (!seekToRows(file, header, dataBytes)) return Image();
    const long remaining = bytesRemaining(file);
    if (remaining >= 0 && static_cast<unsigned long>(remaining) < dataBytes) return Image();
    std::uint8_t* stored = allocatePixels(dataBytes);
    if (!stored) return Image();
    if (std::fread(stored, 1, dataBytes, file) != dataBytes) {
        releasePixels(stored);
        return Image();
    }

    Image image;
    const int bytesPerPixel = header.bitCount / 8;
    if (header.bitCount <= 8) {
        image = expandIndexed(header, stored, rowBytes, palette, entries, rows);
        releasePixels(stored);
    } else if (header.bitCount == 16) {
        image = unpackHighColour(header, stored, rowBytes, rows);
        releasePixels(stored);
    } else if (rowBytes == static_cast<std::size_t>(header.width) * bytesPerPixel) {
        // No padding: the rows as read are the picture, blue first.
        image.bytesPerPixel = bytesPerPixel;
        image.width = header.width;
        image.height = rows;
        image.pixels = stored;
        image.bgrOrder = 1;
        if (bytesPerPixel == 4) settleAlpha(image, header);
    } else {
        image = unpadTrueColour(header.width, stored, rowBytes, rows);
        releasePixels(stored);
    }
    // A negative height stores the top row first: reverse to the usual bottom-up order.
    if (header.height < 0) flipRows(image);
    return image;
}

Image readBmp(const char* path) { return readFileWith(path, readBmpStream); }
