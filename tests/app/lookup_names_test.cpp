/*
 * Checks the keys used to search the lookup files and the names shown when nothing is found,
 * without touching a file.
 */
#include "app/lookup_names.h"

#include <gtest/gtest.h>

namespace {

// IP numbers are signed decimal, so -1 stays "-1". IPX numbers are taken as unsigned hex: -1
// becomes ffffffff, and 5 has the key "5" but the name "#0005H", padded to four digits.
TEST(PortLookupNames, KeysAndDefaultsByKind) {
    struct Case {
        int kind;
        int32_t number;
        const char* key;
        const char* name;
    } cases[] = {
        {kPortKindIp, 80, "80", "#80"},
        {kPortKindIp, 65535, "65535", "#65535"},
        {kPortKindIp, -1, "-1", "#-1"},
        {7, 0x451, "451", "#0451H"},
        {7, 0xABCD, "abcd", "#ABCDH"},
        {7, 0x5, "5", "#0005H"},
        {7, 0x12345, "12345", "#12345H"},
        {0, 0x451, "451", "#0451H"},   // any kind but IP is IPX
        {7, -1, "ffffffff", "#FFFFFFFFH"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortLookupKey(c.kind, c.number), c.key) << c.kind << " " << c.number;
        EXPECT_EQ(DefaultPortName(c.kind, c.number), c.name) << c.kind << " " << c.number;
    }
}

TEST(MacVendorKey, FirstThreeBytesUpperCaseHex) {
    const uint8_t a[6] = {0x00, 0x0c, 0x29, 0xab, 0xcd, 0xef};
    EXPECT_EQ(MacVendorKey(a), "000C29");
    // The third byte, 0x0a, must keep its leading zero, or the key would be one digit short.
    const uint8_t b[6] = {0xff, 0xfe, 0x0a, 0, 0, 0};
    EXPECT_EQ(MacVendorKey(b), "FFFE0A");
}

}  // namespace
