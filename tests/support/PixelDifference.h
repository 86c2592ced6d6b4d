// PixelDifference: how far apart two read-backs of a picture are, counted in pixels, for the
// drawing tests and the benchmarks that check a replay against the frame it recorded.
// Header-only, without gtest, so that any program that links the tests' support may use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Pixels of two read-backs of the same size (four bytes a pixel, red, green, blue, alpha) in
// which one of the first `bytes` bytes (3: the colour alone, 4: alpha too) differs by more than
// `tolerance`. Pixels past the end of the shorter one are not counted.
inline long differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance,
                            int bytes) {
    long count = 0;
    for (std::size_t i = 0; i + 4 <= a.size() && i + 4 <= b.size(); i += 4) {
        for (int k = 0; k < bytes; ++k) {
            if (std::abs(a[i + k] - b[i + k]) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}
