/*
 * Checks how a dotted address becomes a 32-bit number, strictly and without leftovers, and how a
 * registry text of several addresses becomes a server list, where unusable entries are passed over
 * and the rest keep their order.
 */
#include "mail/name_server_list.h"

#include <gtest/gtest.h>

namespace {

TEST(IPv4, StrictDottedQuads) {
    uint32_t a = 0;
    ASSERT_TRUE(ParseIPv4("127.0.0.1", a));
    EXPECT_EQ(a, 0x7F000001u);
    ASSERT_TRUE(ParseIPv4("255.255.255.254", a));
    EXPECT_EQ(a, 0xFFFFFFFEu);
    for (const char* bad : {"", "127.0.0", "127.0.0.1.", "127.0.0.256", "127.0.0.1x", " 127.0.0.1",
                            "1..2.3", "0127.0.0.1", "-1.0.0.1", "mail.test", "127.0.0.1:53"})
        EXPECT_FALSE(ParseIPv4(bad, a)) << bad;
}

TEST(NameServerList, SplitsTheRegistryTextOfBothPlatforms) {
    struct Case {
        const char* value;
        char separator;
        std::vector<uint32_t> want;
    };
    const Case cases[] = {
        {"127.0.0.1 127.0.0.2", ' ', {0x7F000001, 0x7F000002}},
        {"127.0.0.2,127.0.0.1", ',', {0x7F000002, 0x7F000001}},
        {" 127.0.0.1,, 127.0.0.3 ,", ',', {0x7F000001, 0x7F000003}},
        {"127.0.0.1,127.0.0.2", ' ', {0x7F000001, 0x7F000002}},  // NT lists with commas too
        {"bogus 127.0.0.9 255.255.255.255 0.0.0.0", ' ', {0x7F000009}},
        {"", ' ', {}},
        {"   ", ' ', {}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> servers;
        EXPECT_EQ(ParseNameServerList(c.value, c.separator, servers), static_cast<int>(c.want.size()))
            << c.value;
        EXPECT_EQ(servers, c.want) << c.value;
    }
    std::vector<uint32_t> servers;
    std::string many;
    for (int i = 0; i < 20; ++i) many += "127.0.0.1 ";
    // The last argument caps the list: twenty entries are offered, five are taken and counted.
    EXPECT_EQ(ParseNameServerList(many, ' ', servers, 5), 5);
    EXPECT_EQ(servers.size(), 5u);
}

}  // namespace
