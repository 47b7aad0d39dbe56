// Report schedule rules without windows: file names, day texts, new schedules by command and the
// request shapes after editing.
#include <gtest/gtest.h>

#include "dialogs/prefs/schedule_rules.h"

TEST(ScheduleRules, FileNamesAndDayTexts) {
    EXPECT_EQ(ScheduleFileName(kCmdIpTable), "c:\\IPTable.txt");
    EXPECT_EQ(ScheduleFileName(kCmdTopSites), "c:\\TopSite.txt");
    EXPECT_EQ(ScheduleFileName(kCmdBlockedSites), "c:\\BlockSte.txt");
    // A command without a report of its own, such as 12345, still gets a usable name, the general
    // c:\Report.txt.
    EXPECT_EQ(ScheduleFileName(12345), "c:\\Report.txt");
    const char* expected[] = {"1st", "2nd", "3rd", "4th", "11th", "21th", "22th", "23th", "31th"};
    int days[] = {1, 2, 3, 4, 11, 21, 22, 23, 31};
    for (size_t i = 0; i < std::size(days); ++i) EXPECT_EQ(DayOfMonthText(days[i]), expected[i]);
    // Index 3 for Wednesday means the names count from Sunday at 0, the same numbering as tm_wday.
    EXPECT_STREQ(kWeekdayNames[3], "Wednesday");
}

TEST(ScheduleRules, NewSchedulesByCommand) {
    struct Case {
        uint32_t command;
        uint32_t flagsA, flagsB, kind, subMode, scheme;
    } cases[] = {
        {kCmdTopTalker, 0x4, 0xD0000, 2, 3, 5},        {kCmdTopSites, 0x6, 0x50000, 2, 3, 5},
        {kCmdSummaryByDay, 0x4, 0xD0000, 4, 3, 1},     {kCmdDailyOverviewUsers, 0x4, 0xD0000, 4, 3, 5},
        {kCmdDailyOverviewSites, 0x6, 0xD0000, 4, 3, 5}, {kCmdIpTable, 0, 0x10000, 3, 1, 1},
        {kCmdBlockedUsers, 0x6, 0x40000, 8, 1, 1},     {kCmdBlockedSites, 0x4, 0x40000, 8, 1, 1},
    };
    for (const Case& c : cases) {
        // A fresh zeroed record per row, so no value set for the previous command can make this
        // one pass.
        ScheduleRecord s{};
        ASSERT_TRUE(MakeNewSchedule(s, c.command, "A title that is much longer than thirty-one", 1700000000));
        EXPECT_EQ(s.id, 0u);
        EXPECT_EQ(s.commandId, c.command);
        EXPECT_EQ(s.enabled, 1u);
        // 31 characters are left of the longer title: a full field still keeps its last byte for
        // the terminator.
        EXPECT_EQ(FieldText(s.title, sizeof s.title), "A title that is much longer tha");
        EXPECT_EQ(s.rhythm, kRhythmDaily);
        EXPECT_EQ(s.time, 1020u) << "17:00";
        EXPECT_EQ(s.delivery, kDeliverEmail);
        EXPECT_EQ(s.target[0], '\0');
        const ReportRequest& r = s.request;
        EXPECT_EQ(r.commandId, c.command);
        // Times up to zero are relative: -86400 seconds to 0 is the last 24 hours, so the range
        // moves along with each run instead of staying at the day the schedule was made.
        EXPECT_EQ(r.start, -86400);
        EXPECT_EQ(r.end, 0);
        EXPECT_EQ(r.comparisonDate, 1700000000);
        // EXPECT_EQ takes its arguments by reference, and a reference must not be bound to a
        // misaligned double, hence the local copy.
        double cost = r.costPerHour;  // the packed record: compared by value
        EXPECT_EQ(cost, 0.0);
        EXPECT_EQ(r.filterDimension, 1u);
        EXPECT_EQ(r.arrangement, -1);
        EXPECT_EQ(r.idCount, 0u);
        EXPECT_EQ(r.flagsA, c.flagsA) << c.command;
        EXPECT_EQ(r.flagsB, c.flagsB) << c.command;
        EXPECT_EQ(r.reportKind, c.kind) << c.command;
        EXPECT_EQ(r.subMode, c.subMode) << c.command;
        EXPECT_EQ(r.colorScheme, c.scheme) << c.command;
    }
    ScheduleRecord unknown{};
    // The defaults are filled in before the command is looked up, so false does not mean an
    // untouched record; only the part that depends on the command, such as reportKind, is left
    // out.
    EXPECT_FALSE(MakeNewSchedule(unknown, 40000, "x", 0));
    EXPECT_EQ(unknown.rhythm, kRhythmDaily) << "an unknown command keeps the defaults";
    EXPECT_EQ(unknown.request.reportKind, 0u);
}

