/*
 * Pins down how volumes, durations, milliseconds and dates are turned into text. The rows sit on
 * both sides of each rounding step and at the ends of the integer ranges, where adding half a unit
 * first would wrap. The two duration functions share one table, so they must agree wherever both
 * apply.
 */
#include "app/format.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct VolumeCase {
    uint64_t bytes;
    const char* text;
};

// Halves round up: 1535 is 1 KB and 511 bytes and stays at 1, while 1536 is 1 KB and 512 bytes and
// becomes 2.
TEST(FormatVolumeKB, RoundsToTheNearestKB) {
    const VolumeCase cases[] = {
        {0, "0 KB"},
        {511, "0 KB"},
        {512, "1 KB"},
        {1535, "1 KB"},
        {1536, "2 KB"},
        {1ull << 32, "4194304 KB"},
        // (bytes + 512) >> 10 would wrap here and show 0 KB.
        {UINT64_MAX, "18014398509481984 KB"},
        {UINT64_MAX - 511, "18014398509481984 KB"},
        {UINT64_MAX - 512, "18014398509481983 KB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatVolumeKB(c.bytes), c.text) << c.bytes;
}

struct DurationCase {
    uint64_t seconds;
    const char* text;
};

// 3569 s plus 30 is 3599, still 59 minutes; 3570 plus 30 is 3600, so the minutes carry into the
// hour. Hours are not folded into days.
TEST(FormatDuration, HoursAndMinutesToTheNearestMinute) {
    const DurationCase cases[] = {
        {0, "0:00"},     {29, "0:00"},       {30, "0:01"},    {89, "0:01"},
        {90, "0:02"},    {3569, "0:59"},     {3570, "1:00"},  {36000, "10:00"},
        {86399, "24:00"}, {360000, "100:00"},
        // (s + 30) in 32 bits would wrap for the largest values.
        {UINT32_MAX, "1193046:28"},
    };
    for (const auto& c : cases) {
        // Keeps the cast from cutting down a row beyond 32 bits, should one be added.
        if (c.seconds <= UINT32_MAX) {
            EXPECT_EQ(FormatDuration(static_cast<uint32_t>(c.seconds)), c.text) << c.seconds;
        }
        EXPECT_EQ(FormatDuration64(c.seconds), c.text) << c.seconds;
    }
}

TEST(FormatDuration64, BeyondThirtyTwoBits) {
    EXPECT_EQ(FormatDuration64(uint64_t(UINT32_MAX) + 1), "1193046:28");
    EXPECT_EQ(FormatDuration64(1000000000000ull), "277777777:47");
    // The largest value is 15 seconds past a whole minute, so it rounds down and the minutes come
    // out as 00.
    EXPECT_EQ(FormatDuration64(UINT64_MAX), "5124095576030431:00");
}

TEST(FormatMilliseconds, Plain) {
    EXPECT_EQ(FormatMilliseconds(0), "0 ms");
    EXPECT_EQ(FormatMilliseconds(250), "250 ms");
    EXPECT_EQ(FormatMilliseconds(UINT32_MAX), "4294967295 ms");
}

TEST(FormatShortDate, MonthDayYearWithoutLeadingZeros) {
    // Noon UTC, so that every time zone within eleven hours gives the same date.
    EXPECT_EQ(FormatShortDate(1709640000), "3/5/2024");   // 2024-03-05 12:00 UTC
    EXPECT_EQ(FormatShortDate(1734523200), "12/18/2024");  // 2024-12-18 12:00 UTC
    EXPECT_EQ(FormatShortDate(946728000), "1/1/2000");     // 2000-01-01 12:00 UTC
}

TEST(FormatShortDate, TimeThatCannotBeConvertedGivesEmpty) {
    EXPECT_EQ(FormatShortDate(INT64_MAX), "");
}

}  // namespace
