// The table builders from golden results: columns, cell texts, shares and special rows.
#include <gtest/gtest.h>

#include "app/format.h"
#include "app/lookup_names.h"
#include "app/money.h"
#include "app/reports/report_texts.h"
#include "app/reports/table_builders.h"
#include "app/settings.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"
#include "tests/reports/report_fixture.h"

namespace {

constexpr uint32_t kPlainB = 0x50000;  // the default flags without the main destination

std::vector<std::string> Headers(const ReportTable& t) {
    std::vector<std::string> h;
    for (const TableColumn& c : t.columns)
        h.push_back(c.header);
    return h;
}

std::vector<std::string> Column(const ReportTable& t, size_t c) {
    std::vector<std::string> v;
    for (const TableRow& r : t.rows)
        v.push_back(r.Cell(c));
    return v;
}

class Sources : public TableSources {
public:
    int prepared = 0;
    void PrepareCategories() override { ++prepared; }
    bool CategoryName(int id, std::string& name) override {
        name.clear();
        if (id == 4) name = "Travel";
        else if (id == 9) name = "News";
        else if (id == 2) name = "Games";
        return !name.empty();
    }
    std::string MacVendor(const unsigned char mac[6]) override {
        return MacVendorKey(mac) == "00A0C9" ? "Intel" : "";
    }
};

// Two usage rows: alice 1:00 and 2048 bytes with bob as main destination, bob 30 s and 3 MiB.
std::string UsageBody(bool cost, bool comparison, const std::string& types = "TrafficTypes:0:") {
    std::string c1 = cost ? "1.5:"s : ""s, c2 = cost ? "2.25:"s : ""s;
    std::string b1 = comparison ? "400:"s : ""s, b2 = comparison ? "0:"s : ""s;
    std::string k = types == "TrafficTypes:0:" ? ""s : "0:"s;  // one category cell when the reply names one
    return types + "Rows:2:"s + "0:1:E10:800:"s + c1 + b1 + k + "1:0:1E:300000:"s + c2 + b2 + k;
}

}  // namespace

TEST(NodeTable, ColumnsCellsAndCostTotalLast) {
    ReportRequest r = MakeRequest(2, 1, kPlainB | RQB_MAIN_DESTINATION | RQB_COST | RQB_COMPARISON);
    r.comparisonPeriod = 1;
    auto data = MakeResult(r, UsageBody(true, true, "TrafficTypes:1:0:") );
    ASSERT_TRUE(data && data->IsComplete());
    ReportTable t;
    FillNodeTable(t, static_cast<TTReportData&>(*data));
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Name", "Time", "Volume", "Main Destination", "Cost", "Previous Week"}));
    EXPECT_EQ(t.columns[0].sample, "Administrator [Computer]");
    EXPECT_FALSE(t.columns[0].rightAligned);
    EXPECT_TRUE(t.columns[1].rightAligned);
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[0].cells, (std::vector<std::string>{"alice", "1:00", "2 KB", "bob", FormatMoney(1.5), "1 KB"}));
    EXPECT_EQ(t.rows[1].Cell(0), "bob");
    EXPECT_EQ(t.rows[1].Cell(2), "3072 KB");
    EXPECT_EQ(t.rows[0].itemData, 0);
    EXPECT_EQ(t.rows[1].itemData, 1);
    EXPECT_EQ(t.rows[2].itemData, kSpecialRow);
    for (const std::string& cell : t.rows[2].cells)
        EXPECT_EQ(cell, std::string(126, '.'));
    EXPECT_EQ(t.rows[3].itemData, kSpecialRow);
    EXPECT_EQ(t.rows[3].Cell(0), "Total");
    EXPECT_EQ(t.rows[3].Cell(4), FormatMoney(3.75));
    EXPECT_EQ(t.rows[3].Cell(1), "");
}

TEST(NodeTable, TotalRowOnlyWithCost) {
    auto data = MakeResult(MakeRequest(2, 1, kPlainB | RQB_COMPARISON), UsageBody(false, true, "TrafficTypes:1:0:"));
    ASSERT_TRUE(data && data->IsComplete());
    ReportTable t;
    FillNodeTable(t, static_cast<TTReportData&>(*data));
    EXPECT_EQ(t.columns.size(), 4u) << "no gap for the missing columns";
    EXPECT_EQ(t.rows.size(), 2u);

    auto empty = MakeResult(MakeRequest(2, 1, kPlainB | RQB_COST), "TrafficTypes:0:Rows:0:");
    ASSERT_TRUE(empty && empty->IsComplete());
    FillNodeTable(t, static_cast<TTReportData&>(*empty));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1].Cell(0), "Total");
    EXPECT_EQ(t.rows[1].Cell(3), FormatMoney(0.0));
}

