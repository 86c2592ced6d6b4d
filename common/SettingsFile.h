// The line syntax of data/init.txt, shared by the shell's start-up pass and the scene's pass:
// `key = value` lines, blanks and tabs dropped anywhere, `/` ends the line (comments), the
// first `=` splits key from value, values read as decimal integers. A line is read whole,
// whatever its length: a long comment never spills into a setting.
#pragma once

#include <cstdio>

namespace settings {

constexpr int bufferSize = 100;  // 99 characters and the terminating NUL

// Most bytes of a settings file ever read: a real one holds a few hundred bytes, and what
// lies beyond this is ignored as if the file ended there.
constexpr long maxFileBytes = 256 * 1024;

// Opens the settings file at `path` for parseSettingsLine: its first maxFileBytes bytes,
// read at once into a stream of their own (every byte read, the last included), without the
// UTF-8 byte-order mark some editors write first. Null when `path` names no regular file (missing,
// a FIFO, a device, a directory: see openRegularFile) or it cannot be read; the caller closes
// the stream.
std::FILE* openSettingsFile(const char* path);

// Reads one whole line into key and value (each NUL-terminated, their first 99 characters
// kept). False at end of file, when nothing more could be read. NUL bytes in the file are
// dropped. When spacedValue is given (bufferSize characters), it gets the value with each run
// of blanks between its characters kept as one space, for a value of several numbers.
bool parseSettingsLine(std::FILE* file, char key[bufferSize], char value[bufferSize], char* spacedValue = nullptr);

// The value as a decimal integer: optional sign and leading digits, 0 without digits;
// what follows the digits is ignored. Values beyond the int range are clamped to it.
int integerValue(const char* value);

}  // namespace settings
