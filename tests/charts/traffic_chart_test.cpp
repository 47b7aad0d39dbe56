/*
 * Checks how a report's data becomes a chart plan, without a chart window. BuildTrafficChart
 * totals the traffic types into a TrafficSeriesSet, orders them by total and writes the eight
 * largest, with their rows and axes, into a TrafficChartPlan. Usage and per-day reports become
 * bars and overviews become a pie, whose names carry share and volume. The value axis is scaled by
 * ScaleChartAxis, which is tested by itself first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

#include "app/format.h"
#include "app/reports/report_table.h"
#include "app/reports/table_builders.h"
#include "app/reports/traffic_chart_core.h"
#include "tests/charts/traffic_results.h"

namespace {

TEST(ChartAxisScale, UnitFromTheDigitsOfTheStep) {
    // The largest value per division, d, is rounded up to w, a multiple of the power of ten that
    // its printed digits give. The top is the next multiple of w above the maximum, even if the
    // maximum is a multiple itself: 12000 with w 2000 gives 14000, so the step over ten divisions
    // is 1400.
    struct Case { double origin, maximum; int n; double bottom, step; } cases[] = {
        {0, 1234567, 10, 0, 140000},   // d 123456.7: unit 100000, w 200000, top 1400000
        {0, 0, 10, 0, 0.1},            // nothing: one unit of 1 over ten divisions
        {0, 95, 10, 0, 10},            // d 9.5 prints "10": unit 10, w 10, top 100
        {0, 12000, 10, 0, 1400},       // d 1200: unit 1000, w 2000, top 14000
        {250, 1000, 5, 200, 240},      // d 150: w 200, origin 200, top 1200
        {0, 10, 0, 0, 20},             // no divisions: one
    };
    for (const Case& c : cases) {
        ChartAxis axis{};
        ScaleChartAxis(c.origin, c.maximum, c.n, &axis);
        EXPECT_DOUBLE_EQ(axis.origin.d, c.bottom) << c.maximum;
        EXPECT_DOUBLE_EQ(axis.step.d, c.step) << c.maximum;
        // The count is never below 1, which keeps the division by it possible when no divisions
        // are asked for.
        EXPECT_EQ(axis.count, c.n > 0 ? c.n : 1);
    }
}

TEST(TrafficChart, EightLargestTypesBecomeTheSeriesLargestFirst) {
    auto data = UsageByPort();
    ASSERT_TRUE(data && data->IsComplete());
    TableSources sources;
    TrafficSeriesSet series;
    TrafficChartPlan plan;
    ASSERT_TRUE(BuildTrafficChart(*data, sources, series, plan));
    // The set keeps the twelve types; only the plan is cut to eight.
    EXPECT_EQ(series.Count(), 12);
    EXPECT_EQ(series.labelled[0], 12);
    EXPECT_EQ(series.labelled[1], 12);
    const ChartDescription& d = plan.description;
    EXPECT_EQ(d.chartType, CT_BAR3D);
    EXPECT_EQ(d.seriesCount, 8);
    EXPECT_EQ(d.valueType, CVT_DOUBLE);
    EXPECT_EQ(d.flags, 0x22u);
    EXPECT_EQ(d.animationMode, 1);
    EXPECT_EQ(d.xAxis.count, 5);
    EXPECT_EQ(d.xAxis.labelMode, CLM_TEXTS);
    EXPECT_EQ(d.xAxis.gap, 4);
    EXPECT_EQ(d.zAxis.labelMode, CLM_TEXTS);
    EXPECT_EQ(d.yAxis.labelMode, CLM_CALLBACK);
    // Largest cell 12000 (alice, port 12).
    EXPECT_DOUBLE_EQ(d.yAxis.origin.d, 0);
    // The same case as 12000 in the axis test: ten divisions up to 14000.
    EXPECT_DOUBLE_EQ(d.yAxis.step.d, 1400);
    EXPECT_EQ(d.yAxis.count, 10);
    // Totals: port j has j * 1000 + (13 - j) * 10 + 1: port 12 first, down to port 5.
    ASSERT_EQ(plan.seriesNames.size(), 8u);
    for (int s = 0; s < 8; ++s) {
        // The largest type comes first, so series 0 is port number 12 with 12000 + 10 + 1 = 12011
        // and series 7 is number 5 with 5081. categoryIndex still points to the reply's column
        // after sorting, which is how a series finds its cells.
        const int j = 12 - s;
        EXPECT_EQ(plan.seriesNames[size_t(s)], "#" + std::to_string(kTwelvePorts[j - 1])) << s;
        EXPECT_EQ(series.entries[size_t(s)].categoryIndex, j - 1);
        EXPECT_EQ(series.entries[size_t(s)].total, uint64_t(j) * 1000 + (13 - j) * 10 + 1);
    }
    ASSERT_EQ(plan.rows.size(), 3u);
    EXPECT_EQ(plan.rows[0].label, "alice");
    EXPECT_EQ(plan.rows[1].label, "bob");
    EXPECT_EQ(plan.rows[2].label, "") << "a node missing from the table gets no label";
    for (size_t r = 0; r < 3; ++r) {
        // Rows stand at x = 0, 1, 2 in reply order and hold one value for each series shown, also
        // when the node has no name.
        EXPECT_DOUBLE_EQ(plan.rows[r].x, double(r));
        ASSERT_EQ(plan.rows[r].values.size(), 8u);
    }
    // Values follow the sorted series, not the reply's columns: index 0 is port number 12 and
    // index 7 is number 5. Bob's cell for number 12 is (13 - 12) * 10 = 10, and the third node has
    // 1 throughout.
    EXPECT_DOUBLE_EQ(plan.rows[0].values[0], 12000);
    EXPECT_DOUBLE_EQ(plan.rows[1].values[0], 10);
    EXPECT_DOUBLE_EQ(plan.rows[0].values[7], 5000);
    EXPECT_DOUBLE_EQ(plan.rows[2].values[3], 1);
    EXPECT_TRUE(plan.rotate);
    EXPECT_FALSE(plan.hasTitle);
    EXPECT_EQ(plan.legendPlacement, kLegendRight);
}

TEST(TrafficChart, EqualTotalsBothStayWhenAmongTheFirstEight) {
    // Numbers in the body are hexadecimal: types 64, 65 and 66 are 100, 101 and 102, and the cells
    // 1F4, 1F4 and 64 are 500, 500 and 100.
    std::string body = "TrafficTypes:3:64:65:66:Rows:1:0:FFFFFFFF:10:100:1F4:1F4:64:";
    auto usage = MakeResult(MakeRequest(2, 6), body);
    ASSERT_TRUE(usage && usage->IsComplete());
    TableSources sources;
    TrafficSeriesSet series;
    TrafficChartPlan plan;
    ASSERT_TRUE(BuildTrafficChart(*usage, sources, series, plan));
    ASSERT_EQ(plan.seriesNames.size(), 3u);
    EXPECT_EQ(plan.seriesNames[2], "#102");
    // Either order of the two equal types is accepted; only the smaller one has a fixed place, the
    // last.
    EXPECT_TRUE((plan.seriesNames[0] == "#100" && plan.seriesNames[1] == "#101") ||
                (plan.seriesNames[0] == "#101" && plan.seriesNames[1] == "#100"));
    // The comparison has to be false both ways for equal totals. Sorting needs a strict order, and
    // one that calls equals smaller than each other breaks it.
    EXPECT_FALSE(CompareSeriesTotals(series.entries[0], series.entries[1]));
    EXPECT_FALSE(CompareSeriesTotals(series.entries[1], series.entries[0]));
}

TEST(TrafficChart, PerDayRowsAreLabelledWithTheirStart) {
    for (uint32_t kind : {4u, 5u}) {
        auto data = PerDay(kind, 1000000, 3000, 70);
        ASSERT_TRUE(data && data->IsComplete());
        TableSources sources;
        TrafficSeriesSet series;
        TrafficChartPlan plan;
        ASSERT_TRUE(BuildTrafficChart(*data, sources, series, plan));
        ASSERT_EQ(plan.rows.size(), 2u);
        EXPECT_EQ(plan.rows[0].label, FormatLocalTime(1000000, "%m/%d/%y %X"));
        // The second row starts 86400 seconds, one day, after the first. The expected labels use
        // the same local-time formatter as the chart, so they hold in other time zones too.
        EXPECT_EQ(plan.rows[1].label, FormatLocalTime(1086400, "%m/%d/%y %X"));
        EXPECT_EQ(plan.seriesNames, (std::vector<std::string>{"#80", "#25"}));  // equal totals: stable
        EXPECT_DOUBLE_EQ(plan.rows[1].values[0], 70);
        EXPECT_DOUBLE_EQ(plan.rows[1].values[1], 3000);
    }
}

TEST(TrafficChart, OverviewPieSharesVolumesAndTitle) {
    // Ten ports: 9 KiB, 1 KiB each of the other nine except the last with 0.
    std::vector<uint64_t> bytes = {9216, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 0};
    auto data = Overview(6, bytes);
    ASSERT_TRUE(data && data->IsComplete());
    TableSources sources;
    TrafficSeriesSet series;
    TrafficChartPlan plan;
    ASSERT_TRUE(BuildTrafficChart(*data, sources, series, plan));
    EXPECT_EQ(plan.description.chartType, CT_PIE3D);
    EXPECT_EQ(plan.description.seriesCount, 8);
    // Nine ports carry traffic and the pie takes eight, so one port of 1024 bytes is not shown.
    ASSERT_EQ(plan.seriesNames.size(), 8u);
    EXPECT_EQ(plan.seriesNames[0], "#100 - 53% - 9 KB");  // 9216 of 17408
    // Only the text after the port is compared, because several ports tie at 1024 bytes. The share
    // is rounded: 1024 of 17408 is 5.9 and prints as 6%.
    EXPECT_EQ(plan.seriesNames[1].substr(plan.seriesNames[1].find(" - ")), " - 6% - 1 KB");
    unsigned sum = 0;
    // atoi starts after the three characters of the first " - " and stops at the percent sign. The
    // shares add up to 53 + 7 * 6 = 95, since they are taken of the whole traffic and not of the
    // slices shown.
    for (const std::string& name : plan.seriesNames)
        sum += unsigned(std::atoi(name.c_str() + name.find(" - ") + 3));
    EXPECT_LT(sum, 100u) << "one more type carries traffic than the pie shows";
    EXPECT_TRUE(plan.hasTitle);
    EXPECT_EQ(plan.title, "Total for IP - " + FormatVolumeKB(17408));
    EXPECT_EQ(plan.legendPlacement, kLegendAuto);
    EXPECT_FALSE(plan.rotate);
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].label, "");
    // The slice value stays in bytes; only the names and the title are in KB.
    EXPECT_DOUBLE_EQ(plan.rows[0].values[0], 9216);
}

// A total of zero must not be divided by: the shares become 0%, and both types stay in the pie.
// IPX types print as four hexadecimal digits, so 100 is 0064H.
TEST(TrafficChart, OverviewWithoutTrafficShowsZeroSharesAndZeroKB) {
    auto data = Overview(7, {0, 0});
    ASSERT_TRUE(data && data->IsComplete());
    TableSources sources;
    TrafficSeriesSet series;
    TrafficChartPlan plan;
    ASSERT_TRUE(BuildTrafficChart(*data, sources, series, plan));
    EXPECT_EQ(plan.seriesNames, (std::vector<std::string>{"#0064H - 0% - 0 KB", "#0065H - 0% - 0 KB"}));
    EXPECT_EQ(plan.title, "Total for IPX - 0 KB");
}

TEST(TrafficChart, LongNamesAreCutToTheChartsBuffer) {
    class LongNames : public TableSources {
    public:
        // Replaces the name lookup so that each port gets 80 characters, more than the 49 that are
        // kept.
        std::string PortName(uint32_t, int) override { return std::string(80, 'n'); }
    } sources;
    auto data = Overview(6, {2048});
    TrafficSeriesSet series;
    TrafficChartPlan plan;
    ASSERT_TRUE(BuildTrafficChart(*data, sources, series, plan));
    EXPECT_EQ(plan.seriesNames[0].size(), 49u);
    auto usage = UsageByPort();
    // The same set and plan are used again, so the bar chart has to replace the names the pie left
    // there. Here the name has no share behind it, and the cut text can be compared in full.
    ASSERT_TRUE(BuildTrafficChart(*usage, sources, series, plan));
    EXPECT_EQ(plan.seriesNames[0], std::string(49, 'n'));
}

TEST(TrafficChart, OtherKindsBuildNoChart) {
    // The builder goes by the report kind: both replies are accepted as results, but kinds 3 and 1
    // have no chart. The plan and the set then stay empty.
    auto ip = MakeResult(MakeRequest(3, 6), "");
    ASSERT_TRUE(ip);
    auto usage = MakeResult(MakeRequest(1, 6), "TrafficTypes:0:Rows:0:");
    ASSERT_TRUE(usage);
    TableSources sources;
    TrafficSeriesSet series;
    TrafficChartPlan plan;
    EXPECT_FALSE(BuildTrafficChart(*ip, sources, series, plan));
    EXPECT_FALSE(BuildTrafficChart(*usage, sources, series, plan));
    EXPECT_FALSE(plan.hasChart);
    EXPECT_EQ(series.Count(), 0);
}

}  // namespace
