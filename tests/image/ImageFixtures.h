// Small picture files for the reader and texture tests, built byte by byte so every header
// field is under the test's control (the writers of writers/PictureWriters.h, with the
// defaults the tests take), and a temporary folder that removes itself. Plus test pictures,
// their stored rows and the files ImageMagick makes of them, images made from bytes, texture
// levels read back from the current GL context and the check of a picture-not-loaded box.
#pragma once

#include "image/Image.h"
#include "writers/PictureWriters.h"

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fake {
struct Box;
}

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

// Writes `bytes` as the file at `path`; false when it cannot be created or written.
using writers::writeFile;

// A picture to store and read back: width x height pixels of red, green, blue and alpha,
// bottom row first.
struct Picture {
    int width = 0, height = 0;
    Bytes rgba;
};
// Pixel (x, y) of a picture, y counted from the bottom row.
const std::uint8_t* pictureAt(const Picture& picture, int x, int y);
// The pixels of `image` in the same form (alpha 255 where the image has none; a 1-byte image
// gives grey), or empty when it has none.
Bytes rgbaOf(const Image& image);

// A picture in which every pixel differs from its neighbours in every channel, so that a
// shift, a flip, a mirror or a swapped channel shows; alpha 255, or with `alpha` varying from
// pixel to pixel (never 0 or 255).
Picture patternPicture(int width, int height, bool alpha = false);
// A picture whose red and blue channels take values from `levels` and green from
// `greenLevels`, varying from pixel to pixel (for formats that hold only some values).
Picture levelsPicture(int width, int height, const Bytes& levels, const Bytes& greenLevels);
// A picture in the first `colours` entries of a BMP palette (blue, green, red, reserved).
Picture palettePicture(int width, int height, const Bytes& palette, int colours);

// A BMP file of the given header fields, palette and stored rows (headers of version 4 and 5
// say sRGB).
using writers::BmpFields;
using writers::bmpFile;
// Stored rows of `picture` at `bitCount` bits, each padded to 4 bytes, as writers store them:
// 1, 4 and 8 bits as indices into `palette` (4-byte entries; every colour of the picture must
// be there), 16 bits as 5-6-5 or, with `greenBits` 5, as 5-5-5 (each channel's top bits),
// 24 bits as blue, green, red, 32 bits as blue, green, red, alpha.
Bytes bmpRows(const Picture& picture, int bitCount, const Bytes& palette = {}, int greenBits = 6);
// Stored 24-bit rows (blue, green, red) of width x height pixels given red-green-blue,
// bottom row first, padded to 4 bytes.
Bytes bmpRows24(const Bytes& rgb, int width, int height);
// A 24-bit BMP file of width x height pixels given red-green-blue, bottom row first.
Bytes bmpFile24(const Bytes& rgb, int width, int height);

// An 18-byte TGA header followed by `idLength` ID bytes (0xA0, 0xA1, ...) and then `data`.
Bytes tgaFile(int imageType, int width, int height, int depth, const Bytes& data, int idLength = 0,
              int descriptor = 0);
// TGA pixel data of `picture` stored from the origin `descriptor` names (bit 4: right to left,
// bit 5: top row first) at 16 (x1-r5-g5-b5, each channel's top bits), 24 (blue, green, red)
// or 32 bits (and alpha); with `runLength`, as packets of at most 128 pixels that run on across
// rows: a run for each stretch of equal pixels, raw packets for the rest.
Bytes tgaPixels(const Picture& picture, int depth, int descriptor, bool runLength);

// A PAM file (netpbm's format with alpha) of `picture`: RGB when every alpha is 255, RGB_ALPHA
// otherwise. A format every converter reads, for handing a picture to ImageMagick.
Bytes pamFile(const Picture& picture);
// Whether ImageMagick's `convert` can be run.
bool haveConvert();
// Runs `convert <input> <arguments> [<format>:]<output>` on files of `dir`; false when it fails
// or writes nothing.
bool convert(const TempDir& dir, const std::string& input, const std::string& arguments, const std::string& output,
             const std::string& format = "");

// A baseline JPEG of width x height pixels with `components` bytes each (1 grey, 3 RGB,
// 4 CMYK), top row first, every component at full resolution.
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

// Checks (with EXPECTs) the box shown for the picture at `path` that was not loaded, in the
// language in force: in English the text "The picture <path> was not loaded: <reason>." under
// the caption "Picture not loaded", in Slovak the path alone under "Nenájdený súbor"; either
// way an OK box owned by the window.
void expectPictureBox(const fake::Box& box, const std::string& path, const std::string& reason);

}  // namespace fixture
