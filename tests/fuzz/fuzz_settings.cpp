// Fuzzes the settings-file syntax: the line parser with integerValue on every value, and the
// start-up pass of the shell over the same bytes. Keys and values must stay terminated within
// their buffers, and the start-up pass must leave a usable display request.
#include "FuzzSupport.h"

#include "app/Shell.h"
#include "common/SettingsFile.h"
#include "platform/ShellState.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// What integerValue must give, from the C library: strtol's decimal reading clamped to int.
// Only for texts that strtol reads the same way (no leading white space, which it skips).
void checkAgainstStrtol(const char* text) {
    if (std::isspace(static_cast<unsigned char>(text[0]))) return;
    errno = 0;
    long expected = std::strtol(text, nullptr, 10);
    if (expected > INT_MAX) expected = INT_MAX;
    if (expected < INT_MIN) expected = INT_MIN;
    fuzz::require(settings::integerValue(text) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        fuzz::MemoryStream stream(data, size);
        char key[settings::bufferSize];
        char value[settings::bufferSize];
        std::size_t lines = 0;
        while (settings::parseSettingsLine(stream.file, key, value)) {
            fuzz::require(std::strlen(key) < settings::bufferSize && std::strlen(value) < settings::bufferSize);
            fuzz::require(std::strchr(key, '=') == nullptr && std::strchr(key, '/') == nullptr);
            checkAgainstStrtol(value);
            checkAgainstStrtol(key);
            fuzz::require(++lines <= size);  // every line consumes at least one byte
        }
    }
    {
        resetShellState();
        fuzz::MemoryStream stream(data, size);
        (void)readStartupSettingsStream(stream.file);
        fuzz::require(screenWidth != 0 && screenHeight != 0 && colorBits != 0);
    }
    return 0;
}
