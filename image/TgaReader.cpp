#include "image/TgaReader.h"

#include "image/ByteStream.h"

#include <algorithm>

namespace {

const int headerBytes = 18;
const int runLengthTrueColour = 10;
const int greyscale = 3;
const int runLengthGreyscale = 11;
const int rightToLeft = 0x10;  // image descriptor: the first pixel of a row is its right end
const int topDown = 0x20;      // image descriptor: the first row is the top row

struct TgaHeader {
    int idLength = 0;
    int colourMapType = 0;      // 1: a colour map follows the ID field
    int colourMapLength = 0;    // entries
    int colourMapEntryBits = 0;
    int imageType = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int depth = 0;     // bits per pixel
    int descriptor = 0;
};

bool readHeader(std::FILE* file, TgaHeader& header) {
    std::uint8_t bytes[headerBytes];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return false;
    header.idLength = bytes[0];
    header.colourMapType = bytes[1];
    header.imageType = bytes[2];
    header.colourMapLength = littleU16(bytes + 5);
    header.colourMapEntryBits = bytes[7];
    header.width = littleU16(bytes + 12);
    header.height = littleU16(bytes + 14);
    header.depth = bytes[16];
    header.descriptor = bytes[17];
    return true;
}

// Skips what lies between the header and the pixels: the ID field and, when the file has one,
// the colour map (true-colour files may carry one for other programs; their pixels do not use
// it). A file that ends inside them simply has no pixels left to read.
void skipToPixels(std::FILE* file, const TgaHeader& header) {
    std::size_t count = static_cast<std::size_t>(header.idLength);
    if (header.colourMapType == 1)
        count += static_cast<std::size_t>(header.colourMapLength) * ((header.colourMapEntryBits + 7) / 8);
    std::uint8_t scratch[4096];
    while (count > 0) {
        const std::size_t part = std::min(count, sizeof scratch);
        if (std::fread(scratch, 1, part, file) != part) return;
        count -= part;
    }
}

// One 16-bit pixel (x1 r5 g5 b5, little-endian) as red, green, blue, each five-bit channel
// widened to full scale by repeating its top bits below it (31 becomes 255, as the BMP reader
// widens its channels); bit 15 is ignored.
void highColourToRgb(const std::uint8_t* stored, std::uint8_t* out) {
    const unsigned value = littleU16(stored);
    const auto widen = [](unsigned five) { return static_cast<std::uint8_t>((five << 3) | (five >> 2)); };
    out[0] = widen((value >> 10) & 0x1F);
    out[1] = widen((value >> 5) & 0x1F);
    out[2] = widen(value & 0x1F);
}

// One stored pixel of `storedBytes` bytes (2, 3 or 4) into `out`: red, green, blue (and alpha).
void storedToRgb(const std::uint8_t* stored, int storedBytes, std::uint8_t* out) {
    if (storedBytes == 2) {
        highColourToRgb(stored, out);
        return;
    }
    out[0] = stored[2];
    out[1] = stored[1];
    out[2] = stored[0];
    if (storedBytes == 4) out[3] = stored[3];
}

// Run-length packets of pixels of `storedBytes` bytes into `out` (red-green-blue order,
// `outBytes` a pixel); stops after `count` pixels, and a packet that would run past them is
// cut short. A truncated file leaves the rest zero.
void decodeRunLength(std::FILE* file, std::uint8_t* out, std::size_t count, int storedBytes, int outBytes) {
    std::size_t done = 0;
    while (done < count) {
        const int packet = std::fgetc(file);
        if (packet == EOF) return;
        const bool run = packet >= 128;
        std::size_t length = run ? static_cast<std::size_t>(packet - 127) : static_cast<std::size_t>(packet + 1);
        if (length > count - done) length = count - done;
        std::uint8_t pixel[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < length; ++k, ++done, out += outBytes) {
            if (k == 0 || !run) {
                if (std::fread(pixel, 1, static_cast<std::size_t>(storedBytes), file) !=
                    static_cast<std::size_t>(storedBytes)) return;
            }
            storedToRgb(pixel, storedBytes, out);
        }
    }
}

// `count` uncompressed 16-bit pixels into 3 bytes each, a block at a time. The caller has made
// sure the file holds them all; should it end early all the same, the rest stays zero (black).
void decodeHighColour(std::FILE* file, std::uint8_t* out, std::size_t count) {
    const std::size_t blockPixels = 4096;
    std::uint8_t stored[2 * blockPixels];
    for (std::size_t done = 0; done < count;) {
        const std::size_t wanted = count - done < blockPixels ? count - done : blockPixels;
        const std::size_t got = std::fread(stored, 2, wanted, file);
        for (std::size_t i = 0; i < got; ++i, out += 3) highColourToRgb(stored + 2 * i, out);
        if (got < wanted) return;
        done += got;
    }
}

// Reverses the pixels of every row in place.
void mirrorRows(Image& image) {
    const std::size_t bpp = static_cast<std::size_t>(image.bytesPerPixel);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * bpp;
    for (std::int32_t y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.pixels + rowBytes * y;
        for (std::size_t i = 0, j = static_cast<std::size_t>(image.width) - 1; i < j; ++i, --j)
            std::swap_ranges(row + i * bpp, row + (i + 1) * bpp, row + j * bpp);
    }
}

}  // namespace

