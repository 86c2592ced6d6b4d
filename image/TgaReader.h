// TGA reader: uncompressed 24- and 32-bit true colour, run-length 24- and 32-bit true colour
// (image type 10) and uncompressed 16-bit high colour. Rows stay in file order (bottom row
// first for the usual origin); the origin bits of the descriptor are not consulted. A file
// that ends early still gives a picture of its header's size, the missing pixels black
// (zero). Knows nothing of OpenGL.
#pragma once

#include "image/Image.h"

#include <cstdio>

// Opens `path` in binary mode, reads it and closes it on every path. No image (null pixels)
// for a missing file, a short header, a width or height of 0 or above maxImageSide, or a
// depth other than 24 and 32 (and 16 for uncompressed files).
Image readTga(const char* path);

// The same from an open stream, starting at its current position; the stream stays open.
Image readTgaStream(std::FILE* file);
