#include "common/FormatNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Removes trailing zeros of the fraction in text[0..end), keeping the point itself.
void trimFraction(std::string& text, std::size_t end) {
    std::size_t point = text.find('.');
    if (point == std::string::npos || point >= end) return;
    std::size_t last = end;
    while (last > point + 1 && text[last - 1] == '0') --last;
    text.erase(last, end - last);
}

}  // namespace

std::string formatNumber(float value) {
    double v = value;
    double magnitude = std::fabs(v);
    char buffer[64];
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";

    if (v == 0.0 || (magnitude >= 0.1 && magnitude < 10000.0)) {
        int digitsBefore = magnitude < 1.0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
        int decimals = 4 - digitsBefore;
        if (decimals < 0) decimals = 0;
        // "%#.Nf" keeps the point when N is 0; from 1000 up no point is written.
        if (decimals > 0) {
            std::snprintf(buffer, sizeof buffer, "%#.*f", decimals, v);
        } else {
            std::snprintf(buffer, sizeof buffer, "%.0f", v);
        }
        std::string text = buffer;
        // Rounding may carry into a new digit (999.96 -> "1000.0"); the digit count then
        // changes, so format once more with the digits that the rounded value has.
        double rounded = std::fabs(std::atof(buffer));
        int roundedBefore = rounded < 1.0 ? 0 : static_cast<int>(std::floor(std::log10(rounded))) + 1;
        if (roundedBefore != digitsBefore && rounded < 10000.0) {
            decimals = 4 - roundedBefore;
            if (decimals < 0) decimals = 0;
            if (decimals > 0) {
                std::snprintf(buffer, sizeof buffer, "%#.*f", decimals, v);
            } else {
                std::snprintf(buffer, sizeof buffer, "%.0f", v);
            }
            text = buffer;
        }
        trimFraction(text, text.size());
        return text;
    }

    // Exponent notation: d.ddde+XXX with a three-digit exponent.
    std::snprintf(buffer, sizeof buffer, "%.3e", v);
    std::string text = buffer;
    std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    char sign = text[e + 1];
    int exponent = std::atoi(text.c_str() + e + 2);
    trimFraction(mantissa, mantissa.size());
    char expText[16];
    std::snprintf(expText, sizeof expText, "e%c%03d", sign, exponent);
    return mantissa + expText;
}
