// Fuzzes readImageFile, the reader chosen by extension, on real files: the first byte picks
// the extension (bmp, BMP, tga, TGA, jpg, Jpeg, or names no reader takes), the rest is written
// to a file of that name in a private temporary folder and read back by path.
#include "FuzzSupport.h"

#include "image/ImageFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const extensions[] = {".bmp", ".BMP", ".tga", ".TGA", ".jpg", ".Jpeg", ".jpeg", ".png", ".jpegx", "", "."};
const std::size_t extensionCount = sizeof extensions / sizeof extensions[0];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = fuzz::scratchFolder() + "/picture" + extensions[data[0] % extensionCount];
    fuzz::writeFile(path, data + 1, size - 1);

    Image image = readImageFile(path.c_str());
    std::remove(path.c_str());
    fuzz::checkImage(image);
    releasePixels(image);
    return 0;
}
