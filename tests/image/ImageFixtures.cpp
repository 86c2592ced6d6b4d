/*
 * Builds test pictures in memory, encodes them as BMP, TGA, PAM or JPEG bytes, and flattens loaded
 * images and textures so that they can be compared. A Picture holds four bytes per pixel in red,
 * green, blue, alpha order with its bottom row first, and the encoders that take one read it
 * through pictureAt. Colour order and row order therefore change only where a file format demands
 * it. TempDir gives the encoded bytes a place on disk, which the external convert command also
 * works in.
 */
#include "ImageFixtures.h"

#include "platform/ShellState.h"
#include "support/FakePlatform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fixture {

using writers::putLittle16;

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; afterwards it holds the real directory name.
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-image-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing a filesystem error, which matters
    // inside a destructor.
    std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::path(const std::string& name) const { return root_ + "/" + name; }

std::string TempDir::write(const std::string& name, const Bytes& bytes) const {
    const std::string file = path(name);
    if (!writeFile(file, bytes)) throw std::runtime_error("cannot create " + file);
    return file;
}

// Does no bounds check, so x and y must lie inside the picture. With width 3, pixel (1, 2) starts
// at byte (2 * 3 + 1) * 4 = 28. The pointer lasts only until rgba is resized.
const std::uint8_t* pictureAt(const Picture& picture, int x, int y) {
    return &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
}

// Normalises an image to RGBA whatever its layout: one-byte pixels are repeated as grey, BGR is
// swapped, and a missing alpha becomes 255. Row order is kept, and null pixels give an empty
// result.
Bytes rgbaOf(const Image& image) {
    Bytes out;
    if (!image.pixels) return out;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = image.pixels + i * image.bytesPerPixel;
        if (image.bytesPerPixel == 1) {
            out.insert(out.end(), {p[0], p[0], p[0], 255});
            continue;
        }
        const bool bgr = image.bgrOrder != 0;
        out.insert(out.end(), {bgr ? p[2] : p[0], p[1], bgr ? p[0] : p[2],
                               image.bytesPerPixel == 4 ? p[3] : std::uint8_t(255)});
    }
    return out;
}

// Each channel has its own x and y steps, so swapped channels, rows or columns show up in a
// comparison. The colour casts wrap modulo 256: red at x = 6, y = 0 is 292, stored as 36. With
// alpha on, values stay within 30 to 229 and are never opaque.
Picture patternPicture(int width, int height, bool alpha) {
    Picture out{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.rgba.insert(out.rgba.end(), {static_cast<std::uint8_t>(10 + 47 * x + 3 * y),
                                             static_cast<std::uint8_t>(20 + 61 * y + 5 * x),
                                             static_cast<std::uint8_t>(250 - 23 * x - 41 * y),
                                             static_cast<std::uint8_t>(alpha ? 30 + (x * 37 + y * 53) % 200 : 255)});
    return out;
}

// Uses only the given channel values, walking the lists at different strides. Neither list may be
// empty, because its size is the divisor.
Picture levelsPicture(int width, int height, const Bytes& levels, const Bytes& greenLevels) {
    Picture out{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.rgba.insert(out.rgba.end(), {levels[(x + y) % levels.size()], greenLevels[(x + 2 * y) % greenLevels.size()],
                                             levels[(3 * x + y + 1) % levels.size()], 255});
    return out;
}

Picture palettePicture(int width, int height, const Bytes& palette, int colours) {
    Picture out{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Palette entries are four bytes with blue first, hence the reversed order below. With
            // 4 colours, pixel (2, 1) picks entry 5 % 4 = 1, at byte 4.
            const std::uint8_t* entry = &palette[static_cast<std::size_t>((x + 3 * y) % colours) * 4];
            out.rgba.insert(out.rgba.end(), {entry[2], entry[1], entry[0], 255});
        }
    return out;
}

Bytes bmpRows(const Picture& picture, int bitCount, const Bytes& palette, int greenBits) {
    Bytes out;
    // Linear search that ignores the fourth palette byte; if a colour is repeated, the lowest
    // index wins.
    auto indexOf = [&](const std::uint8_t* p) {
        for (std::size_t i = 0; i + 4 <= palette.size(); i += 4)
            if (palette[i] == p[2] && palette[i + 1] == p[1] && palette[i + 2] == p[0]) return static_cast<unsigned>(i / 4);
        throw std::runtime_error("bmpRows: a colour missing from the palette");
    };
    for (int y = 0; y < picture.height; ++y) {
        // Padding is counted from the start of the row: three 24-bit pixels take 9 bytes, so 3
        // zeros follow.
        const std::size_t rowStart = out.size();
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = pictureAt(picture, x, y);
            if (bitCount <= 8) {
                const int perByte = 8 / bitCount;
                if (x % perByte == 0) out.push_back(0);
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0, so indexes 2 and 7 make 0x27.
                out.back() |= static_cast<std::uint8_t>(indexOf(p) << (8 - bitCount * (x % perByte + 1)));
            } else if (bitCount == 16) {
                // greenBits moves red as well: 5 puts red at bit 10, 6 puts it at bit 11.
                const unsigned value = (static_cast<unsigned>(p[0] >> 3) << (5 + greenBits)) |
                                       (static_cast<unsigned>(p[1] >> (8 - greenBits)) << 5) | (p[2] >> 3);
                putLittle16(out, value);
            } else {
                out.insert(out.end(), {p[2], p[1], p[0]});
                if (bitCount == 32) out.push_back(p[3]);
            }
        }
        while ((out.size() - rowStart) % 4 != 0) out.push_back(0);
    }
    return out;
}

// Takes packed RGB triples and keeps their row order. Padding can test the total size because
// every earlier row already ended on a multiple of 4.
Bytes bmpRows24(const Bytes& rgb, int width, int height) {
    Bytes out;
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(i) * width + j) * 3];
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
        while (out.size() % 4 != 0) out.push_back(0);
    }
    return out;
}

