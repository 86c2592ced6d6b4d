// Fuzzes the JPEG reader on its stream core: any bytes give either no image or a sane one,
// and a fatal decoding error comes back as no image instead of ending the process.
// The reader keeps the library's warnings to itself; a note that the picture is cut short or
// damaged comes only with a picture.
#include "FuzzSupport.h"

#include "image/JpegReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStream stream(data, size);
    Image image = readJpegStream(stream.file);
    fuzz::checkImage(image);
    fuzz::require(!image.pixels || image.bgrOrder == 0);
    fuzz::require(image.pixels || imageWarning()[0] == '\0');
    releasePixels(image);
    return 0;
}
