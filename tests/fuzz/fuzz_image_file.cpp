// Fuzzes readImageFile, the reader chosen by extension, on real files: the first byte picks
// the extension (bmp, BMP, tga, TGA, jpg, Jpeg, or names no reader takes), the rest is written
// to a file of that name in a private temporary folder and read back by path.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char* const extensions[] = {".bmp", ".BMP", ".tga", ".TGA", ".jpg", ".Jpeg", ".jpeg", ".png", ".jpegx", "", "."};
const std::size_t extensionCount = sizeof extensions / sizeof extensions[0];

std::string folder;

void removeFolder() {
    if (!folder.empty()) rmdir(folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumora-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) std::abort();
    folder = pattern;
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = folder + "/picture" + extensions[data[0] % extensionCount];
    std::FILE* file = std::fopen(path.c_str(), "wb");
    fuzz::require(file != nullptr);
    fuzz::require(std::fwrite(data + 1, 1, size - 1, file) == size - 1);
    std::fclose(file);

    Image image = readImageFile(path.c_str());
    std::remove(path.c_str());
    fuzz::checkImage(image);
    releasePixels(image);
    return 0;
}
