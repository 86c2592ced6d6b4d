#include "image/Image.h"

#include "image/BmpReader.h"
#include "image/JpegReader.h"
#include "image/TgaReader.h"

#include "common/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

// calloc rather than a zero-filled new[]: the system hands out large blocks already zeroed and
// maps their pages only when they are written, so a picture whose file ends early (a TGA header
// alone may ask for a gigabyte) costs only what is actually read into it.
std::uint8_t* allocatePixels(std::size_t bytes) {
    return static_cast<std::uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
}

void releasePixels(std::uint8_t* pixels) { std::free(pixels); }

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
