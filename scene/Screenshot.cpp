#include "scene/Screenshot.h"

#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"

#include <GL/gl.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t headerSize = 54;  // 14-byte file header + 40-byte information header
constexpr int screenshotNames = 1000;     // screen000.bmp to screen999.bmp

void putU16(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void putU32(std::uint8_t* out, std::uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out + 2, value >> 16);
}

void buildHeader(std::uint8_t* header, int width, int height, std::uint32_t imageSize) {
    for (std::uint32_t i = 0; i < headerSize; ++i) header[i] = 0;
    header[0] = 'B';
    header[1] = 'M';
    putU32(header + 2, headerSize + imageSize);
    putU32(header + 10, headerSize);
    putU32(header + 14, 40);
    putU32(header + 18, static_cast<std::uint32_t>(width));
    putU32(header + 22, static_cast<std::uint32_t>(height));  // positive: rows stored bottom-up
    putU16(header + 26, 1);
    putU16(header + 28, 24);
    putU32(header + 34, imageSize);
    // Compression, resolutions and colour counts stay 0.
}

// Reads the rectangle as 3-byte pixels with rows padded to 4 bytes, which is the BMP layout.
void readPixels(int x, int y, int width, int height, std::uint8_t* pixels) {
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // No glReadBuffer here: in the double-buffered window the read buffer already is the back
    // buffer, and whatever framebuffer is bound (tests draw into an FBO) is the one shown.
    glReadPixels(x, y, width, height, glCapabilities.hasBgra ? GL_BGR_EXT : GL_RGB, GL_UNSIGNED_BYTE,
                 pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
}

void swapRedAndBlue(std::uint8_t* pixels, int width, int height, std::uint32_t rowSize) {
    for (int row = 0; row < height; ++row) {
        std::uint8_t* pixel = pixels + static_cast<std::size_t>(row) * rowSize;
        for (int column = 0; column < width; ++column, pixel += 3) {
            const std::uint8_t red = pixel[0];
            pixel[0] = pixel[2];
            pixel[2] = red;
        }
    }
}

// The folder descriptor screenshots are created in, for openat and unlinkat.
int screenshotDirectory() { return screenshotFolder == screenshotsInWorkingFolder ? AT_FDCWD : screenshotFolder; }

// Creates the first free screenNNN.bmp. Exclusive creation takes a name only when no file of
// that name exists, so an existing screenshot (readable or not, or a link) is never replaced;
// when every name is taken there is no screenshot rather than an overwritten one.
// The names lie in screenshotFolder; `name` gets the name taken, `failure` why none was.
std::FILE* createFreeScreenshotFile(char (&name)[16], ScreenshotFailure& failure) {
    failure = ScreenshotFailure::FolderRefuses;
    if (screenshotFolder == screenshotsNowhere) return nullptr;
    for (int number = 0; number < screenshotNames; ++number) {
        std::snprintf(name, sizeof name, "screen%03d.bmp", number);
        errno = 0;
        const int descriptor = openat(screenshotDirectory(), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            if (std::FILE* file = fdopen(descriptor, "wb")) return file;
            close(descriptor);
            unlinkat(screenshotDirectory(), name, 0);
            failure = ScreenshotFailure::NoMemory;
            return nullptr;
        }
        if (errno != EEXIST) {  // the folder itself refuses new files
            failure = ScreenshotFailure::FolderRefuses;
            return nullptr;
        }
    }
    failure = ScreenshotFailure::AllNamesTaken;
    return nullptr;
}

}  // namespace

bool takeScreenshot(int x, int y, int width, int height, ScreenshotOutcome* outcome) {
    ScreenshotOutcome local;
    ScreenshotOutcome& result = outcome ? *outcome : local;
    result = ScreenshotOutcome();
    // An empty area has no picture; a huge one would not fit the 32-bit size fields.
    result.failure = ScreenshotFailure::BadArea;
    if (width <= 0 || height <= 0) return false;
    const std::uint64_t rowSize = (3 * static_cast<std::uint64_t>(width) + 3) / 4 * 4;
    const std::uint64_t imageSize = rowSize * static_cast<std::uint64_t>(height);
    if (imageSize > 0xFFFFFFFFull - headerSize) return false;

    // Zeroed, so the row padding that OpenGL skips is written as zero bytes.
    result.failure = ScreenshotFailure::NoMemory;
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[imageSize]());
    if (!pixels) return false;
    readPixels(x, y, width, height, pixels.get());
    if (!glCapabilities.hasBgra) swapRedAndBlue(pixels.get(), width, height, static_cast<std::uint32_t>(rowSize));

    char name[16];
    std::FILE* file = createFreeScreenshotFile(name, result.failure);
    if (!file) return false;
    std::uint8_t header[headerSize];
    buildHeader(header, width, height, static_cast<std::uint32_t>(imageSize));
    bool written = std::fwrite(header, 1, headerSize, file) == headerSize &&
                   std::fwrite(pixels.get(), 1, imageSize, file) == imageSize;
    written = std::fclose(file) == 0 && written;
    // A cut-off file (disk full) is no picture: remove the file this call created.
    if (!written) {
        unlinkat(screenshotDirectory(), name, 0);
        result.failure = ScreenshotFailure::WriteFailed;
        return false;
    }
    result.failure = ScreenshotFailure::None;
    result.path = screenshotFolderName.empty() ? std::string(name) : screenshotFolderName + "/" + name;
    return true;
}
