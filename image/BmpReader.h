// BMP reader: uncompressed Windows bitmaps with 1, 4, 8, 24 or 32 bits per pixel and the
// 40-byte information header. Indexed pictures come out as red-green-blue; 24- and 32-bit
// pictures whose rows need no padding come out as stored (blue first). Rows come out bottom
// row first whichever order the file keeps them in. Knows nothing of OpenGL.
#pragma once

#include "image/Image.h"

#include <cstdio>

// Opens `path` in binary mode, reads it and closes it on every path. No image (null pixels)
// when the file is missing, short, compressed, of another bit count, larger than maxImageSide
// on a side or otherwise damaged.
Image readBmp(const char* path);

// The same from an open stream, starting at its current position; the stream stays open.
// The pixel data must follow the headers and palette directly.
Image readBmpStream(std::FILE* file);