TEST(NodeTable, TimeReportShowsComparisonAsDuration) {
    ReportRequest r = MakeRequest(2, 1, kPlainB | RQB_COMPARISON, 0);
    r.comparisonPeriod = 2;
    auto data = MakeResult(r, "TrafficTypes:0:Rows:1:0:1:E10:800:1C20:"s);
    ASSERT_TRUE(data && data->IsComplete());
    ReportTable t;
    FillNodeTable(t, static_cast<TTReportData&>(*data));
    EXPECT_EQ(t.columns[3].header, "Previous Month");
    EXPECT_EQ(t.rows[0].Cell(3), "2:00");
}

TEST(Shares, RoundHalfUpAndNeverOverflow) {
    struct Case { uint64_t part, total; unsigned share; } cases[] = {
        {1, 2, 50}, {1, 3, 33}, {2, 3, 67}, {1, 200, 1}, {0, 0, 0}, {0, 5, 0}, {5, 5, 100},
        {~0ull / 3, ~0ull, 33}, {~0ull, ~0ull, 100}, {1ull << 60, 1ull << 61, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharePercent(c.part, c.total), c.share) << c.part << "/" << c.total;
    EXPECT_EQ(ShareText(1, 3), "33%");
    EXPECT_EQ(AddSaturated(~0ull, 5), ~0ull);
}

TEST(RatingTable, EachShareUnderItsOwnRating) {
    // Rating cells in reply column order 3, 2, 1, 0: the column list maps them back.
    ReportRequest r = MakeRequest(2, 5, RQB_DEFAULT | RQB_BY_RATING);
    auto data = MakeResult(r, "TrafficTypes:4:3:2:1:0:Rows:2:"s
                              "0:1:10:100:1:0:3:0:"s   // productive 1, neutral 3 → 25% / 75%
                              "1:0:10:100:0:0:0:0:"s);  // nothing: 0% everywhere
    ASSERT_TRUE(data && data->IsComplete());
    ReportTable t;
    FillRatingTable(t, static_cast<TTReportData&>(*data));
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Name", "Productive", "Unproductive", "Neutral", "Not Rated", "Main Destination"}));
    EXPECT_EQ(t.rows[0].cells, (std::vector<std::string>{"alice", "25%", "0%", "75%", "0%", "bob"}));
    EXPECT_EQ(t.rows[1].cells, (std::vector<std::string>{"bob", "0%", "0%", "0%", "0%", "alice"}));
}

TEST(PeriodTables, OverviewAndCategoryOverview) {
    // Overview: ratings 0..3 in scheme order, two days; top nodes from row 0.
    ReportRequest r = MakeRequest(9, 5);
    r.commandId = 32848;
    auto data = MakeResult(r, "TrafficTypes:4:0:1:2:3:Rows:2:"s
                              "F4240:10:100:0:0:1:5:2:7:1:FFFFFFFD:"s
                              "F5000:10:100:0:0:0:0:0:0:0:0:"s);
    ASSERT_TRUE(data && data->IsComplete());
    ReportTable t;
    FillOverview(t, static_cast<ByXReportData&>(*data));
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Rating", "Share", "Top Talker"}));
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"Not Rated", "Neutral", "Unproductive", "Productive"}));
    EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"0%", "25%", "50%", "25%"}));
    EXPECT_EQ(Column(t, 2), (std::vector<std::string>{"", "alice", "bob", "example.test"}));
    EXPECT_EQ(t.rows[3].itemData, 3);

    // Category overview: categories named by the reply; only those with traffic, largest first.
    ReportRequest c = MakeRequest(9, 4);
    c.commandId = 32895;
    auto cat = MakeResult(c, "TrafficTypes:3:4:2:9:Rows:1:F4240:10:100:1:5:0:0:3:FFFFFFFC:"s);
    ASSERT_TRUE(cat && cat->IsComplete());
    Sources sources;
    FillCategoryOverview(t, static_cast<ByXReportData&>(*cat), sources);
    EXPECT_EQ(sources.prepared, 1);
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"News", "Travel"}));
    EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"75%", "25%"}));
    EXPECT_EQ(Column(t, 2), (std::vector<std::string>{"news.test", "alice"}));
    EXPECT_EQ(t.rows[0].itemData, 2);

    // No rows: columns only.
    auto none = MakeResult(r, "TrafficTypes:4:0:1:2:3:Rows:0:"s);
    FillOverview(t, static_cast<ByXReportData&>(*none));
    EXPECT_EQ(t.columns.size(), 3u);
    EXPECT_TRUE(t.rows.empty());
}

