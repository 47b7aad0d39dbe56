/*
 * Mixes a password, byte by byte, into an 8-byte state that starts as the seed, using a CRC table
 * built at program start.
 */
#include "standins/digest.h"

#include <string>

const DigestSeed kDefaultDigestSeed = {'V', 'X', '3', '1', 'S', 'e', 'e', 'd'};

namespace {
struct CrcTable {
    uint32_t t[256];
    CrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[i] = c;
        }
    }
};
const CrcTable kCrc;
}  // namespace

PasswordDigest DigestServicePassword(std::string_view password, const DigestSeed& seed) {
    std::string text(password);
    if (text.size() < 4)
        text.resize(4, ' ');
    PasswordDigest state = seed;
    // The first window is bytes 4 to 7, then the start runs 0, 1, 2, 3, 4 again. It never exceeds
    // 4, so p + 3 stays within the state.
    unsigned p = 4;
    for (unsigned char b : text) {
        uint32_t w = uint32_t(state[p]) | uint32_t(state[p + 1]) << 8 | uint32_t(state[p + 2]) << 16 |
                     uint32_t(state[p + 3]) << 24;
        uint32_t l = w & 0xFF;
        w = (w >> 8) ^ kCrc.t[l ^ b];
        for (int i = 0; i < 4; ++i)
            state[p + i] = static_cast<unsigned char>(w >> (8 * i));
        p = (p + 1) % 5;
    }
    return state;
}
