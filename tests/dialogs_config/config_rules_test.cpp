// The configuration dialogs' rules: address ranges, group names, the node filter, node names
// and the component list.
#include "dialogs/config/config_rules.h"

#include <gtest/gtest.h>

#include "app/ip_address.h"

namespace {

// Checks the dialogs' rules by plain calls, without a window or a service. Addresses go from
// dotted text through Parse into four bytes, then into the rule under test, and come back as text
// so that the expectations stay readable. Tables of cases run through one loop, which streams the
// input into the failure message to tell which row went wrong. The tests share no state.
struct Ip {
    uint8_t b[4];
};

// EXPECT_TRUE is used because ASSERT_TRUE does not compile in a function that returns a value. A
// bad text is reported and the test carries on with an address that started as 0.0.0.0.
Ip Parse(const char* text) {
    Ip ip{};
    EXPECT_TRUE(ParseIpAddress(text, ip.b)) << text;
    return ip;
}

}  // namespace



TEST(IpRange, ComputedFromEndsOrSubnet) {
    struct Case {
        int mode;
        const char* first;
        const char* second;
        const char* range;
    } cases[] = {
        {kRangeBySubnet, "192.168.1.77", "255.255.255.0", "192.168.1.0 - 192.168.1.255"},
        {kRangeBySubnet, "10.20.30.40", "255.0.0.0", "10.0.0.0 - 10.255.255.255"},
        {kRangeBySubnet, "10.20.30.40", "255.255.255.255", "10.20.30.40 - 10.20.30.40"},
        {kRangeByEnds, "10.0.0.9", "9.255.255.0", "9.255.255.0 - 10.0.0.9"},
        {kRangeByEnds, "1.2.3.4", "1.2.3.200", "1.2.3.4 - 1.2.3.200"},
        // The first number counts most, whatever the later ones hold.
        {kRangeByEnds, "2.0.0.0", "1.255.255.255", "1.255.255.255 - 2.0.0.0"},
    };
    for (const Case& c : cases) {
        Ip a = Parse(c.first), b = Parse(c.second);
        uint8_t start[4], end[4];
        ComputeIpRange(c.mode, a.b, b.b, start, end);
        EXPECT_EQ(FormatIpRange(start, end), c.range) << c.first << " " << c.second;
    }
}

TEST(IpRange, TextRoundTripAndBadTexts) {
    uint8_t start[4], end[4];
    ASSERT_TRUE(ParseIpRange("192.168.1.0 - 192.168.1.255", start, end));
    EXPECT_EQ(FormatIpRange(start, end), "192.168.1.0 - 192.168.1.255");
    for (const char* bad : {"", "-", "1.2.3.4", "1.2.3.4 - ", "1.2.3.4 - 1.2.3", "1.2.3.4 - 1.2.3.4 - 5.6.7.8",
                            "256.1.1.1 - 1.1.1.1", "a.b.c.d - 1.1.1.1"}) {
        // The first bad text finds start and end still holding the range parsed above, so the
        // zeros expected below show that a failed parse clears both ends.
        EXPECT_FALSE(ParseIpRange(bad, start, end)) << bad;
        EXPECT_EQ(IpToMember(start), 0u);
        EXPECT_EQ(IpToMember(end), 0u);
    }
}

TEST(IpRange, MembersKeepTheFirstNumberInTheFirstByteAndRangeTestIsInclusive) {
    Ip a = Parse("192.168.1.2");
    uint32_t m = IpToMember(a.b);
    // 192 is 0xC0 and lands in the lowest byte, 2 lands in the highest. Members therefore do not
    // sort as addresses when compared as integers.
    EXPECT_EQ(m, 0x0201A8C0u);
    uint8_t back[4];
    MemberToIp(m, back);
    EXPECT_EQ(FormatIpAddress(back), "192.168.1.2");

    Ip lo = Parse("10.0.0.5"), hi = Parse("10.0.1.5");
    for (auto [text, inside] : {std::pair{"10.0.0.5", true}, {"10.0.1.5", true}, {"10.0.0.255", true},
                                {"10.0.0.4", false}, {"10.0.1.6", false}, {"0.0.0.0", false}, {"9.255.255.255", false}}) {
        Ip x = Parse(text);
        EXPECT_EQ(IpInRange(x.b, lo.b, hi.b), inside) << text;
    }
}

