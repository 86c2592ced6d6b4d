// Small picture files for the reader and texture tests, built byte by byte so every header
// field is under the test's control: BMP and TGA writers, a JPEG encoder on libjpeg, and a
// temporary folder that removes itself. Plus images made from bytes and texture levels read
// back from the current GL context.
#pragma once

#include "image/Image.h"

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

// A new, empty folder under the system's temporary folder, removed with its files at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Path of `name` inside the folder.
    std::string path(const std::string& name) const;
    // Writes `bytes` as `name` and returns its path.
    std::string write(const std::string& name, const Bytes& bytes) const;

private:
    std::string root_;
};

// Writes `bytes` as the file at `path`; false when it cannot be created.
bool writeFile(const std::string& path, const Bytes& bytes);

// Fields of a BMP's headers; the pixel data goes after the palette exactly as given.
struct BmpFields {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    Bytes palette;   // 4 bytes per entry: blue, green, red, reserved
    Bytes rows;      // stored rows with their padding
};
Bytes bmpFile(const BmpFields& fields);
// Stored 24-bit rows (blue, green, red) of width x height pixels given red-green-blue,
// bottom row first, padded to 4 bytes.
Bytes bmpRows24(const Bytes& rgb, int width, int height);
// A 24-bit BMP file of width x height pixels given red-green-blue, bottom row first.
Bytes bmpFile24(const Bytes& rgb, int width, int height);

// An 18-byte TGA header followed by `idLength` ID bytes and then `data`.
Bytes tgaFile(int imageType, int width, int height, int depth, const Bytes& data, int idLength = 0);

// A baseline JPEG of width x height pixels with `components` bytes each (1 grey, 3 RGB,
// 4 CMYK), top row first.
Bytes jpegFile(const Bytes& pixels, int width, int height, int components, int quality = 100);

// An image owning a copy of `bytes` (width x height pixels of `bytesPerPixel` bytes).
Image makeImage(int width, int height, int bytesPerPixel, const Bytes& bytes, int bgrOrder = 0);

// Holds an image and releases its pixels at the end of the scope.
struct HeldImage {
    explicit HeldImage(const Image& held) : image(held) {}
    ~HeldImage() { releasePixels(image); }
    HeldImage(const HeldImage&) = delete;
    HeldImage& operator=(const HeldImage&) = delete;
    const Image* operator->() const { return &image; }
    Image image;
};

// Bytes of pixel (x, y), y counted from the first row of the image (the bottom row).
const std::uint8_t* pixelAt(const Image& image, int x, int y);
// The image's pixels as a vector (empty when there are none).
Bytes pixelBytes(const Image& image);

// One mipmap level of a texture as the driver holds it, read back as red-green-blue.
struct TextureLevel {
    int width = 0, height = 0;
    Bytes rgb;  // bottom row first, rows unpadded
};
// Level `level` of the texture bound to `target` (GL_TEXTURE_2D or a cube-map face) of the
// current context; sets GL_PACK_ALIGNMENT to 1.
TextureLevel readTextureLevel(GLenum target, int level = 0);

}  // namespace fixture
