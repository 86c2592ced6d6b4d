// Fuzzes the JPEG reader on its stream core: any bytes give either no image or a sane one,
// and a fatal decoding error comes back as no image instead of ending the process.
// libjpeg writes a line to standard error for every warning: run with -close_fd_mask=2.
#include "FuzzSupport.h"

#include "image/JpegReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStream stream(data, size);
    Image image = readJpegStream(stream.file);
    fuzz::checkImage(image);
    fuzz::require(!image.pixels || image.bgrOrder == 0);
    releasePixels(image);
    return 0;
}
