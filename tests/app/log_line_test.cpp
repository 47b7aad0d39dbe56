/*
 * Checks the time stamp and the complete line of the log, where only the year, minutes and seconds
 * are padded to two digits.
 */
#include "app/log_line.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatLogStamp, CLocaleDateAndTime) {
    struct Case {
        LogTime time;
        const char* stamp;
    } cases[] = {
        {{2005, 1, 2, 3, 4, 5}, "1/2/05 3:04:05"},
        {{1999, 12, 31, 23, 59, 59}, "12/31/99 23:59:59"},
        {{2000, 7, 9, 0, 0, 0}, "7/9/00 0:00:00"},
        {{2024, 10, 18, 12, 30, 7}, "10/18/24 12:30:07"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatLogStamp(c.time), c.stamp);
}

TEST(FormatLogLine, StampTextAndCrLf) {
    LogTime t{2024, 3, 5, 9, 8, 7};
    EXPECT_EQ(FormatLogLine(t, "DVG started"), "3/5/24 9:08:07: DVG started\r\n");
    EXPECT_EQ(FormatLogLine(t, ""), "3/5/24 9:08:07: \r\n");
    // An event stays one line.
    EXPECT_EQ(FormatLogLine(t, "two\r\nlines\n"), "3/5/24 9:08:07: two  lines \r\n");
}

}  // namespace
