/*
 * Formats the ini keys and fallback names in small stack buffers.
 */
#include "app/lookup_names.h"

#include <cstdio>

std::string PortLookupKey(int kind, int32_t number) {
    char text[16];
    // Port 80 gives "80"; IPX socket 1105 (0x451) gives "451", without leading zeros.
    if (kind == kPortKindIp)
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
    else
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(static_cast<uint32_t>(number)));
    return text;
}

std::string DefaultPortName(int kind, int32_t number) {
    char text[16];
    // Port 80 gives "#80"; socket 0x451 is padded to "#0451H".
    if (kind == kPortKindIp)
        std::snprintf(text, sizeof text, "#%ld", static_cast<long>(number));
    else
        std::snprintf(text, sizeof text, "#%.4XH", static_cast<unsigned>(static_cast<uint32_t>(number)));
    return text;
}

std::string MacVendorKey(const uint8_t mac[6]) {
    char text[8];
    // Bytes 1, 2, 171 give "0102AB".
    std::snprintf(text, sizeof text, "%02X%02X%02X", mac[0], mac[1], mac[2]);
    return text;
}