TEST(PeriodTables, RatingOverviewCellsWithTopNodes) {
    ReportRequest r = MakeRequest(4, 5);
    r.commandId = 32854;
    auto data = MakeResult(r, "TrafficTypes:4:0:1:2:3:Rows:1:F4240:10:100:0:0:1:5:0:0:3:FFFFFFFD:"s);
    ASSERT_TRUE(data && data->IsComplete());
    ReportTable t;
    FillRatingOverview(t, static_cast<ByXReportData&>(*data));
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Date", "Productive", "Unproductive", "Neutral", "Not Rated"}));
    EXPECT_EQ(t.rows[0].Cell(0), FormatDay(0xF4240));
    EXPECT_EQ(t.rows[0].Cell(1), "75% example.test");
    EXPECT_EQ(t.rows[0].Cell(3), "25% alice");
    EXPECT_EQ(t.rows[0].Cell(4), "0%");
}

TEST(PeriodTables, SummaryByHour) {
    ReportRequest r = MakeRequest(5, 5, RQB_DEFAULT | RQB_COST);
    r.commandId = 32835;
    auto data = MakeResult(r, "TrafficTypes:0:Rows:1:F4240:E10:800:2.5:"s);
    ASSERT_TRUE(data && data->IsComplete());
    ReportTable t;
    FillPeriodTable(t, static_cast<ByXReportData&>(*data));
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Hour", "Time", "Volume", "Cost"}));
    EXPECT_EQ(t.rows[0].cells, (std::vector<std::string>{FormatHour(0xF4240), "1:00", "2 KB", FormatMoney(2.5)}));
    EXPECT_EQ(t.rows.back().Cell(0), "Total");
}

TEST(TrafficTypes, OverviewWithBothProtocols) {
    ReportRequest ip = MakeRequest(9, 6);
    ReportRequest ipx = MakeRequest(9, 7);
    auto a = MakeResult(ip, "TrafficTypes:2:50:1BB:Rows:1:F4240:0:0:C00:5:400:0:"s);
    auto b = MakeResult(ipx, "TrafficTypes:1:451:Rows:1:F4240:0:0:1000:7:"s);
    ASSERT_TRUE(a && a->IsComplete() && b && b->IsComplete());
    Sources sources;
    ReportTable t;
    FillTrafficTypeTable(t, *a, b.get(), sources);
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Name", "Share - IP", "Share - IPX", "Top Talker"}));
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"#80", "#443", "#0451H", std::string(126, '.'), "",
                                                      "Total for IP", "Total for IPX", "", "Grand Total"}));
    EXPECT_EQ(t.rows[0].Cell(1), "75% -     3 KB");
    EXPECT_EQ(t.rows[0].Cell(3), "alice");
    EXPECT_EQ(t.rows[2].Cell(2), "100% -     4 KB");
    EXPECT_EQ(t.rows[5].Cell(1), "4 KB");
    EXPECT_EQ(t.rows[5].Cell(2), "50%");
    EXPECT_EQ(t.rows[8].Cell(1), "8 KB");
    for (size_t i = 3; i < t.rows.size(); ++i)
        EXPECT_EQ(t.rows[i].itemData, kSpecialRow);

    FillTrafficTypeTable(t, *b, nullptr, sources);
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Name", "Share - IPX", "Top Talker"}));
    EXPECT_EQ(t.rows.back().Cell(0), "Total for IPX");
}

TEST(TrafficTypes, ByUsersAndDaily) {
    auto users = MakeResult(MakeRequest(2, 6), "TrafficTypes:2:50:1BB:Rows:1:0:0:10:100:400:800:"s);
    ASSERT_TRUE(users && users->IsComplete());
    Sources sources;
    ReportTable t;
    FillTrafficTypeTable(t, *users, nullptr, sources);
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Name", "#80", "#443"}));
    EXPECT_EQ(t.rows[0].cells, (std::vector<std::string>{"alice", "1 KB", "2 KB"}));

    auto daily = MakeResult(MakeRequest(4, 6), "TrafficTypes:1:50:Rows:1:F4240:0:0:400:5:"s);
    ASSERT_TRUE(daily && daily->IsComplete());
    FillTrafficTypeTable(t, *daily, nullptr, sources);
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Time", "#80"}));
    EXPECT_EQ(t.rows[0].cells, (std::vector<std::string>{FormatDateTime(0xF4240), "100% alice"}));
}

