// Sorting by a column: the rule per header, the keys taken out first, special rows last.
#include <gtest/gtest.h>

#include "app/reports/report_table.h"
#include "app/reports/report_texts.h"

namespace {
ReportTable Table(std::vector<std::string> headers, std::vector<std::pair<int32_t, std::vector<std::string>>> rows) {
    ReportTable t;
    for (const std::string& h : headers)
        t.AddColumn(0, h, h, false);
    for (auto& r : rows) {
        size_t i = t.AppendRow(r.first);
        t.rows[i].cells = r.second;
    }
    return t;
}
std::vector<std::string> Column(const ReportTable& t, size_t c) {
    std::vector<std::string> v;
    for (const TableRow& r : t.rows)
        v.push_back(r.Cell(c));
    return v;
}
}  // namespace

TEST(SortRule, PerHeader) {
    struct Case { int id; const char* row0; SortRule::Kind kind; bool descending; } cases[] = {
        {TXT_PREVIOUS_DAY, "12 KB", SortRule::Number, true}, {TXT_PREVIOUS_WEEK, "1:00", SortRule::Text, true},
        {TXT_COL_NAME, "", SortRule::Text, false}, {TXT_COL_URL, "", SortRule::Text, false},
        {TXT_COL_TIME, "", SortRule::Text, true}, {TXT_COL_VOLUME, "", SortRule::Number, true},
        {TXT_COL_SHARE, "", SortRule::Number, true}, {TXT_RATING_PRODUCTIVE, "", SortRule::Number, true},
        {0, "", SortRule::None, false}, {TXT_COL_HITS, "", SortRule::None, false},
    };
    for (const Case& c : cases) {
        SortRule r = PickSortRule(c.id, c.row0);
        EXPECT_EQ(r.kind, c.kind) << c.id;
        EXPECT_EQ(r.descending, c.descending) << c.id;
    }
    EXPECT_EQ(LeadingNumber("  -42 KB"), -42);
    EXPECT_EQ(LeadingNumber("99999999999999999999999 KB"), INT64_MAX) << "saturates instead of overflowing";
    EXPECT_EQ(LeadingNumber("KB"), 0);
}

TEST(SortTable, SpecialRowsStayLastInTheirOrder) {
    const std::string dots(126, '.');
    ReportTable t = Table({"Name", "Volume", "Hits"},
                          {{0, {"carol", "5 KB", "1"}}, {1, {"alice", "3000000000 KB", "3"}}, {-1, {dots, dots, dots}},
                           {2, {"Bob", "12 KB", "2"}}, {-1, {"Total", "", ""}}});
    ASSERT_EQ(SortTableByColumn(t, 1), 1);
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"alice", "Bob", "carol", dots, "Total"}));
    EXPECT_EQ(t.sortColumn, 1);
    EXPECT_EQ(t.descending, 1);
    SortTableByColumn(t, 0);
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"Bob", "alice", "carol", dots, "Total"})) << "upper case first";
    EXPECT_EQ(t.rows[0].itemData, 2) << "rows keep their item data";

    ReportTable before = t;
    SortTableByColumn(t, 2);  // "Hits" cannot be sorted by
    EXPECT_EQ(Column(t, 0), Column(before, 0));
    EXPECT_EQ(t.sortColumn, 2);
}

TEST(SortTable, TimeSortsAsTextAndAllSpecialRowsKeepOrder) {
    ReportTable t = Table({"Time"}, {{0, {"10:00"}}, {1, {"9:05"}}, {2, {"11:30"}}});
    SortTableByColumn(t, 0);
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"9:05", "11:30", "10:00"}));

    ReportTable log = Table({"Name"}, {{-1, {"b"}}, {-1, {""}}, {-1, {"a"}}, {-1, {"c"}}});
    SortTableByColumn(log, 0);
    EXPECT_EQ(Column(log, 0), (std::vector<std::string>{"b", "", "a", "c"}));

    ReportTable empty = Table({"Name"}, {});
    EXPECT_EQ(SortTableByColumn(empty, 0), 0);
}