// The result is 0 for a usable name and otherwise a number that tells the refusals apart: 1052 for
// an empty name, 1051 for one that exists.
TEST(GroupName, EmptyAndCaseBlindDuplicatesAreRefused) {
    std::vector<std::string> existing = {"Sales", "Engineering"};
    EXPECT_EQ(CheckNewGroupName("", existing), 1052);
    EXPECT_EQ(CheckNewGroupName("sALES", existing), 1051);
    EXPECT_EQ(CheckNewGroupName("Sales", existing), 1051);
    EXPECT_EQ(CheckNewGroupName("Sal", existing), 0);       // only the beginning of a name
    EXPECT_EQ(CheckNewGroupName("Sales2", existing), 0);
    EXPECT_EQ(CutGroupName(std::string(70, 'g')), std::string(63, 'g'));
    // A long name equal to an existing one after the cut is a duplicate too.
    EXPECT_EQ(CheckNewGroupName(std::string(70, 'g'), {std::string(63, 'G')}), 1051);
}

TEST(NodeFilter, CheckedNodesLeaveUsersGroupsAndTheFilterIsReplacedOnlyWhenItChanged) {
    std::vector<FilterGroup> groups = {
        {0x7FFF0001, 0, {1, 2, 3}},
        {0x7FFF0002, 1, {0x0100000A, 0x0200000A}},   // a range group keeps its words
        {0x7FFF0003, 0, {4}},
        {0x7FFFFFFF, 0, {2}},                        // the filter itself is not a group to trim
    };
    // Node 0x10002 is node 2 (user ids compare by their low 16 bits).
    NodeFilterPlan plan = PlanNodeFilter({2}, {0x10002, 3}, groups);
    // Group 0x7FFF0001 loses 2 and 3 and keeps 1. The group holding 4 has nothing to lose, so it
    // is not listed.
    ASSERT_EQ(plan.changedGroups.size(), 1u);
    EXPECT_EQ(plan.changedGroups[0].id, 0x7FFF0001u);
    EXPECT_EQ(plan.changedGroups[0].members, (std::vector<int32_t>{1}));
    EXPECT_TRUE(plan.replaceFilter);

    // Same filter, no group touched: nothing to store.
    plan = PlanNodeFilter({2, 9}, {9, 2}, {{0x7FFF0001, 0, {1}}});
    EXPECT_TRUE(plan.changedGroups.empty());
    EXPECT_FALSE(plan.replaceFilter);
    // A node taken out of the filter.
    EXPECT_TRUE(PlanNodeFilter({2, 9}, {9}, {}).replaceFilter);
    // A node swapped for another: same count, old node gone.
    EXPECT_TRUE(PlanNodeFilter({2}, {5}, {}).replaceFilter);
    // A new node added.
    EXPECT_TRUE(PlanNodeFilter({}, {5}, {}).replaceFilter);
}

TEST(NodeName, BracketsUserPartsAndDiscoveredNames) {
    EXPECT_EQ(BracketedText("[www.example.com]"), "www.example.com");
    EXPECT_EQ(BracketedText("x [a] [b]"), "a");
    EXPECT_EQ(BracketedText("no brackets"), "");
    EXPECT_EQ(BracketedText("[open"), "");
    EXPECT_EQ(BracketedText("[]"), "");

    // The space before the bracket belongs to neither part, and an unclosed bracket still ends the
    // user part: "carol [" gives "carol" and no computer.
    struct Case {
        const char* name;
        const char* user;
        const char* computer;
    } cases[] = {
        {"alice [PC-ALICE]", "alice", "PC-ALICE"},
        {"bob", "bob", ""},
        {"[LONELY]", "", "LONELY"},
        {"carol [", "carol", ""},
    };
    for (const Case& c : cases) {
        std::string user, computer;
        SplitUserNodeName(c.name, user, computer);
        EXPECT_EQ(user, c.user) << c.name;
        EXPECT_EQ(computer, c.computer) << c.name;
    }

    EXPECT_TRUE(IsDiscoveredNodeName("PC-ALICE"));
    EXPECT_FALSE(IsDiscoveredNodeName("Alice's PC."));
    EXPECT_FALSE(IsDiscoveredNodeName(""));
}

