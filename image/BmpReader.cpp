#include "image/BmpReader.h"

#include "image/ByteStream.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

const int fileHeaderBytes = 14;
const int coreHeaderBytes = 12;     // OS/2 1.x: 16-bit sides, 3-byte palette entries
const int shortOs2HeaderBytes = 16; // OS/2 2.x cut after its bit count: the rest is taken as 0
const int os2HeaderBytes = 64;      // OS/2 2.x: the first 40 bytes as Windows has them
const int largestInfoHeader = 124;  // version 5
const std::uint32_t runLength8 = 1;
const std::uint32_t runLength4 = 2;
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
    std::uint32_t masks[4] = {};      // 16 bits: red, green, blue, alpha; 32-bit bit fields: alpha in [3]
    std::uint32_t compression = 0;    // 0 none, 1 run-length 8, 2 run-length 4, 3 bit fields
    const char* refusal = nullptr;    // why the headers were not read, for the user
};

// A channel mask 16-bit pixels can hold: one unbroken run of 1 to 8 bits inside the low 16.
bool usableMask(std::uint32_t mask) {
    if (mask == 0 || mask > 0xFFFF) return false;
    while (!(mask & 1)) mask >>= 1;
    int bits = 0;
    for (; mask & 1; mask >>= 1) ++bits;
    return mask == 0 && bits <= 8;
}