TEST(TrafficTypes, DailyAndHourlyRowsKeepItemDataZero) {
    // Three periods; only the by-users table numbers its rows.
    std::string body = "TrafficTypes:1:50:Rows:3:F4240:0:0:400:5:F5E10:0:0:800:7:F79E0:0:0:0:0:"s;
    for (uint32_t kind : {4u, 5u}) {
        auto data = MakeResult(MakeRequest(kind, 6), body);
        ASSERT_TRUE(data && data->IsComplete()) << kind;
        Sources sources;
        ReportTable t;
        FillTrafficTypeTable(t, *data, nullptr, sources);
        ASSERT_EQ(t.rows.size(), 3u) << kind;
        for (const TableRow& row : t.rows)
            EXPECT_EQ(row.itemData, 0) << "kind " << kind << ", " << row.Cell(0);
        EXPECT_EQ(t.rows[1].Cell(1), "100% bob");
        EXPECT_EQ(t.rows[2].Cell(1), "0%") << "no traffic, no top node";
    }
}

TEST(MailTable, DetailAndSummaryColumnsAndCells) {
    // Two mails: alice to bob (3 KB in an hour; 3 out, 1 in) and bob to carol (4 KB in 2 min).
    std::string body = "Count:2:alice@example.test:bob@example.test:F4240:C00:E10:3:1:"s
                       "bob@example.test:carol@example.test:F4241:1000:78:0:2:"s;
    struct Case {
        uint32_t period;
        std::vector<std::string> headers;
        std::vector<std::string> first, second;
        bool firstRightAligned;
    } cases[] = {
        {1,
         {"From", "To", "Time", "Volume", "Duration"},
         {"alice@example.test", "bob@example.test", FormatDateTime(0xF4240), "3 KB", "1:00"},
         {"bob@example.test", "carol@example.test", FormatDateTime(0xF4241), "4 KB", "0:02"},
         true},
        {0,
         {"Name", "Email Out", "Email In", "Volume"},
         {"alice@example.test", "3", "1", "3 KB"},
         {"bob@example.test", "0", "2", "4 KB"},
         false},
        // Any other period is a summary (the request normalisation makes it 0).
        {7, {"Name", "Email Out", "Email In", "Volume"}, {"alice@example.test", "3", "1", "3 KB"}, {}, false},
    };
    for (const Case& c : cases) {
        ReportRequest r = MakeRequest(14);
        r.comparisonPeriod = c.period;
        auto data = MakeResult(r, body, false);
        ASSERT_TRUE(data && data->IsComplete()) << c.period;
        ReportTable t;
        FillMailTable(t, static_cast<SmtpReportData&>(*data));
        EXPECT_EQ(Headers(t), c.headers) << c.period;
        ASSERT_EQ(t.rows.size(), 2u) << c.period;
        EXPECT_EQ(t.rows[0].cells, c.first) << c.period;
        if (!c.second.empty()) EXPECT_EQ(t.rows[1].cells, c.second) << c.period;
        EXPECT_EQ(t.rows[0].itemData, 0);
        EXPECT_EQ(t.rows[1].itemData, 1);
        EXPECT_EQ(t.columns[0].rightAligned, c.firstRightAligned) << c.period;
        EXPECT_TRUE(t.columns.back().rightAligned);
    }

    auto empty = MakeResult(MakeRequest(14), "Count:0:"s, false);
    ASSERT_TRUE(empty && empty->IsComplete());
    ReportTable t;
    FillMailTable(t, static_cast<SmtpReportData&>(*empty));
    EXPECT_EQ(t.columns.size(), 4u);
    EXPECT_TRUE(t.rows.empty());
}

