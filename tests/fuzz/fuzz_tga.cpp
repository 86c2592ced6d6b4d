// Fuzzes the TGA reader on its stream core: any bytes give either no image or a sane one.
//
// A TGA file that ends early still gives a picture of its header's size, so an 18-byte header
// may have the reader allocate up to a gigabyte. That is cheap in a normal build (the pages are
// never touched) but costs AddressSanitizer about 0.2 s per gigabyte to poison and unpoison,
// which would hold this harness to a few thousand runs a second. So headers that the reader
// would accept with more than pixelBudget pixels are skipped here; headers it must refuse
// (a side of 0 or above the limit) still run. fuzz_image_file and fuzz_texture read TGA files
// without this budget.
#include "FuzzSupport.h"

#include "image/TgaReader.h"

namespace {

const std::uint32_t pixelBudget = 1u << 20;

bool overBudget(const std::uint8_t* data, std::size_t size) {
    if (size < 18) return false;
    const std::uint32_t width = data[12] | (data[13] << 8);
    const std::uint32_t height = data[14] | (data[15] << 8);
    const std::uint32_t side = static_cast<std::uint32_t>(maxImageSide);
    return width <= side && height <= side && width * height > pixelBudget;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (overBudget(data, size)) return 0;
    fuzz::MemoryStream stream(data, size);
    Image image = readTgaStream(stream.file);
    fuzz::checkImage(image);
    releasePixels(image);
    return 0;
}
