/*
 * Checks the frame's rules as plain functions, with no window or running console: literal inputs
 * go in and the returned values are compared. The help topic cases run in two directions, first
 * looking up chosen contexts and then walking the whole table for its own consistency. The uptime
 * and menu cases use values at the edges of their rules.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/frame_rules.h"

TEST(FrameRules, HelpTopics) {
    struct Case {
        uint32_t context;
        bool found;
        uint32_t topic;
    } cases[] = {
        {HelpContextId(kHelpKindCommand, 32775), true, 38},
        {HelpContextId(kHelpKindCommand, 32776), true, 7},
        {HelpContextId(kHelpKindCommand, 32799), true, 75},
        {HelpContextId(kHelpKindCommand, 32817), true, 14},
        {HelpContextId(kHelpKindCommand, 32818), true, 15},
        {HelpContextId(kHelpKindResource, 128), true, 7},
        {HelpContextId(kHelpKindResource, 186), true, 10},
        {0x3040A, true, 80},
        {HelpContextId(kHelpKindCommand, 12345), false, 0},
        {HelpContextId(kHelpKindPrompt, 32775), false, 0},  // kind and id must both match
    };
    for (const Case& c : cases) {
        uint32_t topic = 0;
        EXPECT_EQ(FindHelpTopic(c.context, topic), c.found) << std::hex << c.context;
        // The topic is compared only on a hit, so a miss may leave any value in it.
        if (c.found) {
            EXPECT_EQ(topic, c.topic);
        }
    }
    // A kind and id pair may occur once; the same id under another kind is a different key.
    std::set<std::pair<uint32_t, uint32_t>> keys;
    for (const HelpTopicRow& row : HelpTopicTable()) {
        EXPECT_TRUE(keys.insert({row.kind, row.id}).second) << row.id;
        EXPECT_GE(row.kind, 1u);
        EXPECT_LE(row.kind, 3u);
    }
}

TEST(FrameRules, Uptime) {
    UptimeParts p = SplitUptime(86400 + 3600 + 60 + 1);
    EXPECT_EQ(p.days, 1u);
    EXPECT_EQ(p.hours, 1u);
    EXPECT_EQ(p.minutes, 1u);
    p = SplitUptime(59);
    EXPECT_EQ(p.days + p.hours + p.minutes, 0u);
    // One second short of three days, 259199 s, gives 2 days, 23 hours and 59 minutes; the last 59
    // seconds are dropped.
    p = SplitUptime(3 * 86400 - 1);
    EXPECT_EQ(p.days, 2u);
    EXPECT_EQ(p.hours, 23u);
    EXPECT_EQ(p.minutes, 59u);
}

TEST(FrameRules, ReportsMenuPruning) {
    std::vector<std::string> menu = {"&Users", "&Sites", "", "&Timeline", "Users Timeline",
                                     "", "Client Tree", "Bandwidth", "Performance", "SMTP (Email)"};
    // Positions come back highest first, so deleting in that order doesn't shift those still to
    // go. Separator 5 goes with the group below it.
    EXPECT_EQ(ReportsMenuItemsToDelete(menu, true, false), (std::vector<int>{9, 8, 7, 6, 5}));
    EXPECT_TRUE(ReportsMenuItemsToDelete(menu, true, true).empty());
    EXPECT_EQ(ReportsMenuItemsToDelete(menu, false, true), (std::vector<int>{5, 4, 3}));
    std::vector<std::string> plain = {"&Users", "&Sites"};
    EXPECT_TRUE(ReportsMenuItemsToDelete(plain, true, false).empty());
    EXPECT_EQ(PlainMenuText("&Refresh\tF5"), "Refresh");
    EXPECT_EQ(PlainMenuText("A&&B"), "A&B");
}
