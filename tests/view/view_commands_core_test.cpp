// The report view's commands on requests: display switch, menu states, follow-up reports, the
// rating-cell period and the links handed to the shell.
#include <gtest/gtest.h>

#include "app/reports/view_commands_core.h"

namespace {
// Covers exactly one day (1086400 - 1000000 = 86400 seconds) and fills the filter, scheme,
// interval and ids with values other than zero, so a test can tell what a command keeps from what
// it resets.
ReportRequest Source() {
    ReportRequest r;
    r.commandId = 32817;
    r.start = 1000000;
    r.end = 1086400;
    r.refreshInterval = 300;
    r.flagsA = RQA_VOLUME | RQA_GROUPS;
    r.flagsB = 0xD0000;
    r.filterDimension = 4;
    r.filterValue = 7;
    r.reportKind = 1;
    r.colorScheme = 3;
    uint32_t ids[2] = {0x7FFF0001, 0x7FFF0002};
    r.SetIds(ids, 2);
    return r;
}
}  // namespace

TEST(ViewCommandsCore, NodeKinds) {
    // A negative number is a site, a high word of 0x7FFF makes a group, and 0x7FFE0001 just below
    // that range is still a user, as is 0.
    EXPECT_EQ(KindOfNode(5), NodeKind::User);
    EXPECT_EQ(KindOfNode(0), NodeKind::User);
    EXPECT_EQ(KindOfNode(-3), NodeKind::Site);
    EXPECT_EQ(KindOfNode(0x7FFF0001), NodeKind::Group);
    EXPECT_EQ(KindOfNode(0x7FFE0001), NodeKind::User);
}

