// Fuzzes decoding followed by the texture size preparation: the first byte picks the reader
// (BMP, TGA or JPEG stream core), the rest is the file. A decoded picture is brought to
// power-of-two sides within a maximum texture size of 512 (resampling and halving; no OpenGL
// context is needed for that), and what comes out must be such a picture or no picture.
#include "FuzzSupport.h"

#include "app/GlCapabilities.h"
#include "image/BmpReader.h"
#include "image/JpegReader.h"
#include "image/Texture.h"
#include "image/TgaReader.h"

namespace {

const int MaxTextureSize = 512;

bool isPowerOfTwo(std::int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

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
    glCapabilities.maxTextureSize = MaxTextureSize;
    fuzz::MemoryStream stream(data + 1, size - 1);
    Texture texture;
    texture.image = decode(data[0], stream.file);
    fuzz::checkImage(texture.image);
    const bool decoded = texture.image.pixels != nullptr;
    const int bytesPerPixel = texture.image.bytesPerPixel;

    const bool prepared = texture.prepareSize();
    fuzz::require(prepared == decoded);  // allocation failures aside, which ASan reports
    if (prepared) {
        fuzz::checkImage(texture.image);
        fuzz::require(isPowerOfTwo(texture.image.width) && texture.image.width <= MaxTextureSize);
        fuzz::require(isPowerOfTwo(texture.image.height) && texture.image.height <= MaxTextureSize);
        fuzz::require(texture.image.bytesPerPixel == bytesPerPixel);
    } else {
        fuzz::require(texture.image.pixels == nullptr);
    }
    return 0;  // the texture's destructor releases the pixels; it has no name, so no GL call
}
