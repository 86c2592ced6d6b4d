// The `key = value` line syntax of the settings file: how parseSettingsLine splits lines into
// key and value, and how integerValue reads a value. The shell's start-up pass over the same
// file is tested in tests/app/SettingsFileTest.cpp.
#include "common/SettingsFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads every line of `text` through parseSettingsLine.
std::vector<std::pair<std::string, std::string>> parseAll(const std::string& text) {
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    std::vector<std::pair<std::string, std::string>> lines;
    char key[settings::bufferSize], value[settings::bufferSize];
    while (settings::parseSettingsLine(file, key, value)) lines.emplace_back(key, value);
    std::fclose(file);
    return lines;
}

struct LineCase {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, std::string>> lines;
};

TEST(SettingsLine, SplitsKeyAndValueByTheLineRules) {
    const LineCase cases[] = {
        {"blanks and comment", "Width = 1024 // wide\n", {{"Width", "1024"}}},
        {"tabs anywhere", "\tful l\tscreen\t=\tn o\n", {{"fullscreen", "no"}}},
        {"comment line", "// width = 5\n", {{"", ""}}},
        {"first = splits, later ones dropped", "a=b=c=\n", {{"a", "bc"}}},
        {"no = is all key", "showMenu\n", {{"showMenu", ""}}},
        {"empty line", "\n", {{"", ""}}},
        {"CR stays in the value", "width=800\r\n", {{"width", "800\r"}}},
        {"last line without line feed", "a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
        {"NUL bytes dropped", std::string("wid\0th=6\0" "4\n", 11), {{"width", "64"}}},
        {"empty file", "", {}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(parseAll(c.text), c.lines) << c.what;
    }
}

// A line is read whole, however long: the tail of a long comment is still comment, a value
// past byte 99 is still the line's value, and key and value keep their first 99 characters.
TEST(SettingsLine, LongLineIsReadWhole) {
    const std::string longComment = "// " + std::string(120, '.') + " fullscreen = y\n";
    const LineCase cases[] = {
        {"long comment line", longComment + "width=640\n", {{"", ""}, {"width", "640"}}},
        {"value past byte 99", "width =" + std::string(100, ' ') + "1024\n", {{"width", "1024"}}},
        {"value past byte 99, no line feed", "height =" + std::string(200, '\t') + "720", {{"height", "720"}}},
        {"trailing comment past byte 99", "language = 1 " + std::string(100, ' ') + "// width = 5\n",
         {{"language", "1"}}},
        {"99 characters", std::string(99, 'k') + "\nwidth=640\n", {{std::string(99, 'k'), ""}, {"width", "640"}}},
        {"long key keeps 99 characters", std::string(150, 'k') + "=5\n", {{std::string(99, 'k'), "5"}}},
        {"long value keeps 99 characters", "a=" + std::string(150, '7') + "\n", {{"a", std::string(99, '7')}}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(parseAll(c.text), c.lines) << c.what;
    }
}

// The value with its inner blanks kept (one space for each run), for values of several
// numbers; the value itself still drops them.
TEST(SettingsLine, SpacedValueKeepsOneSpaceBetweenWords) {
    struct Case { const char* text; const char* value; const char* spaced; };
    const Case cases[] = {
        {"sun = 38.6 46.3\n", "38.646.3", "38.6 46.3"},
        {"sun=\t 20 \t\t 300   // high\n", "20300", "20 300"},
        {"sun = 1 2\r\n", "12\r", "1 2\r"},
        {"s un = = 5\n", "5", "5"},
        {"width\n", "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::FILE* file = fmemopen(text.data(), text.size(), "rb");
        char key[settings::bufferSize], value[settings::bufferSize], spaced[settings::bufferSize];
        ASSERT_TRUE(settings::parseSettingsLine(file, key, value, spaced));
        std::fclose(file);
        EXPECT_STREQ(value, c.value) << c.text;
        EXPECT_STREQ(spaced, c.spaced) << c.text;
    }
}

TEST(SettingsLine, IntegerValueReadsLeadingDigitsAndClamps) {
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"abc", 0}, {"12abc", 12}, {"-5", -5}, {"+7", 7}, {"800\r", 800},
        {"2147483647", INT_MAX}, {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN}, {"-99999999999999999999", INT_MIN}, {"-", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(settings::integerValue(text), expected) << '"' << text << '"';
    }
}

}  // namespace
