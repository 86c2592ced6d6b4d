// Opening the files the program reads (settings, font, pool pictures) so that only a plain
// file on disk is ever read: a FIFO, a device, a directory or a socket at the path (also
// behind a symbolic link) counts as no file at all, and opening it never blocks.
#pragma once

#include <cstdio>

// Opens `path` for binary reading when it names a regular file, following symbolic links.
// The path is opened without blocking (a FIFO with no writer would otherwise wait for one),
// checked with fstat, and closed again unless it is a regular file. Null for a null path, a
// path that cannot be opened, or anything but a regular file; the caller closes the stream.
std::FILE* openRegularFile(const char* path);
