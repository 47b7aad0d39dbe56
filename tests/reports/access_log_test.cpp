// The access log: the six orders, Detail with subtotals, Summary lines.
#include <gtest/gtest.h>

#include "app/format.h"
#include "app/reports/access_log.h"
#include "app/reports/table_builders.h"
#include "client/report_event_data.h"
#include "tests/reports/report_fixture.h"

namespace {

// Supplies the table builder with fixed data: category 4 is Travel, 9 is News, and any other id
// gives an empty name and false. `prepared` counts the calls, and `version` can be changed by a
// test before it builds.
class Sources : public TableSources {
public:
    int version = 3;
    int prepared = 0;
    void PrepareCategories() override { ++prepared; }
    bool CategoryName(int id, std::string& name) override {
        name = id == 4 ? "Travel" : id == 9 ? "News" : "";
        return !name.empty();
    }
    int DatabaseVersion() override { return version; }
};

// alice: two accesses to example.test, one to news.test; bob: one to news.test.
std::string Lines() {
    // The numbers are hexadecimal: time, user, site, volume and duration, then the URL. User 5 is
    // alice and 7 is bob; FFFFFFFD is site -3, example.test, and FFFFFFFC is -4, news.test. A
    // volume of 400 is 1024 and shows as "1 KB"; a duration of 3C is 60 and shows as "0:01". The
    // blank line closes the list.
    return "F4240,5,FFFFFFFD,400,3C,http://example.test/a\n"
           "F4241,5,FFFFFFFD,400,3C,http://example.test/b\n"
           "F4242,5,FFFFFFFC,800,78,http://news.test/\n"
           "F4243,7,FFFFFFFC,C00,B4,http://news.test/x\n"
           "\n";
}

std::vector<std::string> Row(const ReportTable& t, size_t i) { return t.rows.at(i).cells; }

struct Built {
    ReportTable table;
    Sources sources;
};

// Builds the table from the given lines, with `order` going into subMode and `detail` into
// comparisonPeriod, where 0 asks for the summary. The result goes out through `b` because
// ASSERT_TRUE needs a void function. A failure there leaves only this helper, and the calling test
// goes on with an unfilled table.
void Build(Built& b, uint32_t order, uint32_t detail, const std::string& lines = Lines()) {
    ReportRequest r = MakeRequest(7);
    r.subMode = order;
    r.comparisonPeriod = detail;
    auto data = MakeResult(r, lines);
    ASSERT_TRUE(data && data->IsComplete());
    FillAccessLog(b.table, static_cast<UrlReportData&>(*data), r, b.sources);
}

const std::string kDots(126, '.');

}  // namespace

TEST(AccessLog, LayoutsOfEveryOrder) {
    // Version 2 cuts order 4 down to three columns, and order 6, one past the last, gets none.
    // Orders 0 and 1 have the same headers whichever detail setting they are given.
    struct Case { uint32_t order; bool detail; int version; std::vector<std::string> headers; } cases[] = {
        {0, true, 3, {"Name", "Time", "URL", "Volume", "Duration"}},
        {1, false, 3, {"Name", "Time", "URL", "Volume", "Duration"}},
        {2, true, 3, {"Name", "Category", "Site", "Time", "URL", "Volume", "Duration"}},
        {3, false, 3, {"Name", "Site", "Category", "First Access", "Last Access", "Hits", "Volume"}},
        {4, true, 3, {"Site", "Category", "Name", "Time", "URL", "Volume", "Duration"}},
        {5, false, 3, {"Category", "Site", "Name", "First Access", "Last Access", "Hits", "Volume"}},
        {4, true, 2, {"Name", "Time", "URL"}},
        {6, true, 3, {}},
    };
    for (const Case& c : cases) {
        Built b;
        b.sources.version = c.version;
        Build(b, c.order, c.detail);
        std::vector<std::string> headers;
        for (const TableColumn& col : b.table.columns)
            headers.push_back(col.header);
        EXPECT_EQ(headers, c.headers) << "order " << c.order;
        // Four lines, one per access, are required for orders 0 and 1, for the older version and
        // for the unknown order. In the grouped orders subtotals add lines and summaries merge
        // them, so their number is not fixed here.
        EXPECT_EQ(b.table.rows.size(), c.order < 2 || c.version != 3 || c.order > 5 ? 4u : b.table.rows.size());
        for (const TableRow& row : b.table.rows)
            EXPECT_EQ(row.itemData, kSpecialRow);
    }
}

TEST(AccessLog, PlainListingFillsEveryColumn) {
    Built b;
    Build(b, 1, 0);
    ASSERT_EQ(b.table.rows.size(), 4u);
    EXPECT_EQ(Row(b.table, 0), (std::vector<std::string>{"alice", FormatDateTime(0xF4240), "http://example.test/a", "1 KB", "0:01"}));
    EXPECT_EQ(Row(b.table, 3)[0], "bob");
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(b.table.rows[i].itemData, kSpecialRow);
        // A plain listing has no subtotals, so the table line and the row in the result have the
        // same index.
        EXPECT_EQ(b.table.rows[i].logRow, int32_t(i));
    }
}

