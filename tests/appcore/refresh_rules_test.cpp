/*
 * Pins down the arithmetic of the refresh timer with fixed numbers: preference to interval, time
 * of the next refresh, whether one is due, and the sliding timeline window. Gaps turns a run of
 * NextRefreshTime results into differences, so a whole schedule can be compared at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/refresh_rules.h"

TEST(RefreshRules, PreferenceToInterval) {
    // Values from 1 to 9 are raised to 10, while 0 and negative values give 0.
    struct Case { long pref; uint32_t interval; } cases[] = {
        {0, 0}, {1, 10}, {5, 10}, {9, 10}, {10, 10}, {300, 300}, {-5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefreshIntervalFromPreference(c.pref), c.interval) << c.pref;
}

namespace {
// The gaps between refreshes of a window that starts at t = 1000.
std::vector<uint32_t> Gaps(uint32_t interval, int refreshes) {
    std::vector<uint32_t> gaps;
    uint32_t now = 1000;
    for (uint32_t count = 1; count <= uint32_t(refreshes); ++count) {
        uint32_t next = NextRefreshTime(now, interval, count);
        // A refresh that never comes is noted as 0, since its difference to now would mean
        // nothing.
        gaps.push_back(next == kRefreshNever ? 0 : next - now);
        now = next;
    }
    return gaps;
}
}  // namespace

TEST(RefreshRules, WarmUpThenTheInterval) {
    // Four gaps of 60 come first, then the full 300; below, 119 and 120 lie on either side of
    // where this warm-up begins.
    EXPECT_EQ(Gaps(300, 7), (std::vector<uint32_t>{60, 60, 60, 60, 300, 300, 300}));
    EXPECT_EQ(Gaps(30, 3), (std::vector<uint32_t>{30, 30, 30}));
    EXPECT_EQ(Gaps(119, 2), (std::vector<uint32_t>{119, 119}));
    EXPECT_EQ(Gaps(120, 3), (std::vector<uint32_t>{60, 120, 120}));
    EXPECT_EQ(NextRefreshTime(1000, 0, 1), kRefreshNever);
}

TEST(RefreshRules, DueComparesUnsigned) {
    EXPECT_TRUE(RefreshDue(0, 5));
    EXPECT_TRUE(RefreshDue(5, 5));
    EXPECT_FALSE(RefreshDue(6, 5));
    EXPECT_FALSE(RefreshDue(kRefreshNever, 0x7FFFFFFF));
    EXPECT_TRUE(RefreshDue(0x80000000u, 0x80000001u));  // past 2038 in signed terms
}

TEST(RefreshRules, SlotRounding) {
    EXPECT_EQ(RoundUpToSlot(0), 0u);
    EXPECT_EQ(RoundUpToSlot(1), 900u);
    EXPECT_EQ(RoundUpToSlot(900), 900u);
    EXPECT_EQ(RoundUpToSlot(1600), 1800u);
}

TEST(RefreshRules, TimelineWindowSlides) {
    int32_t window = 1000, start = 0, end = 0;
    // The window moves to 1000 + 600 = 1600. Its start rounds up to 1800, and its end, 1600 +
    // 86400 = 88000, rounds up to 88200.
    SlideTimelineWindow(window, 600, start, end);
    EXPECT_EQ(window, 1600);
    EXPECT_EQ(start, 1800);
    EXPECT_EQ(end, int32_t(RoundUpToSlot(1600 + 86400)));
    EXPECT_EQ(end, 88200);
}