TEST(ViewCommandsCore, DisplaySwitchRewritesTheDocumentRequest) {
    // A row gives the expected report id, scheme and kind, the bits that must be set and clear in
    // flagsA, the filter dimension and whether a second request remains.
    struct Case {
        uint32_t command, report, scheme, kind, flagsASet, flagsAClear, dim;
        int hasSecond;
    } cases[] = {
        {32866, 32817, 3, 1, 0, RQA_BY_SITES | RQA_CLIENT_TREE, 1, 0},
        {32867, 32818, 3, 1, RQA_BY_SITES, RQA_CLIENT_TREE, 1, 0},
        {32868, 32848, 5, 9, 0, RQA_BY_SITES | RQA_CLIENT_TREE, 1, 0},
        {32910, 32914, 12, 12, RQA_CLIENT_TREE, RQA_BY_SITES, 1, 0},
        {32911, 32915, 13, 1, 0x10000021, RQA_BY_SITES, 3, 1},
        {32912, 32916, 11, 10, RQA_CLIENT_TREE, 0, 3, 0},
    };
    for (const Case& c : cases) {
        ReportRequest r = Source(), second;
        // Both layout bits start set, so the clear mask shows what a command removes. For 32911
        // the sites bit is taken out first, and its row shows that the command leaves it out.
        r.flagsA |= RQA_BY_SITES | RQA_CLIENT_TREE;
        if (c.command == 32911) r.flagsA &= ~RQA_BY_SITES;
        // Starts at 1, so the rows expecting 0 show that a second request left from the previous
        // report is dropped.
        int hasSecond = 1;
        ASSERT_TRUE(ApplyDisplayCommand(c.command, r, second, hasSecond)) << c.command;
        EXPECT_EQ(r.commandId, c.report) << c.command;
        EXPECT_EQ(r.colorScheme, c.scheme) << c.command;
        EXPECT_EQ(r.reportKind, c.kind) << c.command;
        EXPECT_EQ(r.flagsA & c.flagsASet, c.flagsASet) << c.command;
        EXPECT_EQ(r.flagsA & c.flagsAClear, 0u) << c.command;
        // The companions of Bandwidth and Performance take the main destination off again.
        EXPECT_EQ((r.flagsB & RQB_MAIN_DESTINATION) != 0, c.dim == 1) << c.command;
        EXPECT_EQ(r.filterDimension, c.dim) << "a site-category filter becomes none";
        // Dimension 3 comes with the value 0xFFFFFFFF and dimension 1 with 0; the source's 7
        // survives in neither.
        EXPECT_EQ(r.filterValue, c.dim == 3 ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(hasSecond, c.hasSecond) << c.command;
    }
    // A scheme other than 2, 3 or 5 becomes 5 for Users and Sites; a rating filter stays.
    ReportRequest r = Source(), second;
    r.colorScheme = 1;
    r.filterDimension = 5;
    r.filterValue = 2;
    int hasSecond = 0;
    ASSERT_TRUE(ApplyDisplayCommand(32866, r, second, hasSecond));
    EXPECT_EQ(r.colorScheme, 5u);
    EXPECT_EQ(r.filterDimension, 5u);
    EXPECT_EQ(r.filterValue, 2u);
    // 32869 is refused here and belongs to ApplyViewCommand, which in turn refuses 32866.
    EXPECT_FALSE(ApplyDisplayCommand(32869, r, second, hasSecond));
}

TEST(ViewCommandsCore, ViewCommandsAndTheirMenuStates) {
    // One request runs through the commands in turn, so the order matters: 32825 must clear the
    // volume bit before 32824 can be seen to set it.
    ReportRequest r = Source();
    ASSERT_TRUE(ApplyViewCommand(32869, r));
    EXPECT_EQ(r.colorScheme, 2u);
    ASSERT_TRUE(ApplyViewCommand(32825, r));
    EXPECT_FALSE(r.flagsA & RQA_VOLUME);
    ASSERT_TRUE(ApplyViewCommand(32824, r));
    EXPECT_TRUE(r.flagsA & RQA_VOLUME);
    ASSERT_TRUE(ApplyViewCommand(32822, r));
    EXPECT_EQ(r.arrangement, 3);
    EXPECT_FALSE(ApplyViewCommand(32866, r));

    // Enabled and marked are separate answers. Kind 9 disables 32871 though scheme 5 still marks
    // it, while 32822 with arrangement 3 is neither enabled nor marked until the filter dimension
    // is 5.
    struct Case {
        uint32_t command, kind, scheme, dim;
        int32_t arrangement;
        bool volume, enabled, radio;
    } cases[] = {
        {32869, 1, 2, 1, -1, true, true, true},   {32870, 1, 2, 1, -1, true, true, false},
        {32871, 9, 5, 1, -1, true, false, true},  {32825, 9, 5, 1, -1, true, true, false},
        {32824, 9, 5, 1, -1, true, true, true},   {32825, 1, 5, 1, -1, false, true, true},
        {32820, 1, 5, 1, -1, true, true, true},   {32822, 1, 5, 1, 3, true, false, false},
        {32822, 1, 5, 5, 3, true, true, true},    {32821, 1, 5, 5, 3, true, true, false},
        {32821, 1, 5, 5, 2, true, true, true},
    };
    for (const Case& c : cases) {
        ReportRequest v;
        v.reportKind = c.kind;
        v.colorScheme = c.scheme;
        v.filterDimension = c.dim;
        v.arrangement = c.arrangement;
        v.flagsA = c.volume ? RQA_VOLUME : 0;
        ViewCommandState s;
        ASSERT_TRUE(GetViewCommandState(c.command, v, s));
        EXPECT_EQ(s.enabled, c.enabled) << c.command;
        EXPECT_EQ(s.radio, c.radio) << c.command;
    }
}

TEST(ViewCommandsCore, FollowUpReports) {
    const ReportRequest source = Source();
    // Reused for every build, so a field left over from the previous report would show: idCount
    // must go from 0 to 2 for the site and back to 0 for a user's detail.
    ReportRequest r;
    // Timeline of a user: the day before the report's end, ids dropped.
    ASSERT_TRUE(BuildFollowUpRequest(32873, 5, source, 3, 2000000, r));
    EXPECT_EQ(r.commandId, 32862u);
    EXPECT_EQ(r.reportKind, 6u);
    EXPECT_EQ(r.colorScheme, 5u);
    // The report's own end wins over the passed time 2000000: 1086400 - 86400 = 1000000.
    EXPECT_EQ(r.end, source.end);
    EXPECT_EQ(r.start, source.end - 86400);
    EXPECT_EQ(r.idCount, 0u);
    EXPECT_EQ(r.flagsA & (RQA_BY_SITES | RQA_USAGE | RQA_GROUPS), RQA_BY_SITES | RQA_USAGE | RQA_GROUPS);
    EXPECT_TRUE(r.flagsB & RQB_EXCLUDE_INTRANET);
    EXPECT_EQ(r.selectedNode, 5u);
    EXPECT_EQ(r.refreshInterval, 0u);
    // A report without an end: the 24 hours before now.
    ReportRequest open = source;
    open.end = 0;
    ASSERT_TRUE(BuildFollowUpRequest(32879, -3, open, 3, 2000000, r));
    EXPECT_EQ(r.commandId, 32863u);
    EXPECT_EQ(r.end, 2000000);
    // Here the passed time is the end, giving 2000000 - 86400 = 1913600 as the start.
    EXPECT_EQ(r.start, 2000000 - 86400);
    EXPECT_EQ(r.idCount, 2u) << "a site keeps the ids";
    EXPECT_FALSE(r.flagsA & RQA_BY_SITES);
    // A group's timeline clears the groups bit.
    ASSERT_TRUE(BuildFollowUpRequest(32876, 0x7FFF0001, source, 3, 0, r));
    // The source carries this bit and a user's timeline has it too, so the builder must clear it
    // for a group.
    EXPECT_FALSE(r.flagsA & RQA_GROUPS);

    // Detail keeps the period; kind 2 stays 2, scheme 3 is kept.
    ReportRequest table = source;
    table.reportKind = 2;
    ASSERT_TRUE(BuildFollowUpRequest(32874, 7, table, 3, 0, r));
    EXPECT_EQ(r.commandId, 32828u);
    EXPECT_EQ(r.start, source.start);
    EXPECT_EQ(r.end, source.end);
    EXPECT_EQ(r.reportKind, 2u);
    EXPECT_EQ(r.subMode, 3u);
    EXPECT_EQ(r.colorScheme, 3u);
    EXPECT_EQ(r.idCount, 0u);
    ReportRequest other = source;
    // Neither value is kept for a detail: scheme 6 becomes 5 and kind 9 becomes 1, unlike the 3
    // and 2 above.
    other.colorScheme = 6;
    other.reportKind = 9;
    ASSERT_TRUE(BuildFollowUpRequest(32877, -3, other, 3, 0, r));
    EXPECT_EQ(r.commandId, 32829u);
    EXPECT_EQ(r.reportKind, 1u);
    EXPECT_EQ(r.colorScheme, 5u);

    // Access logs.
    struct Log {
        // Two commands share each report id and differ in the detail value, 1 or 0, which travels
        // in comparisonPeriod. subMode3 is the mode expected when the fourth argument is 3; with 2
        // the mode must be 0.
        uint32_t command, report, subMode3, detail;
        bool keepsIds;
    } logs[] = {
        {32889, 32887, 2, 1, false}, {32899, 32887, 2, 0, false}, {32891, 32890, 5, 1, true}, {32900, 32890, 5, 0, true},
    };
    for (const Log& l : logs) {
        for (int db : {3, 2}) {
            ASSERT_TRUE(BuildFollowUpRequest(l.command, 9, source, db, 0, r));
            EXPECT_EQ(r.commandId, l.report);
            EXPECT_EQ(r.subMode, db == 3 ? l.subMode3 : 0u) << l.command;
            EXPECT_EQ(r.comparisonPeriod, l.detail);
            EXPECT_EQ(r.flagsB, 0x10000u);
            EXPECT_EQ(r.colorScheme, 1u);
            EXPECT_EQ(r.reportKind, 7u);
            EXPECT_EQ(r.idCount, l.keepsIds ? 2u : 0u) << l.command;
        }
    }
    EXPECT_FALSE(BuildFollowUpRequest(32875, 5, source, 3, 0, r)) << "properties open no report";
}

TEST(ViewCommandsCore, RatingCellCoversItsDayOrHour) {
    ReportRequest r = Source();
    // The command id sets the length of the cell: 3600 seconds for 32856 and 86400 for 32855. A
    // rating of 0 is a filter value too and replaces the 3 set before.
    ApplyRatingCell(32856, 3, 1003600, r);
    EXPECT_EQ(r.filterDimension, 5u);
    EXPECT_EQ(r.filterValue, 3u);
    EXPECT_EQ(r.start, 1003600);
    EXPECT_EQ(r.end, 1003600 + 3600);
    ApplyRatingCell(32855, 0, 1000000, r);
    EXPECT_EQ(r.filterValue, 0u);
    EXPECT_EQ(r.end, 1000000 + 86400);
}

TEST(ViewCommandsCore, OnlyPlainWebLinksReachTheShell) {
    // The rows accept four schemes, in upper or lower case. An empty host, a missing scheme, a
    // blank, a quote or a byte beyond ASCII makes SafeUrlToOpen return an empty string, which is
    // how it refuses.
    struct Case {
        const char* text;
        bool opened;
    } cases[] = {
        {"http://www.example.test/index.html?a=1&b=2", true},
        {"HTTPS://example.test/", true},
        {"ftp://files.example.test/pub", true},
        {"news://news.example.test", true},
        {"mailto://a@example.test", false},
        {"file:///C:/Windows/system32/cmd.exe", false},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"http://example.test/a b", false},
        {"http://example.test/\"x", false},
        {"http://", false},
        {"www.example.test", false},
        {"http://example.test/\xC3\xA9", false},
    };
    for (const Case& c : cases) EXPECT_EQ(!SafeUrlToOpen(c.text).empty(), c.opened) << c.text;
}