TEST(ScheduleRules, BlockedListsRunOverADuration) {
    ReportRequest r;
    r.start = 1700000000 - 604800;
    r.end = 1700000000;
    // An absolute range becomes a duration: 1699395200 to 1700000000 turns into start - end =
    // -604800, seven days, with the end at 0.
    MakeBlockedListRange(r);
    EXPECT_EQ(r.start, -604800);
    EXPECT_EQ(r.end, 0);
    EXPECT_EQ(r.filterValue, 4u);
    // Converting again must change nothing, as a request can be edited more than once: -604800 - 0
    // is still -604800.
    MakeBlockedListRange(r);
    EXPECT_EQ(r.start, -604800) << "a duration stays a duration";
}

TEST(ScheduleRules, RequestsNormalisedAfterEditing) {
    struct Case {
        uint32_t command;
        uint32_t flagsA, flagsB, kind, subMode, scheme;
    } cases[] = {
        {kCmdTopTalker, 0x4 | 0x10, 0x123 | RQB_ALL_DATA, 2, 7, 9},
        {kCmdTopSites, 0x6 | 0x10, 0x123 | RQB_ALL_DATA, 2, 7, 9},
        {kCmdIpTable, 0x10, 0x10000 | RQB_ALL_DATA, 3, 1, 1},
        {kCmdSummaryByDay, 0x4 | 0x10, 0x123 | RQB_ALL_DATA, 4, 7, 1},
        {kCmdActivityOverview, 0x4 | 0x10, 0x123 | RQB_ALL_DATA, 9, 7, 5},
        {kCmdDailyOverviewUsers, 0x4 | 0x10, 0x123 | RQB_ALL_DATA, 4, 7, 5},
        {kCmdDailyOverviewSites, 0x6 | 0x10, 0x123 | RQB_ALL_DATA, 4, 7, 5},
        {kCmdUserOverview, 0x10, 0x123 | RQB_ALL_DATA | RQB_BY_RATING, 2, 2, 5},
        {kCmdUserDetail, 0x10, 0x123 | RQB_ALL_DATA, 11, 7, 9},
    };
    for (const Case& c : cases) {
        ReportRequest r;
        // These start values show what is kept: a row that expects 0x10, 0x123, 7 or 9 again says
        // that the command leaves that part alone. The IP table is the strictest row, where 0x123
        // goes and only the all-data bit survives beside 0x10000.
        r.flagsA = 0x10;
        r.flagsB = 0x123 | RQB_ALL_DATA;
        r.reportKind = 11;
        r.subMode = 7;
        r.colorScheme = 9;
        NormaliseScheduleRequest(c.command, r);
        EXPECT_EQ(r.flagsA, c.flagsA) << c.command;
        EXPECT_EQ(r.flagsB, c.flagsB) << c.command;
        EXPECT_EQ(r.reportKind, c.kind) << c.command;
        EXPECT_EQ(r.subMode, c.subMode) << c.command;
        EXPECT_EQ(r.colorScheme, c.scheme) << c.command;
    }
    ReportRequest plain;
    // 0x40000 must be replaced, not merged: keeping it would give 0x50000.
    plain.flagsB = 0x40000;
    NormaliseScheduleRequest(kCmdIpTable, plain);
    EXPECT_EQ(plain.flagsB, 0x10000u) << "without all data the IP table has only its own bit";
}

TEST(ScheduleRules, FieldsAreCutAndTerminated) {
    char field[8];
    // Eight bytes hold seven characters and the terminator, so "0123456789" ends after the 6.
    CopyField(field, sizeof field, "0123456789");
    EXPECT_EQ(FieldText(field, sizeof field), "0123456");
    // A shorter text over a longer one: nothing of the old "23456" may show behind "ab".
    CopyField(field, sizeof field, "ab");
    EXPECT_EQ(FieldText(field, sizeof field), "ab");
    EXPECT_EQ(field[7], '\0');
}