Bytes bmpFile24(const Bytes& rgb, int width, int height) {
    BmpFields fields;
    fields.width = width;
    fields.height = height;
    fields.rows = bmpRows24(rgb, width, height);
    return bmpFile(fields);
}

// Stores data unchanged, so it must already match imageType and depth. The id bytes count up from
// 0xA0, making them recognisable if they are mistaken for pixels.
Bytes tgaFile(int imageType, int width, int height, int depth, const Bytes& data, int idLength, int descriptor) {
    writers::TgaFields fields;
    fields.imageType = imageType;
    fields.width = width;
    fields.height = height;
    fields.depth = depth;
    fields.descriptor = descriptor;
    for (int i = 0; i < idLength; ++i) fields.id.push_back(static_cast<std::uint8_t>(0xA0 + i));
    fields.data = data;
    return writers::tgaFile(fields);
}

Bytes tgaPixels(const Picture& picture, int depth, int descriptor, bool runLength) {
    // The stored pixels in file order, each as its bytes.
    std::vector<Bytes> stored;
    for (int i = 0; i < picture.height; ++i) {
        // Descriptor bit 0x20 means the file starts with the top row, which is the last one in a
        // Picture; bit 0x10 likewise reverses the columns.
        const int y = descriptor & 0x20 ? picture.height - 1 - i : i;
        for (int j = 0; j < picture.width; ++j) {
            const int x = descriptor & 0x10 ? picture.width - 1 - j : j;
            const std::uint8_t* p = pictureAt(picture, x, y);
            Bytes pixel;
            if (depth == 16)
                putLittle16(pixel, (static_cast<unsigned>(p[0] >> 3) << 10) | (static_cast<unsigned>(p[1] >> 3) << 5) | (p[2] >> 3));
            else
                pixel = {p[2], p[1], p[0]};
            if (depth == 32) pixel.push_back(p[3]);
            stored.push_back(pixel);
        }
    }
    // Packets are built from whole pixels, and the list carries no row boundaries.
    if (runLength) return writers::tgaRunLengthPackets(stored);
    Bytes out;
    for (const Bytes& pixel : stored) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

Bytes pamFile(const Picture& picture) {
    bool opaque = true;
    // One pixel with alpha below 255 switches the whole file to four channels; otherwise alpha is
    // dropped.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) opaque = opaque && picture.rgba[i] == 255;
    const std::string header = "P7\nWIDTH " + std::to_string(picture.width) + "\nHEIGHT " +
                               std::to_string(picture.height) + "\nDEPTH " + (opaque ? "3" : "4") +
                               "\nMAXVAL 255\nTUPLTYPE " + (opaque ? "RGB" : "RGB_ALPHA") + "\nENDHDR\n";
    Bytes out(header.begin(), header.end());
    for (int y = picture.height - 1; y >= 0; --y)  // top row first
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = pictureAt(picture, x, y);
            out.insert(out.end(), p, p + (opaque ? 3 : 4));
        }
    return out;
}

