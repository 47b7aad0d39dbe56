/*
 * Links the integer preferences to their controls and configuration keys, and converts fixed-size
 * structures to checksummed hexadecimal text and back. The table and the functions share no
 * changing state.
 */
#include "app/reports/preferences_core.h"

#include <cstring>

namespace {
using R = PreferencesRecord;
// Signed fields are kept as their 32-bit pattern, as "%u" writes them.
uint32_t R::*U(int32_t R::*f) { return reinterpret_cast<uint32_t R::*>(f); }
}  // namespace

// The member pointers let one loop load or store every row. The defaults repeat the initialisers
// of PreferencesRecord, so change both together.
const PreferenceKey g_preferenceKeys[9] = {
    {1207, 0, "Preferences", "DefaultReportType", U(&R::defaultReport)},
    {1260, 1, "Preferences", "Print3dBorder", U(&R::print3dBorder)},
    {1261, 1, "Preferences", "PrintFooter", U(&R::printFooter)},
    {1259, 1, "Preferences", "PrintGridLine", U(&R::printGridLine)},
    {1023, 0xFF0000, "Preferences", "rgbPendingBkg", &R::rgbPendingBkg},
    {1026, 0, "Preferences", "rgbBarFrame", &R::rgbBarFrame},
    {1082, 0x8080, "ClassColors", "rgbClassInOut0", &R::rgbClassInOut0},
    {1083, 0xFF0000, "ClassColors", "rgbClassInOut1", &R::rgbClassInOut1},
    {1081, 0xC0C0C0, "ClassColors", "rgbClassTotal0", &R::rgbClassTotal0},
};

const PreferenceKey* FindPreferenceKey(int controlId) {
    for (const PreferenceKey& k : g_preferenceKeys)
        if (k.controlId == controlId)
            return &k;
    return nullptr;
}

// A height of -12 gives 1 + 15 = 16, and 0 gives 1.
int ReportTextHeight(int32_t height) {
    if (height > 0)
        return height;
    // In 64 bits: a height near INT32_MIN would overflow the product.
    int64_t h = 1 - int64_t(height) * 5 / 4;
    return h > INT32_MAX ? INT32_MAX : int(h);
}

// The bytes 01 FF sum to 0x100, so the text is "01FF00".
std::string EncodeProfileStruct(const void* data, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(2 * size + 2);
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) {
        text += digits[p[i] >> 4];
        text += digits[p[i] & 15];
        sum += p[i];
    }
    text += digits[(sum >> 4) & 15];
    text += digits[sum & 15];
    return text;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

// Accepts lower-case digits too, though EncodeProfileStruct writes capitals. Decoding goes through
// a local buffer, so data is untouched unless the whole text is valid; structures over 256 bytes
// are refused.
bool DecodeProfileStruct(std::string_view text, void* data, size_t size) {
    if (text.size() != 2 * size + 2)
        return false;
    unsigned char buffer[256];
    if (size > sizeof buffer)
        return false;
    unsigned sum = 0;
    // Runs one step past the data: the pair at index size is the checksum, compared with the sum
    // instead of being stored.
    for (size_t i = 0; i <= size; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        unsigned char b = static_cast<unsigned char>(hi << 4 | lo);
        if (i == size)
            return (sum & 0xFF) == b && (std::memcpy(data, buffer, size), true);
        buffer[i] = b;
        sum += b;
    }
    return false;
}
