#include "common/FormatNumber.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    float value;
    const char* text;
};

// Four significant digits, fixed between 0.1 and 10000, the point kept, zeros trimmed.
TEST(FormatNumber, MatchesTableOfValues) {
    const Case cases[] = {
        {0.5f, "0.5"},     {1.0f, "1."},       {1.33f, "1.33"},   {60.0f, "60."},
        {1600.0f, "1600"}, {0.05f, "5.e-002"}, {0.0f, "0."},      {0.1f, "0.1"},
        {9999.0f, "9999"}, {10000.0f, "1.e+004"}, {123456.0f, "1.235e+005"},
        {-2.5f, "-2.5"},   {0.3f, "0.3"},      {199.96f, "200."}, {0.001234f, "1.234e-003"},
        {999.96f, "1000"}, {7.0f, "7."},       {0.0999f, "9.99e-002"},
    };
    for (const Case& c : cases) {
        char text[formattedNumberSize];
        EXPECT_EQ(formatNumber(c.value), c.text) << "value " << c.value;
        EXPECT_STREQ(formatNumber(c.value, text, sizeof text), c.text) << "value " << c.value;
    }
}

// The buffer form fits the longest texts, cuts short a small buffer and always terminates.
TEST(FormatNumber, BufferFormFitsAndTerminates) {
    char text[formattedNumberSize];
    EXPECT_STREQ(formatNumber(-1.2345e38f, text, sizeof text), "-1.235e+038");
    EXPECT_STREQ(formatNumber(-1.5e-45f, text, sizeof text), "-1.401e-045");
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_STREQ(formatNumber(1600.0f, small, sizeof small), "160");
    EXPECT_STREQ(formatNumber(1600.0f, small, 1), "");
    EXPECT_EQ(formatNumber(1600.0f, nullptr, 8), nullptr);
}

}  // namespace
