/*
 * Reads and writes INI values through the Windows profile functions. Numbers are fetched as short
 * raw texts by ReadRaw and handed to a parser, whose empty result selects the caller's default.
 * The numeric writers format their value first and all pass through WriteConfigString.
 */
#include "app/config_file.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "app/text_fields.h"

bool IsAnsiLeadByte(unsigned char c) {
    return IsDBCSLeadByte(c) != FALSE;
}

namespace {

// The key's text with at most size - 1 bytes; "" when the key is missing.
std::string ReadRaw(const char* section, const char* key, const char* file, DWORD size) {
    std::vector<char> text(size);
    // The returned count leaves out the terminator, so size 20 yields at most 19 characters.
    DWORD n = GetPrivateProfileStringA(section, key, "", text.data(), size, file);
    return std::string(text.data(), n);
}

}  // namespace

long ReadConfigLong(const char* section, const char* key, long def, const char* file) {
    // A missing key arrives as an empty text, so it takes the same path to the default as text
    // that does not parse.
    auto value = ParseConfigInt32(ReadRaw(section, key, file, 20));
    return value ? static_cast<long>(*value) : def;
}

double ReadConfigDouble(const char* section, const char* key, double def, const char* file) {
    auto value = ParseConfigDouble(ReadRaw(section, key, file, 64));
    return value ? *value : def;
}

std::string ReadConfigString(const char* section, const char* key, const char* def, size_t maxBytes,
                             const char* file) {
    // One byte more than wanted, so that a double-byte character cut by the buffer is seen.
    std::vector<char> text(maxBytes + 2);
    // With maxBytes 10 the buffer is 12 bytes: 11 of text and the terminator. CharBoundaryPrefix
    // can then look at the eleventh byte before the text is cut to 10 or fewer.
    DWORD n = GetPrivateProfileStringA(section, key, def, text.data(), static_cast<DWORD>(text.size()), file);
    std::string_view value(text.data(), n);
    return std::string(value.substr(0, CharBoundaryPrefix(value, maxBytes, IsAnsiLeadByte)));
}

bool WriteConfigUInt(const char* section, const char* key, unsigned value, const char* file) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return WriteConfigString(section, key, text, file);
}

bool WriteConfigLong(const char* section, const char* key, long value, const char* file) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return WriteConfigString(section, key, text, file);
}

bool WriteConfigDouble(const char* section, const char* key, double value, const char* file) {
    // This first call only measures, because "%lf" writes large values in full: 1e300 needs over
    // 300 characters.
    int n = std::snprintf(nullptr, 0, "%lf", value);
    if (n < 0) return false;
    // The extra byte takes snprintf's terminator and is dropped again by the resize below.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%lf", value);
    text.resize(static_cast<size_t>(n));
    return WriteConfigString(section, key, text.c_str(), file);
}

bool WriteConfigString(const char* section, const char* key, const char* value, const char* file) {
    return WritePrivateProfileStringA(section, key, value, file) != FALSE;
}

bool DeleteConfigKey(const char* section, const char* key, const char* file) {
    // A null value tells the profile function to remove the key, whereas an empty string would
    // keep it with no text.
    return WritePrivateProfileStringA(section, key, nullptr, file) != FALSE;
}
