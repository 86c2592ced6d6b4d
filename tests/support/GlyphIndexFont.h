// A font picture for tests that makes drawn text readable back from pixels: a 256 x 256
// 24-bit BMP in the 16 x 16 cell layout of data/font.bmp whose glyph cell g is filled with the
// grey value g. Drawn white over black, every pixel a glyph covers holds its glyph number, so
// a test can tell which glyph landed where (and in which colour) from one pixel per cell.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Writes the picture to `path`; false when the file cannot be written.
inline bool writeGlyphIndexFont(const std::string& path) {
    constexpr int size = 256, headerBytes = 54;
    const std::uint32_t imageBytes = size * size * 3, fileBytes = headerBytes + imageBytes;
    std::vector<std::uint8_t> file(fileBytes, 0);
    const auto put = [&file](int at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, fileBytes, 4);
    put(10, headerBytes, 4);
    put(14, 40, 4);
    put(18, size, 4);
    put(22, size, 4);  // positive: bottom row first
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, imageBytes, 4);
    for (int fileRow = 0; fileRow < size; ++fileRow) {
        const int pictureRow = size - 1 - fileRow;  // row 0 of the picture is its top
        for (int x = 0; x < size; ++x) {
            const std::uint8_t glyph = static_cast<std::uint8_t>(pictureRow / 16 * 16 + x / 16);
            const int at = headerBytes + (fileRow * size + x) * 3;
            file[at] = file[at + 1] = file[at + 2] = glyph;
        }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}
