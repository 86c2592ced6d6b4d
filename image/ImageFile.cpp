/*
 * Picks a picture reader by file extension and runs it, with thin wrappers giving all three
 * readers one signature.
 */
#include "image/ImageFile.h"

#include "image/BmpReader.h"
#include "image/JpegReader.h"
#include "image/TgaReader.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// The side limit is dropped here and for TGA, so both ignore maxSide.
Image bmpAt(const char* path, std::int32_t) { return readBmp(path); }
Image tgaAt(const char* path, std::int32_t) { return readTga(path); }
Image jpegAt(const char* path, std::int32_t maxSide) { return readJpeg(path, maxSide); }

}  // namespace

PathReader readerForExtension(const char* extension) {
    if (!extension) return nullptr;
    std::string lower(extension);
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "bmp") return bmpAt;
    if (lower == "jpg" || lower == "jpeg") return jpegAt;
    if (lower == "tga") return tgaAt;
    return nullptr;
}

Image readImageFile(const char* path, std::int32_t maxSide) {
    if (!path) return refuseImage("no path");
    // A dot in a folder name counts too: "a.b/pic" yields "b/pic", which names no reader.
    const char* dot = std::strrchr(path, '.');
    const PathReader reader = dot ? readerForExtension(dot + 1) : nullptr;
    if (!reader) return refuseImage("not a picture this program reads (its name ends in none of .bmp, .jpg, .jpeg, .tga)");
    return reader(path, maxSide);
}