TEST(NodeName, NewNameMarksAdministratorNamesUnlessTypedWithDollar) {
    EXPECT_EQ(FormNewNodeName("Reception"), "Reception.");
    EXPECT_EQ(FormNewNodeName("Reception$"), "Reception");
    EXPECT_EQ(FormNewNodeName("Reception."), "Reception.");
    EXPECT_EQ(FormNewNodeName(""), "");
    EXPECT_EQ(FormNewNodeName("$"), "");
    // Cut to 38 before the mark: a '$' beyond the cut no longer counts.
    std::string long40 = std::string(38, 'n') + "x$";
    // The cut drops both "x" and "$", so the dot is added and the result has 39 characters.
    EXPECT_EQ(FormNewNodeName(long40), std::string(38, 'n') + ".");
}

TEST(NodeName, MacAddressText) {
    const uint8_t mac[6] = {0x00, 0x0c, 0x29, 0xab, 0x01, 0xff};
    EXPECT_EQ(FormatMacAddress(mac), "00-0C-29-AB-01-FF");
    const uint8_t zero[6] = {};
    EXPECT_EQ(FormatMacAddress(zero), "");
}

TEST(ProgramInfo, ComponentsPerPlatform) {
    auto names = [](const std::vector<ProgramComponent>& list) {
        std::vector<std::string> out;
        for (const ProgramComponent& c : list) out.push_back(c.name);
        return out;
    };
    // The first argument picks the driver: a .sys file in DRIVERS under the system directory, or a
    // .vxd that comes with a fourth component.
    auto nt = ProgramComponents(true, "C:\\Dvg", "C:\\windows\\system32");
    EXPECT_EQ(names(nt), (std::vector<std::string>{"Dvg.exe", "VurEvid.dll", "DvgSrv.sys"}));
    EXPECT_EQ(nt[0].path, "C:\\Dvg\\Dvg.exe");
    EXPECT_EQ(nt[2].path, "C:\\windows\\system32\\DRIVERS\\DvgSrv.sys");
    auto w9x = ProgramComponents(false, "C:\\Dvg", "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(names(w9x), (std::vector<std::string>{"Dvg.exe", "VurEvid.dll", "DvgSrv.vxd", "DvgTrnsp.dll"}));
    EXPECT_EQ(w9x[3].path, "C:\\WINDOWS\\SYSTEM\\DvgTrnsp.dll");

    EXPECT_EQ(DirectoryOf("C:\\Program Files\\Dvg\\Dvg.exe"), "C:\\Program Files\\Dvg");
    EXPECT_EQ(DirectoryOf("Dvg.exe"), "");
    // The high 16 bits come before the dot, the low 16 after it with at least two digits: 5
    // becomes "05", 0x64 becomes "100".
    EXPECT_EQ(FormatComponentVersion(0x00020005), "2.05");
    EXPECT_EQ(FormatComponentVersion(0x000A0064), "10.100");
    EXPECT_EQ(ComponentLine("a", "b", "c", "d"), "a\tb\tc\td");
}

TEST(CategoryRating, OutOfRangeRatingsCountAsNotRated) {
    EXPECT_EQ(ClampRating(0), 0);
    EXPECT_EQ(ClampRating(3), 3);
    EXPECT_EQ(ClampRating(4), 0);
    // 0xFFFFFFFF is what -1 becomes as unsigned, and it counts as too large.
    EXPECT_EQ(ClampRating(0xFFFFFFFFu), 0);
}
