// The login's password digest, as the service checks it. Portable.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

using DigestSeed = std::array<unsigned char, 8>;
using PasswordDigest = std::array<unsigned char, 8>;

// "VX31Seed": the seed both sides use unless configured otherwise.
extern const DigestSeed kDefaultDigestSeed;

// Passwords shorter than 4 characters are padded with blanks to 4; each byte then runs one
// reflected CRC-32 step over a 4-byte window of the 8-byte state, the window moving 0..4.
PasswordDigest DigestServicePassword(std::string_view password, const DigestSeed& seed = kDefaultDigestSeed);