TEST(AccessLog, DetailByUserAndSiteWithSubtotals) {
    // Levels Site and Name: the category is no level and shows on every access.
    Built b;
    // A subtotal takes two lines, dots and then sums, and the site's comes before the user's. For
    // alice, 1 KB + 1 KB gives 2 KB for example.test, and 2 KB more from news.test gives 4 KB for
    // her. The end of the data closes bob's site and user too. That makes 4 accesses, 3 x 2 site
    // lines and 2 x 2 user lines: 14 rows. A level's name is written only when it changes.
    Build(b, 3, 1);
    const std::vector<std::vector<std::string>> expected = {
        {"alice", "example.test", "Travel", FormatDateTime(0xF4240), "http://example.test/a", "1 KB", "0:01"},
        {"", "", "Travel", FormatDateTime(0xF4241), "http://example.test/b", "1 KB", "0:01"},  // not a level
        {"", "", kDots, kDots, kDots, kDots, kDots},  // site subtotal
        {"", "", "", "", "", "2 KB", "0:02"},
        {"", "news.test", "News", FormatDateTime(0xF4242), "http://news.test/", "2 KB", "0:02"},
        {"", "", kDots, kDots, kDots, kDots, kDots},
        {"", "", "", "", "", "2 KB", "0:02"},
        {"", kDots, kDots, kDots, kDots, kDots, kDots},  // user subtotal
        {"", "", "", "", "", "4 KB", "0:04"},
        {"bob", "news.test", "News", FormatDateTime(0xF4243), "http://news.test/x", "3 KB", "0:03"},
        {"", "", kDots, kDots, kDots, kDots, kDots},
        {"", "", "", "", "", "3 KB", "0:03"},
        {"", kDots, kDots, kDots, kDots, kDots, kDots},
        {"", "", "", "", "", "3 KB", "0:03"},
    };
    ASSERT_EQ(b.table.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Row(b.table, i), expected[i]) << "row " << i;
    // Categories are prepared once for the whole table, not once per access.
    EXPECT_EQ(b.sources.prepared, 1);
    // Every line carries -1; the access lines know their result row, subtotals none.
    std::vector<int32_t> logRows;
    for (const TableRow& r : b.table.rows) {
        EXPECT_EQ(r.itemData, kSpecialRow);
        logRows.push_back(r.logRow);
    }
    EXPECT_EQ(logRows, (std::vector<int32_t>{0, 1, -1, -1, 2, -1, -1, -1, -1, 3, -1, -1, -1, -1}));
}

TEST(AccessLog, SummaryLines) {
    Built b;
    // With detail 0, each user and site pair becomes one line. The two accesses of alice to
    // example.test merge: first F4240, last F4241, 2 hits, 400 + 400 = 800 hexadecimal, or 2 KB.
    Build(b, 3, 0);
    const std::vector<std::vector<std::string>> expected = {
        {"alice", "example.test", "Travel", FormatDateTime(0xF4240), FormatDateTime(0xF4241), "2", "2 KB"},
        {"", "news.test", "News", FormatDateTime(0xF4242), FormatDateTime(0xF4242), "1", "2 KB"},
        {"bob", "news.test", "News", FormatDateTime(0xF4243), FormatDateTime(0xF4243), "1", "3 KB"},
    };
    ASSERT_EQ(b.table.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Row(b.table, i), expected[i]) << "row " << i;
    // A summary line stands for its group's last access.
    EXPECT_EQ(b.table.rows[0].logRow, 1);
    EXPECT_EQ(b.table.rows[1].logRow, 2);
    EXPECT_EQ(b.table.rows[2].logRow, 3);

    // With a single access no later one ever triggers a group change, so the line has to be
    // written at the end of the data. First and last access are then the same.
    Built one;
    Build(one, 5, 0, "F4240,5,FFFFFFFD,400,3C,u\n\n");
    ASSERT_EQ(one.table.rows.size(), 1u);
    EXPECT_EQ(Row(one.table, 0), (std::vector<std::string>{"Travel", "example.test", "alice", FormatDateTime(0xF4240),
                                                          FormatDateTime(0xF4240), "1", "1 KB"}));
}

TEST(AccessLog, EmptyResultWritesNoLines) {
    for (uint32_t detail : {0u, 1u}) {
        Built b;
        // Just the closing blank line, so no group ever begins. The seven columns are still set
        // up, but neither a summary line nor a subtotal may appear.
        Build(b, 2, detail, "\n");
        EXPECT_EQ(b.table.columns.size(), 7u);
        EXPECT_TRUE(b.table.rows.empty());
    }
}

TEST(AccessLog, BreakLevels) {
    // Each case compares two accesses by user, site and category. The result is the outermost
    // level that differs, with 0 the innermost and -1 for no break. In order 2 a new user gives 2,
    // a new category 1 and a new site 0. Order 3 has no category level, so a change of site and
    // category gives 0. Order 1 breaks on the user alone, while orders 0 and 9 never break here.
    struct Case { uint32_t order; int32_t ua, sa; int ca; int32_t ub, sb; int cb; int level; } cases[] = {
        {1, 5, -3, 4, 7, -3, 4, 0}, {1, 5, -3, 4, 5, -4, 9, -1},
        {2, 5, -3, 4, 7, -4, 9, 2}, {2, 5, -3, 4, 5, -4, 9, 1}, {2, 5, -3, 4, 5, -4, 4, 0},
        {3, 5, -3, 4, 5, -4, 9, 0}, {3, 5, -3, 4, 7, -3, 4, 1},
        {4, 5, -3, 4, 7, -3, 4, 0}, {4, 5, -3, 4, 5, -4, 4, 1},
        {5, 5, -3, 4, 5, -3, 9, 2}, {5, 5, -3, 4, 5, -4, 4, 1}, {5, 5, -3, 4, 7, -3, 4, 0},
        {0, 5, -3, 4, 7, -4, 9, -1}, {9, 5, -3, 4, 7, -4, 9, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBreakLevel(c.order, c.ua, c.sa, c.ca, c.ub, c.sb, c.cb), c.level) << "order " << c.order;
}
