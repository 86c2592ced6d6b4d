// Fuzzes the EXIF orientation parser on the body of an APP1 marker as a JPEG holds it, and the
// turn it asks for on a small picture whose pixels say where they came from: any bytes give an
// orientation from 1 to 8, and the turned picture holds every pixel of the original once.
#include "FuzzSupport.h"

#include "image/ExifOrientation.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int orientation = exifOrientation(data, size);
    fuzz::require(orientation >= 1 && orientation <= 8);
    // A 3 x 2 picture (sides from the input's first byte, 1 to 4 each) of 1-byte pixels
    // numbered in order.
    const int width = size > 0 ? 1 + data[0] % 4 : 3, height = size > 0 ? 1 + (data[0] / 4) % 4 : 2;
    Image image;
    image.bytesPerPixel = 1;
    image.width = width;
    image.height = height;
    image.pixels = allocatePixels(static_cast<std::size_t>(width) * height);
    fuzz::require(image.pixels != nullptr);
    for (int i = 0; i < width * height; ++i) image.pixels[i] = static_cast<std::uint8_t>(i);
    fuzz::require(applyOrientation(image, orientation));
    fuzz::checkImage(image);
    const bool swapped = orientation >= 5;
    fuzz::require(image.width == (swapped ? height : width) && image.height == (swapped ? width : height));
    std::vector<std::uint8_t> seen(image.pixels, image.pixels + width * height);
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < width * height; ++i) fuzz::require(seen[i] == i);
    releasePixels(image);
    return 0;
}
