// Fuzzes the BMP reader on its stream core: any bytes give either no image or a sane one.
#include "FuzzSupport.h"

#include "image/BmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStream stream(data, size);
    Image image = readBmpStream(stream.file);
    fuzz::checkImage(image);
    releasePixels(image);
    return 0;
}
