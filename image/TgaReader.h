// TGA reader: 24- and 32-bit true colour and 16-bit high colour (x1-r5-g5-b5, each channel
// widened so that 31 becomes 255), uncompressed or run-length (image type 10). Whatever origin
// the descriptor names (bit 4: rows stored right to left, bit 5: top row first), the picture
// comes out bottom row first and left to right. An uncompressed file must hold every pixel of
// its header's size; a run-length file whose packets end early gives the picture with the
// missing pixels black (zero). Greyscale files are refused. Knows nothing of OpenGL.
#pragma once

#include "image/Image.h"

#include <cstdio>

// Opens `path` in binary mode, reads it and closes it on every path. No image (null pixels)
// for a missing file, a short header, a width or height of 0 or above maxImageSide, a
// greyscale file (image type 3 or 11), a depth other than 16, 24 and 32, or a file too short
// to fill its picture ("TGA cut short in its pixels": an uncompressed one short of any pixel, a
// run-length one shorter than the fewest packets the picture could take), found before
// anything is allocated for the pixels.
Image readTga(const char* path);

// The same from an open stream, starting at its current position; the stream stays open.
Image readTgaStream(std::FILE* file);
