// Fuzzes the reading and fitting of the six environment-map faces and the sphere-map
// generation on them: readPoolPictures and squareFaces on real files (the floor's "down." fallback and the
// box for every missing picture included), then generateSphereMap and the half turn of the
// side faces. No OpenGL: the upload is the texture harness's and the unit tests' business.
//
// Input: byte 0 picks the extension (bmp, tga, jpg, JPG, Tga or one no reader takes) and, in
// its top bit, whether the floor's picture is written as "down." instead of "bottom."; byte 1
// the side limit (a power of two up to 16384, or a few others); then for each face in order a
// two-byte little-endian length and that many bytes of its file (an input that ends early
// leaves the remaining faces empty, that is missing).
//
// Checked: the faces are read exactly when every one decodes; then all six are squares of one
// power-of-two side within the limit and no larger than the largest side a face's own pixels
// justify; the sphere map is twice that side; and the pixel buffers held at once never exceed
// one and a half times the decoded pictures plus the fitted faces and the map, so memory
// follows the pictures, not their longest side. Faces whose pictures exceed pixelBudget
// pixels are decoded and checked but not fitted (AddressSanitizer makes large buffers slow).
#include "FuzzSupport.h"

#include "image/BmpReader.h"
#include "image/EnvironmentMap.h"
#include "image/JpegReader.h"
#include "image/TgaReader.h"
#include "image/Texture.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/HeapBlocks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char* const extensions[] = {"bmp", "tga", "jpg", "JPG", "Tga", "png"};
const std::size_t extensionCount = sizeof extensions / sizeof extensions[0];
const std::int32_t limits[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 0, 3, 100};
const std::size_t limitCount = sizeof limits / sizeof limits[0];
const std::uint64_t pixelBudget = 1u << 22;

// What the reader of `extension` makes of `bytes` (no image for an extension without one).
Image decode(const std::string& extension, const std::uint8_t* bytes, std::size_t size) {
    std::string lower = extension;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fuzz::MemoryStream stream(bytes, size);
    if (!stream.file) return Image();
    if (lower == "bmp") return readBmpStream(stream.file);
    if (lower == "tga") return readTgaStream(stream.file);
    if (lower == "jpg") return readJpegStream(stream.file);
    return Image();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string extension = extensions[(data[0] & 0x7F) % extensionCount];
    const bool floorAsDown = (data[0] & 0x80) != 0;
    const std::int32_t limit = limits[data[1] % limitCount];
    std::size_t at = 2;

    const std::string directory = fuzz::scratchFolder() + "/";
    std::string written[environmentFaceCount];
    int decoded = 0;
    std::uint64_t decodedBytes = 0;
    std::int32_t justified = 1;
    bool withinBudget = true;
    for (int face = 0; face < environmentFaceCount; ++face) {
        std::size_t length = 0;
        if (at + 2 <= size) {
            length = data[at] | static_cast<std::size_t>(data[at + 1]) << 8;
            at += 2;
        }
        length = std::min(length, size - std::min(at, size));
        const std::uint8_t* bytes = data + std::min(at, size);
        at += length;
        const char* word = face == FaceBottom && floorAsDown ? floorFallbackWord : environmentFaceWords[face];
        written[face] = directory + word + extension;
        fuzz::writeFile(written[face], bytes, length);

        Image image = decode(extension, bytes, length);
        fuzz::checkImage(image);
        if (image.pixels) {
            ++decoded;
            const std::uint64_t pixels = static_cast<std::uint64_t>(image.width) * image.height;
            decodedBytes += pixels * std::max(image.bytesPerPixel, 3);
            justified = std::max(justified, faceSide(image));
            if (pixels > pixelBudget || static_cast<std::uint64_t>(faceSide(image)) * faceSide(image) > pixelBudget) {
                withinBudget = false;
            }
        }
        releasePixels(image);
    }

    if (withinBudget) {
        fake::reset();
        resetShellState();
        englishLanguage = false;  // the Slovak box: the path as its text
        beginPictureReports();    // every input is a scene build of its own
        const std::size_t held = heapBlockBytesHeld();
        resetHeapBlocksPeak();
        EnvironmentFaces set;
        const bool complete = readPoolPictures(directory, extension, set, limit);
        fuzz::require(complete == (decoded == environmentFaceCount));
        fuzz::require(sceneBuildFailed == !complete);
        const bool read = complete && squareFaces(set, limit);
        fuzz::require(fake::state.boxes.size() == static_cast<std::size_t>(environmentFaceCount - decoded));
        if (read) {
            const std::int32_t side = set.faces[0].width;
            fuzz::require(side >= 1 && (side & (side - 1)) == 0);
            fuzz::require(side <= justified && side <= powerOfTwoAtMost(limit));
            for (Image& face : set.faces) {
                fuzz::checkImage(face);
                fuzz::require(face.width == side && face.height == side);
                fuzz::require(face.bytesPerPixel == 3 || face.bytesPerPixel == 4);
            }
            for (Image& face : set.faces) swapRedBlue(face);
            Image map = generateSphereMap(set);
            fuzz::checkImage(map);
            fuzz::require(map.width == 2 * side && map.height == 2 * side);
            releasePixels(map);
            for (int face : {FaceRight, FaceLeft, FaceBack, FaceFront}) rotateHalfTurn(set.faces[face]);
            const std::uint64_t fitted = 6ull * side * side * 4, sphere = 4ull * side * side * 3;
            fuzz::require(heapBlockBytesPeak() - held <= decodedBytes + decodedBytes / 2 + fitted + sphere);
        } else if (!complete) {
            int kept = 0;
            for (const Image& face : set.faces) kept += face.pixels != nullptr;
            fuzz::require(kept == decoded);
        }
    }
    for (const std::string& path : written) std::remove(path.c_str());
    return 0;
}
