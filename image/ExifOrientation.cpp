/*
 * Finds the orientation value in an EXIF block and rebuilds decoded pixels to suit it. The parse
 * goes from the six-byte marker header to the TIFF header, then to the first directory and along
 * its entries, giving 1 as soon as something does not fit. The JPEG reader calls applyOrientation
 * before flipRows, because the turn counts rows from the top.
 */
#include "image/ExifOrientation.h"

#include "image/ByteStream.h"

#include <algorithm>
#include <cstring>

namespace {

const int orientationTag = 0x0112;
const int shortType = 3;

struct TiffBytes {
    const std::uint8_t* data;
    std::size_t size;
    bool bigEndian;

    // Subtracts instead of adding, so a huge offset from the file cannot wrap round. u16 and u32
    // test no bounds themselves: ask here first.
    bool has(std::size_t at, std::size_t bytes) const { return at <= size && bytes <= size - at; }
    unsigned u16(std::size_t at) const { return bigEndian ? (data[at] << 8) | data[at + 1] : littleU16(data + at); }
    std::uint32_t u32(std::size_t at) const {
        return bigEndian ? (std::uint32_t(u16(at)) << 16) | u16(at + 2) : littleU32(data + at);
    }
};

}  // namespace

int exifOrientation(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t exifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The 8 extra bytes are the TIFF header, so the reads at offsets 0 to 7 below need no has().
    if (!data || size < sizeof exifHeader + 8 || std::memcmp(data, exifHeader, sizeof exifHeader) != 0) return 1;
    // Offsets inside the block count from the TIFF header.
    TiffBytes tiff{data + sizeof exifHeader, size - sizeof exifHeader, false};
    if (tiff.data[0] == 'M' && tiff.data[1] == 'M') tiff.bigEndian = true;
    else if (tiff.data[0] != 'I' || tiff.data[1] != 'I') return 1;
    if (tiff.u16(2) != 42) return 1;
    const std::uint32_t directory = tiff.u32(4);
    if (!tiff.has(directory, 2)) return 1;
    const unsigned entries = tiff.u16(directory);
    for (unsigned i = 0; i < entries; ++i) {
        // Two count bytes, then 12 per entry: with the directory at 8, entry 0 starts at 10 and
        // entry 1 at 22.
        const std::size_t entry = directory + 2 + static_cast<std::size_t>(i) * 12;
        if (!tiff.has(entry, 12)) return 1;
        if (tiff.u16(entry) != orientationTag) continue;
        if (tiff.u16(entry + 2) != shortType || tiff.u32(entry + 4) < 1) return 1;
        const unsigned value = tiff.u16(entry + 8);  // a single short sits in the value field itself
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

bool applyOrientation(Image& image, int orientation) {
    if (!image.pixels || orientation < 2 || orientation > 8) return true;
    const std::int32_t w = image.width, h = image.height;
    const bool swaps = orientation >= 5;
    const std::int32_t outWidth = swaps ? h : w, outHeight = swaps ? w : h;
    const int bytes = image.bytesPerPixel;
    std::uint8_t* turned = allocatePixels(static_cast<std::size_t>(w) * h * bytes);
    if (!turned) return false;
    std::uint8_t* out = turned;
    for (std::int32_t y = 0; y < outHeight; ++y) {
        for (std::int32_t x = 0; x < outWidth; ++x, out += bytes) {
            // The stored pixel (sx, sy) that shows at (x, y), both counted from the top left.
            std::int32_t sx = x, sy = y;
            // For 6 with w = 3 and h = 2 the result is 2 wide and 3 high; its top-left pixel (0,
            // 0) takes stored (0, 1), the bottom-left one.
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                default: sx = w - 1 - y; sy = x; break;  // 8
            }
            std::copy_n(image.pixels + (static_cast<std::size_t>(sy) * w + sx) * bytes, bytes, out);
        }
    }
    // Must follow the last copy, and precede the assignment, since it frees the old buffer and
    // nulls image.pixels.
    releasePixels(image);
    image.pixels = turned;
    image.width = outWidth;
    image.height = outHeight;
    return true;
}