TEST(EventTables, IpBlockedLoginAndMail) {
    Sources sources;
    ReportTable t;
    auto ip = MakeResult(MakeRequest(3), "");
    ASSERT_TRUE(ip && ip->IsComplete());
    FillIpTable(t, static_cast<IPReportData&>(*ip), sources);
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"IP", "MAC", "Computer", "Card Maker"}));
    EXPECT_EQ(t.columns[0].repeat, 5);
    EXPECT_EQ(t.rows[1].cells, (std::vector<std::string>{"10.0.0.7", "00-A0-C9-12-34-56", "bob", "Intel"}));
    EXPECT_EQ(t.rows[0].Cell(3), "") << "a card maker not in the file";

    ReportRequest br = MakeRequest(8);
    br.filterValue = 4;
    auto blocked = MakeResult(br, "Rows:2:F4240:5:FFFFFFFD:F4241:63:FFFFFFFC:"s);
    ASSERT_TRUE(blocked && blocked->IsComplete());
    FillBlockedTable(t, static_cast<EventReportData&>(*blocked), sources);
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Name", "Time", "Site", "Category"}));
    EXPECT_EQ(t.rows[0].cells, (std::vector<std::string>{"alice", FormatDateTime(0xF4240), "example.test", "Travel"}));
    EXPECT_EQ(t.rows[1].Cell(0), "") << "a user not in the node table";
    EXPECT_EQ(t.rows[1].Cell(3), "News");

    ReportRequest lr = MakeRequest(8);
    lr.filterValue = 6;
    auto logins = MakeResult(lr, "Rows:3:F4240:FFFFFFFF:0:F4241:0:0:F4242:7:0:"s);
    ASSERT_TRUE(logins && logins->IsComplete());
    FillLoginTable(t, static_cast<EventReportData&>(*logins));
    EXPECT_EQ(Headers(t), (std::vector<std::string>{"Time", "Group"}));
    EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"Administrator (read/write)", "Global read only", "bob"}));
}

TEST(Catalogue, SamplesAlignmentAndHeaderIds) {
    struct Case { int id; const char* header; const char* sample; bool right; } cases[] = {
        {TXT_COL_NAME, "Name", "Administrator [COMPUTER_NAME]", false},
        {TXT_COL_TOP_TALKER, "Top Talker", "Administrator [COMPUTER_NAME]", false},
        {TXT_COL_FIRST_ACCESS, "First Access", "01/11/98 9999:00:00", true},
        {TXT_COL_VOLUME, "Volume", "999,999,999,999", true},
        {TXT_COL_SHARE, "Share", "    Share    ", true},
        {TXT_COL_CATEGORY, "Category", " abcdefg.Recreation/Travel ", false},
        {TXT_COL_HITS, "Hits", "99999", true},
        {TXT_COL_SHARE_IPX, "Share - IPX", " 100%  99999999KB ", true},
        {TXT_COL_DURATION, "Duration", "Duration", true},
    };
    for (const Case& c : cases) {
        TableColumn col = CatalogueColumn(c.id);
        EXPECT_EQ(col.header, c.header);
        EXPECT_EQ(col.sample, c.sample) << c.header;
        EXPECT_EQ(col.rightAligned, c.right) << c.header;
    }
    EXPECT_EQ(CatalogueColumn(TXT_COL_URL).sample.size(), 54u);
    EXPECT_EQ(CatalogueColumn(TXT_COL_SITE).sample.size(), 24u);
    EXPECT_EQ(CatalogueColumn(TXT_COL_FROM).sample.size(), 28u);
    EXPECT_EQ(CatalogueColumn(TXT_COL_GROUP).repeat, 64);
    EXPECT_EQ(CatalogueColumn(TXT_COL_DURATION).extraSample, "aa");

    EXPECT_EQ(HeaderIdOfText("Previous Day"), 1045);
    EXPECT_EQ(HeaderIdOfText("URL"), 2038);
    EXPECT_EQ(HeaderIdOfText("Hits"), 0);
    EXPECT_EQ(HeaderIdOfText("name"), 0) << "exact compare";

    ReportRequest r;
    r.comparisonPeriod = 0;
    EXPECT_EQ(GetComparisonCaption(r), "Previous Day");
    r.comparisonPeriod = 3;
    r.comparisonDate = 86400 * 40;
    EXPECT_EQ(GetComparisonCaption(r), FormatShortDate(86400 * 40));
    r.comparisonPeriod = 9;
    EXPECT_EQ(GetComparisonCaption(r), FormatShortDate(86400 * 40)) << "keeps the previous text";
}

TEST(LocalTimes, UnconvertibleTimeGivesEmptyText) {
    EXPECT_EQ(FormatLocalTime(INT64_MAX, "%X"), "");
    EXPECT_FALSE(FormatDateTime(1000000).empty());
}
