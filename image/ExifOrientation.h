// The orientation tag of a JPEG's EXIF block (what a phone writes when it was held sideways)
// and the turn or mirror it asks for. The parser takes the bytes of an APP1 marker as the
// file holds them and trusts nothing in them; the turn works on decoded pixels. No OpenGL.
#pragma once

#include "image/Image.h"

#include <cstddef>
#include <cstdint>

// The orientation (1 to 8, the tag's own values) that the APP1 marker body `data` (starting
// with "Exif\0\0", then a TIFF header in either byte order) gives in its first directory; 1
// (as stored) for anything else: another marker, a damaged or cut block, no tag, a value
// outside 1 to 8.
int exifOrientation(const std::uint8_t* data, std::size_t size);

// Turns or mirrors `image`, whose first row is the top row of the picture as stored, so that it
// shows upright: 2 mirrors left-right, 3 turns half round, 4 mirrors top-bottom, 5 mirrors
// about the top-left to bottom-right diagonal, 6 turns a quarter clockwise, 7 mirrors about the
// other diagonal, 8 turns a quarter anticlockwise (5 to 8 swap width and height). Other values
// leave it as it is. False when the new buffer cannot be had (the image is then unchanged).
bool applyOrientation(Image& image, int orientation);