Image readTgaStream(std::FILE* file) {
    TgaHeader header;
    if (!file) return refuseImage("no file");
    if (!readHeader(file, header)) return refuseImage("file too short for a TGA header");
    if (header.width == 0 || header.height == 0) return refuseImage("TGA without pixels (a side of 0)");
    if (header.width > maxImageSide || header.height > maxImageSide) return refuseImage("TGA too large");
    // Greyscale files (8-bit grey, 16-bit grey and alpha, raw or run-length) are refused.
    if (header.imageType == greyscale || header.imageType == runLengthGreyscale) return refuseImage("greyscale TGA");
    const bool runLength = header.imageType == runLengthTrueColour;
    const bool trueColour = header.depth == 24 || header.depth == 32;
    if (!trueColour && header.depth != 16) {
        if (header.depth == 8 || header.imageType == 1 || header.imageType == 9) return refuseImage("colour-mapped TGA");
        return refuseImage("TGA of a depth other than 16, 24 and 32 bits");
    }

    skipToPixels(file, header);
    const std::size_t count = static_cast<std::size_t>(header.width) * header.height;
    const int storedBytes = header.depth / 8;
    // Before allocating for the picture, make sure the file can fill it: an uncompressed file
    // must hold every pixel, a run-length one at least the fewest packets its pixels could
    // take (a run of 128 pixels in 1 + one pixel's bytes). A header alone may claim a
    // gigabyte of pixels and would otherwise cost it, and its preparation, for nothing.
    const std::size_t needed =
        runLength ? (count + 127) / 128 * (1 + static_cast<std::size_t>(storedBytes)) : count * storedBytes;
    const long remaining = bytesRemaining(file);
    if (remaining >= 0 && static_cast<unsigned long>(remaining) < needed) return refuseImage("TGA cut short in its pixels");

    Image image;
    image.width = header.width;
    image.height = header.height;
    image.bytesPerPixel = trueColour ? storedBytes : 3;
    image.pixels = allocatePixels(count * image.bytesPerPixel);
    if (!image.pixels) return refuseImage("no memory for the picture");

    if (runLength) {
        decodeRunLength(file, image.pixels, count, storedBytes, image.bytesPerPixel);
    } else if (trueColour) {
        (void)std::fread(image.pixels, 1, count * image.bytesPerPixel, file);  // checked above
        image.bgrOrder = 1;
    } else {
        decodeHighColour(file, image.pixels, count);
    }
    // Pixels were stored from the origin the descriptor names; the image starts bottom left.
    if (header.descriptor & topDown) flipRows(image);
    if (header.descriptor & rightToLeft) mirrorRows(image);
    return image;
}

Image readTga(const char* path) { return readFileWith(path, readTgaStream); }
