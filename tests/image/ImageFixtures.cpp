#include "ImageFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <jpeglib.h>

namespace fixture {

namespace {

void putU16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(Bytes& out, std::uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

}  // namespace

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-image-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::path(const std::string& name) const { return root_ + "/" + name; }

std::string TempDir::write(const std::string& name, const Bytes& bytes) const {
    const std::string file = path(name);
    if (!writeFile(file, bytes)) throw std::runtime_error("cannot create " + file);
    return file;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return true;
}

Bytes bmpFile(const BmpFields& fields) {
    Bytes out;
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(fields.palette.size());
    out.push_back('B');
    out.push_back('M');
    putU32(out, offset + static_cast<std::uint32_t>(fields.rows.size()));
    putU32(out, 0);
    putU32(out, offset);
    putU32(out, 40);
    putU32(out, static_cast<std::uint32_t>(fields.width));
    putU32(out, static_cast<std::uint32_t>(fields.height));
    putU16(out, 1);
    putU16(out, fields.bitCount);
    putU32(out, fields.compression);
    putU32(out, static_cast<std::uint32_t>(fields.rows.size()));
    putU32(out, 2835);
    putU32(out, 2835);
    putU32(out, fields.colorsUsed);
    putU32(out, 0);
    out.insert(out.end(), fields.palette.begin(), fields.palette.end());
    out.insert(out.end(), fields.rows.begin(), fields.rows.end());
    return out;
}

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

Bytes tgaFile(int imageType, int width, int height, int depth, const Bytes& data, int idLength) {
    Bytes out = {static_cast<std::uint8_t>(idLength), 0, static_cast<std::uint8_t>(imageType), 0, 0, 0, 0, 0,
                 0, 0, 0, 0};
    putU16(out, static_cast<unsigned>(width));
    putU16(out, static_cast<unsigned>(height));
    out.push_back(static_cast<std::uint8_t>(depth));
    out.push_back(0);
    for (int i = 0; i < idLength; ++i) out.push_back(static_cast<std::uint8_t>(0xA0 + i));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes jpegFile(const Bytes& pixels, int width, int height, int components, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution chroma so that small colour blocks survive encoding.
    for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[info.next_scanline * rowBytes]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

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

Bytes pixelBytes(const Image& image) {
    if (!image.pixels) return Bytes();
    return Bytes(image.pixels, image.pixels + static_cast<std::size_t>(image.width) * image.height * image.bytesPerPixel);
}

TextureLevel readTextureLevel(GLenum target, int level) {
    TextureLevel out;
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &out.width);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &out.height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!out.rgb.empty()) glGetTexImage(target, level, GL_RGB, GL_UNSIGNED_BYTE, out.rgb.data());
    return out;
}

}  // namespace fixture
