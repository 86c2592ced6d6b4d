// Little helpers the image readers share for picking numbers out of file headers and for
// sizing what a stream still holds. Header-only; no state.
#pragma once

#include <cstdint>
#include <cstdio>

// Little-endian unsigned 16-bit value at bytes[0..1].
inline std::uint16_t littleU16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Little-endian 32-bit value at bytes[0..3].
inline std::uint32_t littleU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline std::int32_t littleS32(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(littleU32(bytes));
}

// Bytes between the stream's position and its end, or -1 when the stream cannot seek (a pipe).
// The position is left where it was.
inline long bytesRemaining(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}
