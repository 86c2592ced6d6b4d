#include "image/Image.h"

#include "image/BmpReader.h"
#include "image/JpegReader.h"
#include "image/TgaReader.h"

#include "common/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Each buffer starts with a header holding its size, so that release can take it off the
// tally; the header keeps the pixels at the alignment calloc gives.
struct alignas(std::max_align_t) BufferHeader {
    std::size_t bytes;
};

// One thread reads and prepares pictures, so plain counters do.
std::size_t bytesHeld = 0;
std::size_t bytesPeak = 0;

}  // namespace

// calloc rather than a zero-filled new[]: the system hands out large blocks already zeroed and
// maps their pages only when they are written, so a picture whose file ends early (a TGA header
// alone may ask for a gigabyte) costs only what is actually read into it.
std::uint8_t* allocatePixels(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > SIZE_MAX - sizeof(BufferHeader)) return nullptr;
    void* block = std::calloc(sizeof(BufferHeader) + bytes, 1);
    if (!block) return nullptr;
    static_cast<BufferHeader*>(block)->bytes = bytes;
    bytesHeld += bytes;
    if (bytesHeld > bytesPeak) bytesPeak = bytesHeld;
    return static_cast<std::uint8_t*>(block) + sizeof(BufferHeader);
}

void releasePixels(std::uint8_t* pixels) {
    if (!pixels) return;
    BufferHeader* header = reinterpret_cast<BufferHeader*>(pixels - sizeof(BufferHeader));
    bytesHeld -= header->bytes;
    std::free(header);
}

std::size_t pixelBytesHeld() { return bytesHeld; }
std::size_t pixelBytesPeak() { return bytesPeak; }
void resetPixelBytesPeak() { bytesPeak = bytesHeld; }

void releasePixels(Image& image) {
    releasePixels(image.pixels);
    image.pixels = nullptr;
}

Image readImageFile(const char* path) {
    if (!path) return Image();
    const char* dot = std::strrchr(path, '.');
    if (!dot) return Image();
    std::string extension(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "bmp") return readBmp(path);
    if (extension == "jpg" || extension == "jpeg") return readJpeg(path);
    if (extension == "tga") return readTga(path);
    return Image();
}

Image readFileWith(const char* path, Image (*readStream)(std::FILE* file)) {
    std::FILE* file = openRegularFile(path);
    if (!file) return Image();
    Image image = readStream(file);
    std::fclose(file);
    return image;
}

void swapRedBlue(Image& image) {
    if (!image.pixels || !image.bgrOrder || image.bytesPerPixel <= 2) return;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::uint8_t* pixel = image.pixels;
    for (std::size_t i = 0; i < count; ++i, pixel += image.bytesPerPixel) std::swap(pixel[0], pixel[2]);
    image.bgrOrder = 0;
}

void flipRows(Image& image) {
    if (!image.pixels || image.height < 2) return;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * image.bytesPerPixel;
    for (std::int32_t i = 0, j = image.height - 1; i < j; ++i, --j) {
        std::uint8_t* low = image.pixels + rowBytes * i;
        std::swap_ranges(low, low + rowBytes, image.pixels + rowBytes * j);
    }
}
