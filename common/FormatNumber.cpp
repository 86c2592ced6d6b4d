#include "common/FormatNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Removes the trailing zeros of the fraction of the number in text, keeping the point itself.
void trimFraction(char* text) {
    const char* point = std::strchr(text, '.');
    if (!point) return;
    char* end = text + std::strlen(text);
    while (end > point + 1 && end[-1] == '0') --end;
    *end = '\0';
}

// Digits before the point; 0 below 1.
int digitsBefore(double magnitude) {
    return magnitude < 1.0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
}

// Fixed notation with 4 - before digits after the point; "%#.Nf" keeps the point when N is 0,
// and from 1000 up ("%.0f") no point is written.
void formatFixed(double v, int before, char* buffer, std::size_t size) {
    const int decimals = 4 - before;
    if (decimals > 0) {
        std::snprintf(buffer, size, "%#.*f", decimals, v);
    } else {
        std::snprintf(buffer, size, "%.0f", v);
    }
}

// Exponent notation: d.ddd, fraction trimmed, then e, the sign and a three-digit exponent.
void formatExponent(double v, char* buffer, std::size_t size) {
    std::snprintf(buffer, size, "%.3e", v);
    char* e = std::strchr(buffer, 'e');
    if (!e) return;
    const char sign = e[1];
    const int exponent = std::atoi(e + 2);
    *e = '\0';
    trimFraction(buffer);
    const std::size_t used = std::strlen(buffer);
    std::snprintf(buffer + used, size - used, "e%c%03d", sign, exponent);
}

}  // namespace

const char* formatNumber(float value, char* text, std::size_t size) {
    if (!text || size == 0) return text;
    const double v = value;
    const double magnitude = std::fabs(v);
    char buffer[64];
    if (std::isnan(v)) {
        std::strcpy(buffer, "nan");
    } else if (std::isinf(v)) {
        std::strcpy(buffer, v < 0 ? "-inf" : "inf");
    } else if (v == 0.0 || (magnitude >= 0.1 && magnitude < 10000.0)) {
        const int before = digitsBefore(magnitude);
        formatFixed(v, before, buffer, sizeof buffer);
        // Rounding may carry into a new digit (999.96 -> "1000.0"); the digit count then
        // changes, so format once more with the digits that the rounded value has.
        const double rounded = std::fabs(std::atof(buffer));
        const int roundedBefore = digitsBefore(rounded);
        if (roundedBefore != before && rounded < 10000.0) {
            formatFixed(v, roundedBefore, buffer, sizeof buffer);
        }
        trimFraction(buffer);
    } else {
        formatExponent(v, buffer, sizeof buffer);
    }
    std::strncpy(text, buffer, size - 1);
    text[size - 1] = '\0';
    return text;
}

std::string formatNumber(float value) {
    char text[formattedNumberSize];
    return formatNumber(value, text, sizeof text);
}
