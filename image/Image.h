// Image: a decoded picture in memory, the record every image reader fills and every texture
// consumes, plus what the readers share: the pixel buffers, the path form of a reader, the
// reason the last read gave no picture and the two pixel operations the readers and their
// users share. Rows are tightly packed and the first row is the bottom row of the
// picture (OpenGL's t = 0). No OpenGL and no message boxes here: telling the user about a
// missing or bad file is the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct Image {
    std::int32_t bytesPerPixel = 0;   // 1 (intensity), 3 (colour) or 4 (colour + alpha); 0 when empty
    std::int32_t width = 0;           // pixels per row
    std::int32_t height = 0;          // rows
    std::uint8_t* pixels = nullptr;   // width x height x bytesPerPixel bytes, bottom row first; null: no image
    std::uint8_t bgrOrder = 0;        // nonzero: blue, green, red (then alpha); zero: red, green, blue
};

// Largest width or height any reader accepts; bigger pictures are refused before any pixel
// buffer is allocated, so a damaged header cannot ask for gigabytes.
constexpr std::int32_t maxImageSide = 16384;

// A zero-filled pixel buffer of `bytes` bytes, or null when it cannot be had. Every image
// buffer comes from here and goes back through releasePixels.
std::uint8_t* allocatePixels(std::size_t bytes);
// Releases image.pixels (null is fine) and sets it to null.
void releasePixels(Image& image);
// Releases a buffer from allocatePixels that no image holds (null is fine).
void releasePixels(std::uint8_t* pixels);
// A copy of `source` with pixels of its own (null pixels when it has none or they cannot be
// had): how one decoded picture serves several textures that each fit or turn their own.
Image copyImage(const Image& source);

// Opens `path` for binary reading, hands the file to `readStream` and closes it again: the
// path form of every reader. A null path, a file that cannot be opened, or anything but a
// regular file (a FIFO, a device, a directory: openRegularFile) is no image. Clears the
// failure reason first and, when there is no image, leaves one (see imageFailure).
Image readFileWith(const char* path, Image (*readStream)(std::FILE* file));
// The same for a reader that takes a side limit, handed `maxSide`.
Image readFileWith(const char* path, Image (*readStream)(std::FILE* file, std::int32_t maxSide), std::int32_t maxSide);

// Why the last read through readFileWith gave no picture, in a few English words that finish
// the sentence "the picture ... was not loaded: ": "missing", "not a regular file", "cannot
// be opened (Permission denied)", or what the reader did not read ("run-length BMP of 24
// bits", "12-bit JPEG", "colour-mapped TGA"). A generic reason when the reader gave none.
const char* imageFailure();
// Records `reason` (static text or a copy is kept) and returns no image: how a reader refuses.
Image refuseImage(const char* reason);
void noteImageFailure(const char* reason);

// How a reader says that the picture it delivers is not all the file should have held (a
// JPEG cut short, or damaged on the way): words that finish the sentence "the picture ... ",
// such as "is cut short; the part it holds is shown". Cleared by readFileWith before each
// read. When the path form delivers a picture with a note, it prints one English line on
// standard error, "lumora: the picture <full path> <note>", once per file in a run: a scene
// build reads a pool picture several times and every F4 builds anew, the user hears of it
// once. The stream forms print nothing; imageWarning gives the last note ("" for none).
void noteImageWarning(const char* note);
const char* imageWarning();

// Exchanges bytes 0 and 2 of every pixel and clears bgrOrder, when bgrOrder is set and the
// image has 3 or 4 bytes per pixel; otherwise does nothing.
void swapRedBlue(Image& image);
// Reverses the row order in place (row i and row height - 1 - i change places). Nothing
// happens to an image without pixels.
void flipRows(Image& image);
