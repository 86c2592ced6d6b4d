// Fuzzes the TGA reader on its stream core: any bytes give either no image or a sane one.
//
// Every header runs, the largest too: the reader refuses a file too short to fill its picture
// before it allocates for the pixels, and within the harness's input size no file holds enough
// to be given more than a few hundred thousand pixels.
#include "FuzzSupport.h"

#include "image/TgaReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStream stream(data, size);
    Image image = readTgaStream(stream.file);
    fuzz::checkImage(image);
    releasePixels(image);
    return 0;
}
