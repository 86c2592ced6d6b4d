// The reader chosen by file extension: the one place that knows every reader, so that the
// readers themselves depend only on the Image record and its helpers below them.
#pragma once

#include "image/Image.h"

// Reads the picture at `path` with the reader its extension names: the text after the last
// '.' of the whole path, lowercased: "bmp", "jpg" or "jpeg", "tga". Any other extension, a
// path without '.', or a null path: no image (null pixels), with imageFailure saying so.
// maxSide > 0 lets a reader that can decode smaller (JPEG) deliver a picture reduced to about
// that side, never below it (the side the picture will be uploaded at); 0 reads full size.
Image readImageFile(const char* path, std::int32_t maxSide = 0);

// The reader `extension` names (without its dot, any case), or null: the readers by name for
// callers that build paths from a word and an extension, such as the pool faces.
using PathReader = Image (*)(const char* path, std::int32_t maxSide);
PathReader readerForExtension(const char* extension);
