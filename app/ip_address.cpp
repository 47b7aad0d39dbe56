/*
 * Converts IPv4 addresses between four network-order bytes and dotted text, and builds a range
 * difference and a loopback test on those bytes. Parsing is strict, so a host name or a partial
 * address is refused.
 */
#include "app/ip_address.h"

#include <cstdio>
#include <cstring>

#include "app/text_fields.h"

std::string FormatIpAddress(const uint8_t address[4]) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    return text;
}

bool ParseIpAddress(std::string_view text, uint8_t address[4]) {
    // Zeroed first, so that every early return leaves a zero address; the parsed bytes are copied
    // over only after the whole text has passed.
    std::memset(address, 0, 4);
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    uint8_t bytes[4];
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= text.size() || text[i] != '.') return false;
            ++i;
        }
        unsigned value = 0;
        size_t digits = 0;
        // Reads up to a fourth digit so that the check below can refuse "1234"; the cap also keeps
        // a long run of digits from overflowing value.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        bytes[part] = static_cast<uint8_t>(value);
    }
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i != text.size()) return false;
    std::memcpy(address, bytes, 4);
    return true;
}

namespace {
uint32_t BigEndian(const uint8_t b[4]) {
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}
}  // namespace

uint32_t IpRangeSize(const uint8_t low[4], const uint8_t high[4]) {
    uint32_t l = BigEndian(low), h = BigEndian(high);
    return h < l ? 0 : h - l;
}

bool IsLocalServerAddress(std::string_view address) {
    uint8_t bytes[4];
    return ParseIpAddress(address, bytes) && bytes[0] == 127 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 1;
}
