#include "image/BmpReader.h"

#include "image/ByteStream.h"

#include <climits>

namespace {

const int FileHeaderBytes = 14;
const int InfoHeaderBytes = 40;

// What the reader takes from the two headers.
struct BmpHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;      // negative: rows stored top row first
    int bitCount = 0;
    std::uint32_t colorsUsed = 0;
};

bool readHeader(std::FILE* file, BmpHeader& header) {
    std::uint8_t fileHeader[FileHeaderBytes];
    std::uint8_t info[InfoHeaderBytes];
    if (std::fread(fileHeader, 1, sizeof fileHeader, file) != sizeof fileHeader) return false;
    if (std::fread(info, 1, sizeof info, file) != sizeof info) return false;
    if (littleU16(fileHeader) != 19778) return false;  // "BM"
    if (littleU32(info + 16) != 0) return false;       // run-length and bit-field files are refused
    header.width = littleS32(info + 4);
    header.height = littleS32(info + 8);
    header.bitCount = littleU16(info + 14);
    header.colorsUsed = littleU32(info + 32);
    return true;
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
        case 24: case 32: bytes = static_cast<std::size_t>(width) * (bitCount / 8); break;
        default: return 0;
    }
    return (bytes + 3) / 4 * 4;
}

// Palette of `entries` blue-green-red-reserved quads; a colours-used field larger than the
// bit count allows marks a damaged file and is refused rather than trimmed.
bool readPalette(std::FILE* file, const BmpHeader& header, std::uint8_t (&palette)[256][4], unsigned& entries) {
    const unsigned capacity = 1u << header.bitCount;
    if (header.colorsUsed > capacity) return false;
    entries = header.colorsUsed != 0 ? header.colorsUsed : capacity;
    return std::fread(palette, 4, entries, file) == entries;
}

// Palette index of pixel j in a stored row.
unsigned paletteIndex(const std::uint8_t* row, std::int32_t j, int bitCount) {
    switch (bitCount) {
        case 1: return (row[j / 8] >> (7 - j % 8)) & 1;
        case 4: return j % 2 == 0 ? row[j / 2] >> 4 : row[j / 2] & 0x0F;
        default: return row[j];
    }
}

// Indexed rows to red-green-blue; an index past the palette's end is black.
Image expandIndexed(const BmpHeader& header, const std::uint8_t* stored, std::size_t rowBytes,
                    const std::uint8_t (&palette)[256][4], unsigned entries, std::int32_t rows) {
    Image image;
    image.bytesPerPixel = 3;
    image.width = header.width;
    image.height = rows;
    image.pixels = allocatePixels(static_cast<std::size_t>(header.width) * rows * 3);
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
    Image image;
    image.bytesPerPixel = 3;
    image.width = width;
    image.height = rows;
    image.pixels = allocatePixels(static_cast<std::size_t>(width) * rows * 3);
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
    } else if (rowBytes == static_cast<std::size_t>(header.width) * bytesPerPixel) {
        // No padding: the rows as read are the picture, blue first.
        image.bytesPerPixel = bytesPerPixel;
        image.width = header.width;
        image.height = rows;
        image.pixels = stored;
        image.bgrOrder = 1;
    } else {
        image = unpadTrueColour(header.width, stored, rowBytes, rows);
        releasePixels(stored);
    }
    // A negative height stores the top row first: reverse to the usual bottom-up order.
    if (header.height < 0) flipRows(image);
    return image;
}

Image readBmp(const char* path) { return readFileWith(path, readBmpStream); }