bool haveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

// A format prefix overrides the type implied by the output name. The arguments stay unquoted so
// that the shell splits them into separate options.
bool convert(const TempDir& dir, const std::string& input, const std::string& arguments, const std::string& output,
             const std::string& format) {
    const std::string target = (format.empty() ? "" : format + ":") + dir.path(output);
    const std::string command = "convert '" + dir.path(input) + "' " + arguments + " '" + target + "'";
    if (std::system(command.c_str()) != 0) return false;
    // A zero exit status is not enough: convert can write several images under numbered names
    // instead of the requested one.
    return std::filesystem::exists(dir.path(output));
}

Bytes jpegFile(const Bytes& pixels, int width, int height, int components, int quality) {
    writers::JpegSettings settings;
    settings.quality = quality;
    settings.sampling = 1;  // full-resolution chroma so that small colour blocks survive encoding
    return writers::jpegFile(pixels, width, height, components, settings);
}

// Copies the bytes as they are, so they must already fill width * height * bytesPerPixel and
// follow the channel order that bgrOrder declares.
Image makeImage(int width, int height, int bytesPerPixel, const Bytes& bytes, int bgrOrder) {
    Image image;
    image.width = width;
    image.height = height;
    image.bytesPerPixel = bytesPerPixel;
    image.bgrOrder = static_cast<std::uint8_t>(bgrOrder);
    image.pixels = allocatePixels(bytes.size());
    std::memcpy(image.pixels, bytes.data(), bytes.size());
    return image;
}

const std::uint8_t* pixelAt(const Image& image, int x, int y) {
    return image.pixels + (static_cast<std::size_t>(y) * image.width + x) * image.bytesPerPixel;
}

// Returns the stored bytes without reordering channels, unlike rgbaOf, so it also exposes the
// layout itself.
Bytes pixelBytes(const Image& image) {
    if (!image.pixels) return Bytes();
    return Bytes(image.pixels, image.pixels + static_cast<std::size_t>(image.width) * image.height * image.bytesPerPixel);
}

// Reads whatever texture is bound to target, so a current GL context and the right binding are
// needed first.
TextureLevel readTextureLevel(GLenum target, int level) {
    TextureLevel out;
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &out.width);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &out.height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    // The default pack alignment of 4 would pad rows: at width 3 each row would take 12 bytes
    // instead of 9 and overrun the buffer. The setting remains in force afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!out.rgb.empty()) glGetTexImage(target, level, GL_RGB, GL_UNSIGNED_BYTE, out.rgb.data());
    return out;
}

void expectPictureBox(const fake::Box& box, const std::string& path, const std::string& reason) {
    // The global language flag picks the expected wording, so it must still have the value it had
    // when the box was shown.
    if (englishLanguage) {
        EXPECT_EQ(box.text, "The picture " + path + " was not loaded: " + reason + ".");
        EXPECT_EQ(box.caption, "Picture not loaded");
    } else {
        EXPECT_EQ(box.text, path);
        // The literal is split because b is a hex digit and would otherwise be read as part of the
        // \xFA escape.
        EXPECT_EQ(box.caption, "Nen\xE1jden\xFD s\xFA" "bor");
    }
    EXPECT_EQ(box.buttons, platform::BoxButtons::Ok);
    EXPECT_TRUE(box.ownedByWindow);
}

}  // namespace fixture
