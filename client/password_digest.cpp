/*
 * Turns a password of any length into 8 bytes by running a table-driven CRC-32 step over a moving
 * part of a state that starts as g_digestSeed, so the result depends on the seed as well as the
 * password.
 */
#include "client/password_digest.h"

#include <cstdint>
#include <cstring>

unsigned char g_digestSeed[8] = {'V', 'X', '3', '1', 'S', 'e', 'e', 'd'};

namespace {
struct Crc32Table {
    uint32_t entry[256];
    constexpr Crc32Table() : entry() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // Eight conditional shifts carry one byte value through the reflected polynomial, one
            // bit at a time.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            entry[i] = c;
        }
    }
};
constexpr Crc32Table kCrc;
}  // namespace

void DigestPasswordBytes(const char* password, size_t length, unsigned char digest[8]) {
    unsigned char padded[4] = {' ', ' ', ' ', ' '};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(password);
    // "ab" is digested as "ab" plus two blanks, so both spellings give the same digest.
    if (length < 4) {
        if (length)
            std::memcpy(padded, password, length);
        bytes = padded;
        length = 4;
    }
    unsigned char state[8];
    std::memcpy(state, g_digestSeed, 8);
    unsigned p = 4;
    for (size_t i = 0; i < length; ++i) {
        uint32_t w = uint32_t(state[p]) | uint32_t(state[p + 1]) << 8 | uint32_t(state[p + 2]) << 16 |
                     uint32_t(state[p + 3]) << 24;
        uint32_t low = w & 0xFF;
        w = (w >> 8) ^ kCrc.entry[low ^ bytes[i]];
        state[p] = static_cast<unsigned char>(w);
        state[p + 1] = static_cast<unsigned char>(w >> 8);
        state[p + 2] = static_cast<unsigned char>(w >> 16);
        state[p + 3] = static_cast<unsigned char>(w >> 24);
        // The window starts at 4, then 0, 1, 2, 3 and 4 again; modulo 5 keeps p + 3 within the 8
        // bytes.
        p = (p + 1) % 5;
    }
    std::memcpy(digest, state, 8);
    WipeSecret(state, sizeof state);
    WipeSecret(padded, sizeof padded);
}

void DigestPassword(const char* password, unsigned char digest[8]) {
    DigestPasswordBytes(password ? password : "", password ? std::strlen(password) : 0, digest);
}

void WipeSecret(void* data, size_t length) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (length--)
        *p++ = 0;
}
