// TGA reader: uncompressed 24- and 32-bit true colour, run-length 24- and 32-bit true colour
// (image type 10) and uncompressed 16-bit high colour. Whatever origin the descriptor names
// (bit 4: rows stored right to left, bit 5: top row first), the picture comes out bottom row
// first and left to right. A file that ends early still gives a picture of its header's size,
// the missing pixels black (zero), at the places those pixels would have taken. Greyscale
// files are refused. Knows nothing of OpenGL.
#pragma once

#include "image/Image.h"

#include <cstdio>

// Opens `path` in binary mode, reads it and closes it on every path. No image (null pixels)
// for a missing file, a short header, a width or height of 0 or above maxImageSide, a
// greyscale file (image type 3 or 11), or a depth other than 24 and 32 (and 16 for
// uncompressed files).
Image readTga(const char* path);

// The same from an open stream, starting at its current position; the stream stays open.
Image readTgaStream(std::FILE* file);
