/*
 * Checks the conversion between four address bytes and dotted text, the distance between two
 * addresses and the test for the local server. Bytes are in network order throughout, the first
 * one being the most significant. The parser's strictness matters to the local server test too,
 * which has to refuse text that is not an address.
 */
#include "app/ip_address.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Bytes = std::array<uint8_t, 4>;

TEST(FormatIpAddress, NetworkOrderBytes) {
    const uint8_t a[4] = {192, 168, 0, 1};
    EXPECT_EQ(FormatIpAddress(a), "192.168.0.1");
    const uint8_t b[4] = {0, 0, 0, 0};
    EXPECT_EQ(FormatIpAddress(b), "0.0.0.0");
    const uint8_t c[4] = {255, 255, 255, 255};
    EXPECT_EQ(FormatIpAddress(c), "255.255.255.255");
}

struct ParseCase {
    const char* text;
    bool ok;
    Bytes bytes;
};

TEST(ParseIpAddress, DottedDecimalOnly) {
    // Leading zeros do not mean octal, so "010" is 10, but a part may have at most three digits,
    // which rules out "0001". Blanks are accepted around the address and not inside it.
    const ParseCase cases[] = {
        {"10.1.2.3", true, {10, 1, 2, 3}},
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"  127.0.0.1 ", true, {127, 0, 0, 1}},
        {"010.001.000.009", true, {10, 1, 0, 9}},
        // Not an address: a byte beyond 255 is refused, not folded to its low 8 bits.
        {"256.0.0.1", false, {}},
        {"383.0.0.1", false, {}},
        {"1.2.3", false, {}},
        {"1.2.3.4.5", false, {}},
        {"1.2.3.4x", false, {}},
        {"1.2.3.", false, {}},
        {"1..2.3", false, {}},
        {"-1.2.3.4", false, {}},
        {"+1.2.3.4", false, {}},
        {"1. 2.3.4", false, {}},
        {"0001.2.3.4", false, {}},
        {"server.example", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        // Filled with nines because the refused rows expect zeros: a failed parse has to clear the
        // output, not leave it as it was.
        Bytes out = {9, 9, 9, 9};
        EXPECT_EQ(ParseIpAddress(c.text, out.data()), c.ok) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(IpRangeSize, BigEndianDifference) {
    struct Case {
        Bytes low, high;
        uint32_t size;
    } cases[] = {
        {{10, 0, 0, 1}, {10, 0, 0, 1}, 0},
        {{10, 0, 0, 1}, {10, 0, 0, 10}, 9},
        {{10, 0, 0, 255}, {10, 0, 1, 0}, 1},   // carries into the next byte: big-endian
        {{10, 0, 1, 0}, {10, 0, 0, 255}, 0},   // high below low
        {{0, 0, 0, 0}, {255, 255, 255, 255}, 0xFFFFFFFFu},
        {{1, 0, 0, 0}, {0, 255, 255, 255}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IpRangeSize(c.low.data(), c.high.data()), c.size);
}

TEST(IsLocalServerAddress, OnlyTheLoopbackAddressItself) {
    EXPECT_TRUE(IsLocalServerAddress("127.0.0.1"));
    EXPECT_TRUE(IsLocalServerAddress(" 127.0.0.1"));
    EXPECT_FALSE(IsLocalServerAddress("127.0.0.2"));
    EXPECT_FALSE(IsLocalServerAddress("localhost"));
    // 383 is 256 + 127, so a parser keeping only the low 8 bits would take this for 127.0.0.1.
    EXPECT_FALSE(IsLocalServerAddress("383.0.0.1"));
    EXPECT_FALSE(IsLocalServerAddress(""));
}

}  // namespace
