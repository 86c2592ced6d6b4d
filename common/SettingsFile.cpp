#include "common/SettingsFile.h"

#include "common/RegularFile.h"

#include <climits>
#include <vector>

namespace settings {

std::FILE* openSettingsFile(const char* path) {
    std::FILE* source = openRegularFile(path);
    if (!source) return nullptr;
    std::vector<char> bytes(maxFileBytes);
    const std::size_t length = std::fread(bytes.data(), 1, bytes.size(), source);
    const bool failed = std::ferror(source) != 0;
    std::fclose(source);
    if (failed) return nullptr;
    // Editors that save UTF-8 may put a byte-order mark first; it is no part of the first key.
    std::size_t start = 0;
    if (length >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF && static_cast<unsigned char>(bytes[1]) == 0xBB &&
        static_cast<unsigned char>(bytes[2]) == 0xBF) {
        start = 3;
    }
    // A stream over a buffer of its own (freed by fclose) holding exactly the bytes read.
    const std::size_t kept = length - start;
    std::FILE* file = fmemopen(nullptr, kept > 0 ? kept : 1, "w+b");
    if (!file) return nullptr;
    if (std::fwrite(bytes.data() + start, 1, kept, file) != kept) {
        std::fclose(file);
        return nullptr;
    }
    std::rewind(file);
    return file;
}

bool parseSettingsLine(std::FILE* file, char key[bufferSize], char value[bufferSize], char* spacedValue) {
    key[0] = '\0';
    value[0] = '\0';
    if (spacedValue) spacedValue[0] = '\0';
    // One read: up to 99 bytes, stopping after a line feed.
    char line[bufferSize];
    int length = 0;
    while (length < bufferSize - 1) {
        const int ch = std::fgetc(file);
        if (ch == EOF) break;
        line[length++] = static_cast<char>(ch);
        if (ch == '\n') break;
    }
    if (length == 0) return false;

    int keyLength = 0, valueLength = 0, spacedLength = 0;
    bool inValue = false, blankBefore = false;
    for (int i = 0; i < length; ++i) {
        const char ch = line[i];
        if (ch == '/' || ch == '\n') break;
        if (ch == ' ' || ch == '\t' || ch == '\0') {
            blankBefore = true;
            continue;
        }
        if (ch == '=') {
            inValue = true;  // the first '=' splits; later ones are dropped
            continue;
        }
        if (inValue) {
            if (spacedValue) {
                if (blankBefore && spacedLength > 0) spacedValue[spacedLength++] = ' ';
                spacedValue[spacedLength++] = ch;
            }
            value[valueLength++] = ch;
            blankBefore = false;
        } else {
            key[keyLength++] = ch;
        }
    }
    key[keyLength] = '\0';
    value[valueLength] = '\0';
    if (spacedValue) spacedValue[spacedLength] = '\0';
    return true;
}

int integerValue(const char* value) {
    const char* p = value;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long result = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        result = result * 10 + (*p - '0');
        if (result > static_cast<long long>(INT_MAX) + 1) result = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) result = -result;
    if (result > INT_MAX) return INT_MAX;
    if (result < INT_MIN) return INT_MIN;
    return static_cast<int>(result);
}

}  // namespace settings
