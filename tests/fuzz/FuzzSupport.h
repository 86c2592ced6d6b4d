// What the libFuzzer harnesses share: the fuzzer's bytes as a read-only stream in memory or as
// a file in a private scratch folder, and the checks every decoded picture must pass (sane
// sides and layout, a buffer as large as the sides say). A failed check aborts, which
// libFuzzer reports as a crash with its input.
#pragma once

#include "image/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fuzz {

// The bytes as a stream opened for binary reading (seekable, so the readers can size it);
// closed at the end of the scope. An empty input gives an empty stream from /dev/null
// (fmemopen refuses a size of 0).
class MemoryStream {
public:
    MemoryStream(const std::uint8_t* data, std::size_t size)
        : file(size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb")
                        : std::fopen("/dev/null", "rb")) {}
    ~MemoryStream() {
        if (file) std::fclose(file);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* file;
};

inline void require(bool condition) {
    if (!condition) std::abort();
}

// A private folder under $TMPDIR (or /tmp), made on the first call and removed at exit (the
// harnesses remove their files themselves).
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumora-fuzz-XXXXXX";
        require(mkdtemp(&pattern[0]) != nullptr);
        std::atexit([] { rmdir(scratchFolder().c_str()); });
        return pattern;
    }();
    return folder;
}

// Writes the bytes to a file at `path`, replacing what was there.
inline void writeFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr);
    require(std::fwrite(bytes, 1, size, file) == size);
    std::fclose(file);
}

// Either no image (null pixels, which the readers pair with zeroed fields) or a picture no
// larger than the readers allow, whose buffer reaches as far as its sides say: its first and
// last bytes are read so that AddressSanitizer sees a buffer that is too short.
inline void checkImage(const Image& image) {
    if (!image.pixels) return;
    require(image.width >= 1 && image.width <= maxImageSide);
    require(image.height >= 1 && image.height <= maxImageSide);
    require(image.bytesPerPixel == 1 || image.bytesPerPixel == 3 || image.bytesPerPixel == 4);
    require(image.bgrOrder == 0 || image.bytesPerPixel >= 3);
    const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * image.bytesPerPixel;
    volatile std::uint8_t sink = image.pixels[0];
    sink = image.pixels[bytes - 1];
    (void)sink;
}

}  // namespace fuzz
