/*
 * Turns port numbers and MAC addresses into readable names: it builds a key, looks it up in an ini
 * file and, for ports, falls back to a text made from the number.
 */
#include "app/lookup_files.h"

#include <windows.h>

#include <cstring>

#include "app/config_file.h"
#include "app/config_names.h"
#include "app/lookup_names.h"
#include "app/text_fields.h"

namespace {
constexpr size_t kMaxLookupText = 255;
}

std::string GetPortName(int kind, int32_t number) {
    std::string key = PortLookupKey(kind, number);
    std::string name = DefaultPortName(kind, number);
    const char* file = kind == kPortKindIp ? kIpPortFile : kIpxPortFile;
    std::string value = ReadConfigString(kSectionPort, key.c_str(), name.c_str(), kMaxLookupText, file);
    if (kind != kPortKindIp && value.empty()) return name;
    return value;
}

char* GetPortName(int kind, int32_t number, char* out, size_t size) {
    if (!out || size == 0) return out;
    std::string name = GetPortName(kind, number);
    // One byte is kept for the NUL, so size 8 takes at most 7 bytes and size 1 gives an empty
    // string.
    size_t length = CharBoundaryPrefix(name, size - 1, IsAnsiLeadByte);
    std::memcpy(out, name.data(), length);
    out[length] = '\0';
    return out;
}

std::string GetCardMaker(const uint8_t mac[6]) {
    return ReadConfigString(kSectionMacVendor, MacVendorKey(mac).c_str(), "", kMaxLookupText, kMacVendorFile);
}
