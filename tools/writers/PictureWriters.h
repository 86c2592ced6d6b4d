// Picture writers for the tests, the fuzz seeds and the asset generators: BMP and TGA files
// built field by field, so a caller controls every header value (odd versions, gaps, offsets
// and ID fields included), JPEG files from libjpeg's compressor and the EXIF blocks a JPEG's
// APP1 marker carries. Plain bytes in memory;
// writing them to disk is writeFile's job. Depends on the standard library and libjpeg only;
// the program does not link it (its one writer, the screenshot, keeps its fixed 24-bit layout
// beside its own failure handling), and reading pictures is the image readers' business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace writers {

using Bytes = std::vector<std::uint8_t>;

// Appends `value` as 2 or 4 little-endian bytes.
void putLittle16(Bytes& out, unsigned value);
void putLittle32(Bytes& out, std::uint32_t value);

// Writes `bytes` as the file at `path`; false when it cannot be created or written whole.
bool writeFile(const std::string& path, const Bytes& bytes);

// Fields of a BMP's headers; the pixel data goes after the palette (and `gap` more bytes)
// exactly as given. The headers are laid out as the version `headerSize` names: 12 is the OS/2
// core header (16-bit sides, palette entries written without their reserved byte), 16 the
// OS/2 2.x header cut after its bit count, 40 to 124 the Windows versions, whose masks sit
// after a 40-byte header and inside the longer ones (64, OS/2 2.x, zeros after the first 40).
// The image-size field holds the size of `rows`, both resolutions 2835 pixels per metre (72 dpi).
struct BmpFields {
    std::int32_t width = 1;
    std::int32_t height = 1;            // positive: bottom row first
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;      // 0 none, 3 bit fields
    std::uint32_t colorsUsed = 0;
    Bytes palette;                      // 4 bytes per entry: blue, green, red, reserved
    Bytes rows;                         // stored rows with their padding
    std::uint32_t headerSize = 40;
    std::vector<std::uint32_t> masks;   // bit fields: red, green, blue (and alpha)
    std::size_t gap = 0;                // bytes of 0xEE between the palette and the rows
    std::int64_t dataOffset = -1;       // the stored pixel-data offset; -1: where the rows start
    std::uint32_t colourSpace = 0x73524742;  // headers of 108 bytes and more: "sRGB"; 0 calibrated
};
Bytes bmpFile(const BmpFields& fields);

// An 18-byte TGA header (no colour map, origin at 0, 0), the ID field, then `data` as given.
struct TgaFields {
    int imageType = 2;   // 2 true colour, 3 grey, 10 and 11 the same run-length encoded
    int width = 1, height = 1;
    int depth = 24;      // bits per pixel
    int descriptor = 0;  // alpha bits (0-3), bit 4 right to left, bit 5 top row first
    Bytes id;            // the ID field, at most 255 bytes
    Bytes data;          // the pixel data as stored
};
Bytes tgaFile(const TgaFields& fields);
// Run-length packets of stored pixels (each given as its bytes, in file order), at most 128
// pixels a packet, running on across rows: a run packet for each stretch of equal pixels,
// raw packets for the rest.
Bytes tgaRunLengthPackets(const std::vector<Bytes>& pixels);

// One scan of a progressive JPEG's script (libjpeg's jpeg_scan_info).
struct JpegScan {
    std::vector<int> components;  // component indices, 1 to 4 of them
    int spectralStart = 0, spectralEnd = 0;
    int approximationHigh = 0, approximationLow = 0;
};
// How a JPEG is compressed; what is left at 0 or empty stays libjpeg's default.
struct JpegSettings {
    int quality = 75;
    int sampling = 0;        // horizontal and vertical sampling of the first component; 0 default
    bool optimize = false;   // optimised Huffman tables
    bool progressive = false;  // libjpeg's simple progression
    int restartRows = 0;     // restart interval in MCU rows, 0: none
    std::vector<JpegScan> scans;  // a scan script of its own (instead of `progressive`)
    bool ycck = false;       // 4 components: stored as YCCK rather than CMYK
    bool adobeMarker = true;  // 4 components: with Adobe's APP14 marker (libjpeg's default)
};
// A JPEG of width x height pixels of `components` bytes each (1 grey, 3 RGB, 4 CMYK), top row
// first; empty when libjpeg fails.
Bytes jpegFile(const Bytes& pixels, int width, int height, int components, const JpegSettings& settings = {});

// One entry of a TIFF directory: tag, field type (2 ASCII, 3 SHORT, 4 LONG), count and its
// four-byte value field as stored (shorter values are followed by zero bytes; tiffShort gives a
// SHORT's).
struct TiffEntry {
    unsigned tag = 0;
    unsigned type = 0;
    std::uint32_t count = 0;
    Bytes value;
};
// The value field of a single SHORT: the short in the block's byte order, then two zero bytes.
Bytes tiffShort(bool bigEndian, unsigned value);
// The body of an APP1 marker: "Exif\0\0", a TIFF header in the byte order asked for ("MM" big,
// "II" little endian) pointing at the first directory `directory` bytes after it (zeros fill
// the space up to there), the directory's `entries` and a next-directory offset of 0.
Bytes exifBlock(bool bigEndian, const std::vector<TiffEntry>& entries, std::uint32_t directory = 8);
// `jpeg` with an APP1 marker holding `block` right after its start-of-image marker.
Bytes withApp1(const Bytes& jpeg, const Bytes& block);

}  // namespace writers
