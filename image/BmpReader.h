// BMP reader: Windows bitmaps with 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed or
// run-length encoded (RLE8, RLE4), with any of the Windows information headers (40, 52, 56,
// 108 or 124 bytes), the 12-byte OS/2 core header or the OS/2 2.x header (64 bytes, or its
// first 16), palettes as long as the colours-used field or the stored pixel offset says (a
// palette ends where the rows begin), and bit-field files with the usual masks
// (16-bit: any channels of up to 8 unbroken bits, alpha included, such as 5-6-5, 1-5-5-5 and
// 4-4-4-4; 32-bit: blue, green, red and alpha or an unused byte). Indexed and 16-bit pictures
// come out as red-green-blue (16-bit with an alpha mask: and alpha), each channel widened so
// that full scale stays full scale; 24- and 32-bit pictures whose rows need no padding come
// out as stored (blue first), a 32-bit picture without real alpha opaque. Rows come out
// bottom row first whichever order the file keeps them in. Knows nothing of OpenGL.
#pragma once

#include "image/Image.h"

#include <cstdio>

// Opens `path` in binary mode, reads it and closes it on every path. No image (null pixels),
// with imageFailure saying why, when the file is missing, an uncompressed file short of its
// rows, of another bit count, compression or header size, a bit-field file with other masks,
// larger than maxImageSide on a side or otherwise damaged. A run-length file is never short:
// its data may stop anywhere, leave rows or parts of rows unset (palette entry 0), or try to
// run past its row or the picture, which ends the decoding with what was decoded so far.
Image readBmp(const char* path);

// The same from an open stream, starting at its current position; the stream stays open.
// The rows are found at the file's pixel-data offset, counted from the stream's starting
// position, whenever that offset lies past the headers and palette and inside the file;
// otherwise they are taken to follow the palette directly.
Image readBmpStream(std::FILE* file);
