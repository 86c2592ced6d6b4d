// JPEG reader on libjpeg's decompression interface (version 62): colour files come out as
// red-green-blue, one-component files as one intensity byte per pixel, rows turned bottom row
// first. Warnings (a file that ends early, corrupt data) get the library's usual treatment and
// the picture is delivered; a fatal decoding error returns here instead of ending the process,
// and gives no image. Knows nothing of OpenGL.
#pragma once

#include "image/Image.h"

#include <cstdio>

// Opens `path` in binary mode, decodes it and closes it on every path. No image (null pixels)
// for a missing file, a fatal decoding error, a picture above maxImageSide on a side or an
// output that is neither greyscale nor red-green-blue (CMYK files), both refused before
// decompression starts, a file of more than 100 scans, or one whose decoding would need more
// than 512 MiB of the library's working memory (only progressive and multi-scan files keep
// that much: full-resolution colour above about 89 million pixels, 4:2:0 colour above 179).
Image readJpeg(const char* path);

// The same from an open stream, starting at its current position; the stream stays open.
Image readJpegStream(std::FILE* file);
