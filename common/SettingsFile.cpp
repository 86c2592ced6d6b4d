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
    // A stream over a buffer of its own (freed by fclose) holding exactly the bytes read. The
    // buffer has one byte more than the text: a stream open for update writes a terminating
    // zero after what was written, and in a buffer only as long as the text that zero would
    // take the place of the text's last byte.
    const std::size_t kept = length - start;
    std::FILE* file = fmemopen(nullptr, kept + 1, "w+b");
    if (!file) return nullptr;
    if (std::fwrite(bytes.data() + start, 1, kept, file) != kept || std::fflush(file) != 0) {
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
    // The whole line, however long, up to and including its line feed: a comment stays a
    // comment to its end, and whatever follows a long value is not taken for the next line.
    // Key and value keep their first 99 characters; a key that long matches no key anyway.
    int keyLength = 0, valueLength = 0, spacedLength = 0;
    bool inValue = false, ended = false, readAny = false, blankBefore = false;
    for (int ch; (ch = std::fgetc(file)) != EOF;) {
        readAny = true;
        if (ch == '\n') break;
        if (ended) continue;
        if (ch == '/') {
            ended = true;  // the rest of the line is a comment
            continue;
        }
        if (ch == ' ' || ch == '\t' || ch == '\0') {
            blankBefore = true;
            continue;
        }
        if (ch == '=' && !inValue) {
            inValue = true;  // the first '=' splits; later ones are dropped
            continue;
        }
        if (ch == '=') continue;
        if (inValue) {
            if (valueLength < bufferSize - 1) value[valueLength++] = static_cast<char>(ch);
            // The spaced form keeps one space for each run of blanks between its characters.
            if (spacedValue && spacedLength < bufferSize - 2) {
                if (blankBefore && spacedLength > 0) spacedValue[spacedLength++] = ' ';
                spacedValue[spacedLength++] = static_cast<char>(ch);
            }
            blankBefore = false;
        } else {
            if (keyLength < bufferSize - 1) key[keyLength++] = static_cast<char>(ch);
        }
    }
    key[keyLength] = '\0';
    value[valueLength] = '\0';
    if (spacedValue) spacedValue[spacedLength] = '\0';
    return readAny;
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
