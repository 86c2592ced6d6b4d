// formatNumber: a float as short text with four significant digits, for the menu's slider
// values and the frame-rate counter. Fixed notation for 0 and for magnitudes in [0.1, 10000),
// exponent notation ("5.e-002") otherwise; trailing fraction zeros go, the point stays.
#pragma once

#include <string>

std::string formatNumber(float value);
