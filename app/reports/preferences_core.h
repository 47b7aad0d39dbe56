// The preferences record of the console (appearance and printing) without windows: defaults, the
// settings table of its integer keys, the report text height, and the text form of the 60-byte
// font records in the configuration file (the private-profile structure form: each byte as two
// hexadecimal digits, then a checksum byte, the low 8 bits of the sum of the bytes).
// Portable: no Windows header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The layout of LOGFONTA on the 32-bit target.
struct FontRecord {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    char faceName[32] = {};
};
static_assert(sizeof(FontRecord) == 60, "a font record is the 60 bytes of LOGFONTA");
static_assert(offsetof(FontRecord, faceName) == 28);

struct PreferencesRecord {
    int32_t defaultReport = 0;   // 0 ask every time, 1 Timeline, 2 Detail
    int32_t print3dBorder = 1;
    int32_t printFooter = 1;
    int32_t printGridLine = 1;
    uint32_t rgbPendingBkg = 0xFF0000;
    uint32_t rgbBarFrame = 0;
    uint32_t rgbClassInOut0 = 0x8080;
    uint32_t rgbClassInOut1 = 0xFF0000;
    uint32_t rgbClassTotal0 = 0xC0C0C0;
    uint32_t rgbReportText = 0x800000;
    FontRecord reportFont = MakeFont(12);
    FontRecord printerFont = MakeFont(8);
    int32_t appearanceChanged = 0;  // not stored

    static FontRecord MakeFont(int32_t height) {
        FontRecord f;
        f.height = height;
        return f;
    }
};

// The nine integer keys: {control id, default, section, key}.
struct PreferenceKey {
    int controlId;
    uint32_t defaultValue;
    const char* section;
    const char* key;
    uint32_t PreferencesRecord::*field;
};
extern const PreferenceKey g_preferenceKeys[9];
const PreferenceKey* FindPreferenceKey(int controlId);

// The report font's height when positive, else 1 - height * 5 / 4 (truncated toward zero).
int ReportTextHeight(int32_t fontHeight);

// The text form of a structure value and its reading; nullopt unless the text is exactly
// size bytes with the right checksum.
std::string EncodeProfileStruct(const void* data, size_t size);
bool DecodeProfileStruct(std::string_view text, void* data, size_t size);
