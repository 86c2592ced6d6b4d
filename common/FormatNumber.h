// formatNumber: a float as short text with four significant digits, for the menu's slider
// values and the frame-rate counter. Fixed notation for 0 and for magnitudes in [0.1, 10000),
// exponent notation ("5.e-002") otherwise; trailing fraction zeros go, the point stays.
// The buffer form allocates nothing, for text drawn every frame.
#pragma once

#include <cstddef>
#include <string>

// Room for every text formatNumber gives (at most "-1.235e+038" and its terminating zero).
constexpr std::size_t formattedNumberSize = 16;

// Writes the text into `text` of `size` bytes (cut short if smaller than formattedNumberSize,
// always terminated when size > 0) and returns `text`. Allocates nothing.
const char* formatNumber(float value, char* text, std::size_t size);
// The same text as a string.
std::string formatNumber(float value);
