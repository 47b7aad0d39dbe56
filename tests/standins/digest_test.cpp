/*
 * Compares service password digests with fixed hex values, then checks two properties: short
 * passwords are padded with blanks, and the seed affects the result. Calls without a seed use the
 * default one.
 */
#include <gtest/gtest.h>

#include "standins/digest.h"

namespace {
// Writes the high half of each byte first, so 0x0f becomes "0f" and the text keeps the byte order
// of the digest.
std::string HexOf(const PasswordDigest& d) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}
}  // namespace

// Values worked out separately from the digest's definition (seed "VX31Seed").
TEST(PasswordDigest, GoldenValues) {
    struct Case {
        const char* password;
        const char* digest;
    } cases[] = {
        {"admin", "d877fd75f2b477c8"},
        {"viewer", "65e3096bc808f947"},
        {"sales", "578e40768b0a0f3b"},
        {"ab", "ed5e82ea52b9b3c8"},
        {"", "514454ea997c68c9"},
        {"longpassword1", "9c00bbf84e13c904"},
    };
    for (auto& c : cases)
        EXPECT_EQ(HexOf(DigestServicePassword(c.password)), c.digest) << c.password;
}

// Padding stops at four characters: "ab" equals "ab  ", but a blank after "abcd" is a fifth
// character and changes the digest.
TEST(PasswordDigest, ShortPasswordsArePaddedWithBlanks) {
    EXPECT_EQ(DigestServicePassword("ab"), DigestServicePassword("ab  "));
    EXPECT_EQ(DigestServicePassword(""), DigestServicePassword("    "));
    EXPECT_NE(DigestServicePassword("abcd"), DigestServicePassword("abcd "));
}

TEST(PasswordDigest, SeedChangesTheDigest) {
    DigestSeed other = {'O', 't', 'h', 'e', 'r', 'S', 'e', 'd'};
    EXPECT_NE(DigestServicePassword("admin", other), DigestServicePassword("admin"));
    EXPECT_EQ(std::string(kDefaultDigestSeed.begin(), kDefaultDigestSeed.end()), "VX31Seed");
}
