// Fuzzes decoding followed by the texture size preparation: the first byte picks the reader
// (BMP, TGA or JPEG stream core), the rest is the file. A decoded picture is brought to
// power-of-two sides within a maximum texture size of 512 (resampling and halving; no OpenGL
// context is needed for that), and what comes out must be such a picture or no picture.
//
// Resampling is bilinear over every byte of the power-of-two picture; at 16384 x 16384 x 4
// that takes AddressSanitizer some 15 s, so one such input would stall the run and a loaded
// machine would turn it into a timeout. Pictures whose power-of-two size exceeds pixelBudget
// pixels are therefore decoded and checked but not prepared. Sides stay unbounded (a picture
// 16384 wide and 1 high is prepared); only the area is.
#include "FuzzSupport.h"

#include "image/BmpReader.h"
#include "image/JpegReader.h"
#include "image/Texture.h"
#include "image/TgaReader.h"
#include "platform/GlCapabilities.h"

namespace {

const int textureSizeLimit = 512;
const std::uint64_t pixelBudget = 1u << 24;

bool isPowerOfTwo(std::int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

std::uint64_t powerOfTwoAtLeast(std::int32_t n) {
    std::uint64_t power = 1;
    while (power < static_cast<std::uint64_t>(n)) power *= 2;
    return power;
}

Image decode(std::uint8_t reader, std::FILE* file) {
    switch (reader % 3) {
        case 0: return readBmpStream(file);
        case 1: return readTgaStream(file);
        default: return readJpegStream(file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    glCapabilities.maxTextureSize = textureSizeLimit;
    fuzz::MemoryStream stream(data + 1, size - 1);
    Texture texture;
    texture.image = decode(data[0], stream.file);
    fuzz::checkImage(texture.image);
    const bool decoded = texture.image.pixels != nullptr;
    const int bytesPerPixel = texture.image.bytesPerPixel;
    if (decoded && powerOfTwoAtLeast(texture.image.width) * powerOfTwoAtLeast(texture.image.height) > pixelBudget) {
        return 0;
    }

    const bool prepared = texture.prepareSize();
    fuzz::require(prepared == decoded);  // allocation failures aside, which ASan reports
    if (prepared) {
        fuzz::checkImage(texture.image);
        fuzz::require(isPowerOfTwo(texture.image.width) && texture.image.width <= textureSizeLimit);
        fuzz::require(isPowerOfTwo(texture.image.height) && texture.image.height <= textureSizeLimit);
        fuzz::require(texture.image.bytesPerPixel == bytesPerPixel);
    } else {
        fuzz::require(texture.image.pixels == nullptr);
    }
    return 0;  // the texture's destructor releases the pixels; it has no name, so no GL call
}
