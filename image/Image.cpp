#include "image/Image.h"

#include "common/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string failure;
std::string note;
// The files whose notes have been told this run, by full path.
std::set<std::string> notedFiles;

// `path` made absolute against the working folder, as the picture-not-loaded line names files.
std::string absolutePath(const char* path) {
    std::string rest(path);
    if (rest.empty() || rest[0] == '/') return rest;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return rest;
    const std::string base(here);
    while (rest.compare(0, 2, "./") == 0) rest.erase(0, 2);
    return base + (base.back() == '/' ? "" : "/") + rest;
}

// Tells the user once per file that the picture read from `path` is not whole.
void tellNote(const char* path) {
    const std::string full = absolutePath(path);
    if (!notedFiles.insert(full).second) return;
    std::fprintf(stderr, "lumora: the picture %s %s\n", full.c_str(), note.c_str());
    std::fflush(stderr);
}

// Why `path` could not be opened as a regular file: the file system's answer in words.
std::string openFailure(const char* path) {
    if (!path) return "no path";
    struct stat info;
    if (stat(path, &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return "missing";
        return std::string("cannot be opened (") + std::strerror(errno) + ")";
    }
    if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? "not a regular file (a folder)" : "not a regular file";
    if (access(path, R_OK) != 0) return std::string("cannot be opened (") + std::strerror(errno) + ")";
    return "cannot be opened";
}

}  // namespace

// calloc rather than a zero-filled new[]: the system hands out large blocks already zeroed and
// maps their pages only when they are written, so a picture whose file ends early (a run-length
// file whose data stops after a few rows) costs only what is actually read into it.
std::uint8_t* allocatePixels(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    return static_cast<std::uint8_t*>(std::calloc(bytes, 1));
}

void releasePixels(std::uint8_t* pixels) { std::free(pixels); }

void releasePixels(Image& image) {
    releasePixels(image.pixels);
    image.pixels = nullptr;
}

Image copyImage(const Image& source) {
    Image copy = source;
    copy.pixels = nullptr;
    if (!source.pixels) return copy;
    const std::size_t bytes = static_cast<std::size_t>(source.width) * source.height * source.bytesPerPixel;
    copy.pixels = allocatePixels(bytes);
    if (copy.pixels) std::memcpy(copy.pixels, source.pixels, bytes);
    return copy;
}

namespace {

// Opens `path` as readFileWith does and hands the open file to `read`.
template <typename Read>
Image readOpenedFile(const char* path, const Read& read) {
    failure.clear();
    note.clear();
    std::FILE* file = openRegularFile(path);
    if (!file) {
        failure = openFailure(path);
        return Image();
    }
    Image image = read(file);
    std::fclose(file);
    if (image.pixels && !note.empty()) tellNote(path);
    return image;
}

}  // namespace

Image readFileWith(const char* path, Image (*readStream)(std::FILE* file)) { return readOpenedFile(path, readStream); }

Image readFileWith(const char* path, Image (*readStream)(std::FILE* file, std::int32_t maxSide), std::int32_t maxSide) {
    return readOpenedFile(path, [&](std::FILE* file) { return readStream(file, maxSide); });
}

const char* imageFailure() { return failure.empty() ? "damaged or not a picture this program reads" : failure.c_str(); }

void noteImageFailure(const char* reason) { failure = reason ? reason : ""; }

void noteImageWarning(const char* warning) { note = warning ? warning : ""; }

const char* imageWarning() { return note.c_str(); }

Image refuseImage(const char* reason) {
    noteImageFailure(reason);
    return Image();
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
