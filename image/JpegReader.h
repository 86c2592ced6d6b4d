// JPEG reader on libjpeg's decompression interface (version 62): colour files come out as
// red-green-blue (CMYK and YCCK print files too, converted as their APP14 marker says),
// one-component files as one intensity byte per pixel, turned upright as their EXIF
// orientation tag says, rows bottom row first. A file that ends early or holds data that
// cannot be decoded gets the library's usual treatment (a synthetic end of image, grey where
// nothing was decoded) and the picture is delivered, with a note (noteImageWarning: "is cut
// short; the part it holds is shown", or "is damaged (<the library's message>); what could be
// decoded is shown") that the path form tells the user once; the library itself prints
// nothing. A fatal decoding error returns here instead of ending the process, and gives no
// image, with the library's message as imageFailure. Knows nothing of OpenGL.
#pragma once

#include "image/Image.h"

#include <cstdio>

// Opens `path` in binary mode, decodes it and closes it on every path. No image (null pixels)
// for a missing file, a fatal decoding error (a 12-bit file among them), a picture above
// maxImageSide on a side or of another number of components (2, or 5 and more), both refused
// before decompression starts, a file of more than 100 scans, or one whose decoding would need
// more than 512 MiB of the library's working memory (only progressive and multi-scan files
// keep that much: full-resolution colour above about 89 million pixels, 4:2:0 colour above
// 179; the reason names the file's kind, its size and the memory it would need, the same at
// any reduction, since the library keeps the coefficients at full size). maxSide > 0: a
// picture longer than maxSide on a side is decoded reduced by the largest of the library's
// factors 1/2, 1/4 and 1/8 that keeps each side at least min(side, maxSide), so a large photo
// costs about what it is shown at; 0 decodes full size.
Image readJpeg(const char* path, std::int32_t maxSide = 0);

// The same from an open stream, starting at its current position; the stream stays open.
Image readJpegStream(std::FILE* file, std::int32_t maxSide = 0);