// The bit-field layouts read: at 16 bits any three colour masks and an optional alpha mask,
// each an unbroken run of at most 8 bits that no other mask shares (5-6-5, 5-5-5, 1-5-5-5,
// 4-4-4-4 and the rest of what GIMP, ImageMagick and Pillow write); at 32 bits blue, green, red
// in bytes 0 to 2 with alpha or an unused byte in byte 3 (the layout of an uncompressed 32-bit
// file). Any other arrangement is refused.
bool standardMasks(int bitCount, const std::uint32_t (&masks)[4]) {
    if (bitCount == 16) {
        std::uint32_t seen = 0;
        for (int i = 0; i < 4; ++i) {
            if (i == 3 && masks[3] == 0) break;
            if (!usableMask(masks[i]) || (seen & masks[i])) return false;
            seen |= masks[i];
        }
        return true;
    }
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

// A Windows information header of `size` bytes (versions 1 to 5: 40, 52, 56, 108, 124) or an
// OS/2 2.x one (64 bytes, or 16 when its writer left out everything after the bit count) after
// its size field. All share the first 40 bytes (the 16-byte one its first 16, the rest counts
// as 0: no compression, a full palette); versions 2 and up hold the colour masks at bytes 40
// to 51 and versions 3 and up the alpha mask at 52 to 55, while version 1 keeps the three
// colour masks right after itself. OS/2 2.x has no bit fields: its compression 3 is Huffman
// coding and 4 is 24-bit run-length, neither read.
bool readInfoHeader(std::FILE* file, std::uint32_t size, BmpHeader& header) {
    std::uint8_t info[largestInfoHeader] = {};
    if (std::fread(info + 4, 1, size - 4, file) != size - 4) return false;
    header.width = littleS32(info + 4);
    header.height = littleS32(info + 8);
    header.bitCount = littleU16(info + 14);
    header.colorsUsed = littleU32(info + 32);
    header.headerBytes = fileHeaderBytes + size;
    const std::uint32_t compression = littleU32(info + 16);
    header.compression = compression;
    if (compression == 0) {
        if (header.bitCount == 16) {  // no masks: x1-r5-g5-b5
            header.masks[0] = 0x7C00;
            header.masks[1] = 0x03E0;
            header.masks[2] = 0x001F;
        }
        return true;
    }
    if (compression == runLength8 || compression == runLength4) {
        if (header.bitCount != (compression == runLength8 ? 8 : 4)) {
            header.refusal = "run-length BMP of another bit count than its kind has";
            return false;
        }
        return true;
    }
    const bool os2 = size == shortOs2HeaderBytes || size == os2HeaderBytes;
    if (os2) {
        header.refusal = compression == 3 ? "OS/2 BMP of Huffman coding"
                         : compression == 4 ? "OS/2 BMP of 24-bit run-length coding"
                                            : "BMP of an unknown compression";
        return false;
    }
    if (compression != bitFieldsCompression) {
        header.refusal = compression == 4   ? "BMP holding a JPEG"
                         : compression == 5 ? "BMP holding a PNG"
                                            : "BMP of an unknown compression";
        return false;
    }
    if (size == 40) {
        if (std::fread(info + 40, 1, 12, file) != 12) return false;
        header.headerBytes += 12;
    }
    std::uint32_t masks[4];
    for (int i = 0; i < 4; ++i) masks[i] = littleU32(info + 40 + 4 * i);
    if (size < 56) masks[3] = 0;  // versions 1 and 2 have no alpha mask
    if (!standardMasks(header.bitCount, masks)) {
        header.refusal = "BMP of unusual bit fields";
        return false;
    }
    for (int i = 0; i < 4; ++i) header.masks[i] = masks[i];
    return true;
}

bool readHeader(std::FILE* file, BmpHeader& header) {
    std::uint8_t fileHeader[fileHeaderBytes + 4];
    if (std::fread(fileHeader, 1, sizeof fileHeader, file) != sizeof fileHeader) {
        header.refusal = "file too short for a BMP header";
        return false;
    }
    if (littleU16(fileHeader) != 19778) {  // "BM"
        header.refusal = "not a BMP (it does not start with BM)";
        return false;
    }
    header.dataOffset = littleU32(fileHeader + 10);
    const std::uint32_t size = littleU32(fileHeader + fileHeaderBytes);
    if (size == coreHeaderBytes) return readCoreHeader(file, header);
    if (size != shortOs2HeaderBytes && size != 40 && size != 52 && size != 56 && size != os2HeaderBytes &&
        size != 108 && size != 124) {
        header.refusal = "BMP of an unknown header version";
        return false;
    }
    return readInfoHeader(file, size, header);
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
// The palette's length is the colours-used field, or the bit count's full palette when that is
// 0, unless the stored pixel-data offset lies past the headers and inside that palette: then
// the palette ends where the rows begin. A core header has no colours-used field, and its
// writers store as many entries as the picture uses and the offset after them; other writers
// leave the field 0 beside a short palette. A careless offset (0, or one inside the headers)
// changes nothing.
bool readPalette(std::FILE* file, BmpHeader& header, std::uint8_t (&palette)[256][4], unsigned& entries) {
    const unsigned capacity = 1u << header.bitCount;
    if (header.colorsUsed > capacity) return false;
    entries = header.colorsUsed != 0 ? header.colorsUsed : capacity;
    const std::size_t entryBytes = static_cast<std::size_t>(header.paletteEntryBytes);
    if (header.dataOffset > header.headerBytes) {
        const std::size_t before = (header.dataOffset - header.headerBytes) / entryBytes;
        if (before >= 1 && before < entries) entries = static_cast<unsigned>(before);
    }
    std::uint8_t stored[256 * 4];
    if (std::fread(stored, entryBytes, entries, file) != entries) return false;
    for (unsigned i = 0; i < entries; ++i)
        for (int c = 0; c < 3; ++c) palette[i][c] = stored[i * entryBytes + c];
    header.headerBytes += static_cast<std::uint32_t>(entryBytes * entries);
    return true;
}

// Moves to the stored pixel-data offset whenever it lies past the headers and palette and
// inside the file, even when the rows from there are fewer than the picture needs: the rows
// are where the file says, and a short file stays short rather than taking its rows from the
// gap. An offset of 0, one inside the headers or palette, or one at or past the end of the
// file means the rows follow the palette directly, as older writers that fill the offset
// carelessly expect. False only when the stream cannot be moved.
bool seekToRows(std::FILE* file, const BmpHeader& header) {
    if (header.dataOffset <= header.headerBytes) return true;
    const std::size_t gap = header.dataOffset - header.headerBytes;
    const long remaining = bytesRemaining(file);
    if (remaining >= 0) {
        if (gap >= static_cast<unsigned long>(remaining)) return true;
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

// A zero-filled red-green-blue image (red-green-blue-alpha for 4 bytes) of width x rows pixels
// (no pixels when they cannot be had).
Image rgbImage(std::int32_t width, std::int32_t rows, int bytesPerPixel = 3) {
    Image image;
    image.bytesPerPixel = bytesPerPixel;
    image.width = width;
    image.height = rows;
    image.pixels = allocatePixels(static_cast<std::size_t>(width) * rows * bytesPerPixel);
    return image;
}

// Indexed rows of `bitCount` bits a pixel to red-green-blue; an index past the palette's end
// is black.
Image expandIndexed(std::int32_t width, int bitCount, const std::uint8_t* stored, std::size_t rowBytes,
                    const std::uint8_t (&palette)[256][4], unsigned entries, std::int32_t rows) {
    Image image = rgbImage(width, rows);
    if (!image.pixels) return image;
    std::uint8_t* out = image.pixels;
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::uint8_t* row = stored + rowBytes * i;
        for (std::int32_t j = 0; j < width; ++j, out += 3) {
            const unsigned index = paletteIndex(row, j, bitCount);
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

// One channel of `bits` bits (1 to 8) widened to 8 by repeating its bits below themselves,
// so that the largest value becomes 255 (31 of 5 bits, 15 of 4, 1 of 1) and 0 stays 0.
std::uint8_t widenChannel(unsigned value, int bits) {
    unsigned wide = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits) wide |= shift >= 0 ? value << shift : value >> -shift;
    return static_cast<std::uint8_t>(wide);
}

// Where a 16-bit mask's channel sits: its lowest bit and its width.
struct Channel {
    int shift = 0, bits = 0;
};
Channel channelOf(std::uint32_t mask) {
    Channel channel;
    if (mask == 0) return channel;
    while (!((mask >> channel.shift) & 1)) ++channel.shift;
    while ((mask >> (channel.shift + channel.bits)) & 1) ++channel.bits;
    return channel;
}

// 16-bit rows to red-green-blue, or red-green-blue-alpha when the masks hold alpha; each
// channel widened to 8 bits.
Image unpackHighColour(const BmpHeader& header, const std::uint8_t* stored, std::size_t rowBytes,
                       std::int32_t rows) {
    Channel channels[4];
    for (int c = 0; c < 4; ++c) channels[c] = channelOf(header.masks[c]);
    const int outBytes = header.masks[3] ? 4 : 3;
    Image image = rgbImage(header.width, rows, outBytes);
    if (!image.pixels) return image;
    std::uint8_t* out = image.pixels;
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::uint8_t* in = stored + rowBytes * i;
        for (std::int32_t j = 0; j < header.width; ++j, in += 2, out += outBytes) {
            const unsigned value = littleU16(in);
            for (int c = 0; c < outBytes; ++c)
                out[c] = widenChannel((value >> channels[c].shift) & ((1u << channels[c].bits) - 1), channels[c].bits);
        }
    }
    return image;
}

// Run-length data (RLE8, or RLE4 with `fourBits`) into one palette index a byte, `width` x
// `rows`, bottom row first, zero (palette entry 0) wherever the data sets nothing. Pairs of a
// count and a value repeat the value (RLE4: its two nibbles in turn); a count of 0 is an
// escape: 0 ends the row, 1 the picture, 2 moves right and up by the next two bytes, 3 and
// more are that many literal indices, padded to an even number of bytes. Pixels of a run or
// literal past the row's end are dropped (ImageMagick pads odd-width rows so, with one pixel
// more); a move past the row or the picture, or any pixel above the last row, ends the
// decoding with what was decoded so far. So does data that ends early. Nothing is ever written
// outside the picture.
void decodeRunLength(const std::uint8_t* data, std::size_t size, bool fourBits, std::int32_t width,
                     std::int32_t rows, std::uint8_t* indices) {
    std::int32_t x = 0, y = 0;
    std::size_t p = 0;
    const auto indexOf = [fourBits](std::uint8_t byte, unsigned k) -> std::uint8_t {
        if (!fourBits) return byte;
        return k % 2 == 0 ? byte >> 4 : byte & 0x0F;
    };
    // Runs and literals stop at the row's end (the rest is dropped), so x < width here.
    const auto put = [&](std::uint8_t index) { indices[static_cast<std::size_t>(y) * width + x++] = index; };
    while (p + 2 <= size && y < rows) {
        const unsigned count = data[p], value = data[p + 1];
        p += 2;
        if (count > 0) {
            for (unsigned k = 0; k < count && x < width; ++k) put(indexOf(static_cast<std::uint8_t>(value), k));
        } else if (value == 0) {  // end of row
            x = 0;
            ++y;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // move
            if (p + 2 > size) return;
            x += data[p];
            y += data[p + 1];
            p += 2;
            if (x > width || y >= rows) return;
        } else {  // literal run of `value` indices
            const std::size_t bytes = fourBits ? (value + 1) / 2 : value;
            for (unsigned k = 0; k < value && x < width; ++k) {
                const std::size_t at = p + (fourBits ? k / 2 : k);
                if (at >= size) return;
                put(indexOf(data[at], k));
            }
            p += bytes + (bytes & 1);
        }
    }
}

// The run-length data from the stream's position to its end, at most `limit` bytes: more than
// any encoder writes for the picture, so a file padded with more only loses what could never
// be decoded.
std::vector<std::uint8_t> readRunLengthData(std::FILE* file, std::size_t limit) {
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[65536];
    while (data.size() < limit) {
        const std::size_t want = std::min(sizeof chunk, limit - data.size());
        const std::size_t got = std::fread(chunk, 1, want, file);
        data.insert(data.end(), chunk, chunk + got);
        if (got < want) break;
    }
    return data;
}

// The fourth byte of a 32-bit pixel is alpha only when the file says so. Uncompressed files
// cannot say so: most writers leave the byte 0, so a picture whose fourth byte is 0 in every
// pixel is opaque, and any other keeps its alpha. A bit-field file without an alpha mask marks
// the byte unused; one with an alpha mask is treated like an uncompressed file, since writers
// that declare alpha and leave it 0 everywhere exist too.
void settleAlpha(Image& image, const BmpHeader& header) {
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::uint8_t* alpha = image.pixels + 3;
    bool unused = header.compression == bitFieldsCompression && header.masks[3] == 0;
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
    if (!file) return refuseImage("no file");
    if (!readHeader(file, header))
        return refuseImage(header.refusal ? header.refusal : "not a BMP this program reads (damaged or unknown header)");
    if (!plausibleSize(header)) return refuseImage("BMP of impossible or too large sides");
    const bool runLength = header.compression == runLength8 || header.compression == runLength4;
    if (runLength && header.height < 0) return refuseImage("run-length BMP stored top row first");
    const std::size_t rowBytes = storedRowBytes(header.width, header.bitCount);
    if (rowBytes == 0) return refuseImage("BMP of a bit count other than 1, 4, 8, 16, 24 and 32");

    std::uint8_t palette[256][4];
    unsigned entries = 0;
    if (header.bitCount <= 8 && !readPalette(file, header, palette, entries))
        return refuseImage("BMP with a damaged palette");
    const std::int32_t rows = header.height < 0 ? -header.height : header.height;
    if (!seekToRows(file, header)) return refuseImage("BMP cut short before its rows");

    if (runLength) {
        const std::size_t pixels = static_cast<std::size_t>(header.width) * rows;
        // Runs of one pixel cost two bytes each; a row may carry a pixel more than it holds
        // (ImageMagick pads odd widths so), its end two bytes, a move four.
        const std::size_t limit = 4 * (static_cast<std::size_t>(header.width) + 4) * rows + 1024;
        const std::vector<std::uint8_t> data = readRunLengthData(file, limit);
        std::uint8_t* indices = allocatePixels(pixels);
        if (!indices) return refuseImage("no memory for the picture");
        decodeRunLength(data.data(), data.size(), header.compression == runLength4, header.width, rows, indices);
        Image image = expandIndexed(header.width, 8, indices, static_cast<std::size_t>(header.width), palette, entries, rows);
        releasePixels(indices);
        if (!image.pixels) return refuseImage("no memory for the picture");
        return image;
    }

    // Check the file holds every row it claims before allocating for them.
    const std::size_t dataBytes = rowBytes * rows;
    const long remaining = bytesRemaining(file);
    if (remaining >= 0 && static_cast<unsigned long>(remaining) < dataBytes) return refuseImage("BMP cut short in its rows");
    std::uint8_t* stored = allocatePixels(dataBytes);
    if (!stored) return refuseImage("no memory for the picture");
    if (std::fread(stored, 1, dataBytes, file) != dataBytes) {
        releasePixels(stored);
        return refuseImage("BMP cut short in its rows");
    }

    Image image;
    const int bytesPerPixel = header.bitCount / 8;
    if (header.bitCount <= 8) {
        image = expandIndexed(header.width, header.bitCount, stored, rowBytes, palette, entries, rows);
        releasePixels(stored);
    } else if (header.bitCount == 16) {
        image = unpackHighColour(header, stored, rowBytes, rows);
        releasePixels(stored);
        if (image.pixels && image.bytesPerPixel == 4) settleAlpha(image, header);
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
    if (!image.pixels) return refuseImage("no memory for the picture");
    // A negative height stores the top row first: reverse to the usual bottom-up order.
    if (header.height < 0) flipRows(image);
    return image;
}

Image readBmp(const char* path) { return readFileWith(path, readBmpStream); }
