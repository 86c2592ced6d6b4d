// BMP reader: uncompressed Windows bitmaps with 1, 4, 8, 24 or 32 bits per pixel, with any of
// the Windows information headers (40, 52, 56, 108 or 124 bytes) or the 12-byte OS/2 core
// header, and bit-field files with the usual masks (16-bit 5-6-5 and 5-5-5, 32-bit blue,
// green, red and alpha or an unused byte). Indexed and 16-bit pictures come out as
// red-green-blue; 24- and 32-bit pictures whose rows need no padding come out as stored (blue
// first), a 32-bit picture without real alpha opaque. Rows come out bottom row first whichever
// order the file keeps them in. Knows nothing of OpenGL.
#pragma once

#include "image/Image.h"

#include <cstdio>

// Opens `path` in binary mode, reads it and closes it on every path. No image (null pixels)
// when the file is missing, short, run-length compressed, of another bit count or header size,
// a bit-field file with other masks, larger than maxImageSide on a side or otherwise damaged.
Image readBmp(const char* path);

// The same from an open stream, starting at its current position; the stream stays open.
// The rows are found at the file's pixel-data offset, counted from the stream's starting
// position, when that offset lies past the headers and palette and leaves room for every row;
// otherwise they are taken to follow the palette directly.
Image readBmpStream(std::FILE* file);
