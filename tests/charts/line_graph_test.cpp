/*
 * Checks the line graph's model, layout and texts without a window. A LineGraphModel is used in a
 * fixed order: SetUp fixes the range, the merging and the series count, names and samples follow,
 * and ComputeScale derives the value range that the layout and point positions rely on.
 * FillBandwidthGraph runs a timeline reply through the model, and its tests read the names and
 * samples back. Those tests take the type names from the global theTrafficTypes, which their
 * fixture loads and resets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/report_doc_state.h"
#include "app/reports/line_graph_core.h"
#include "app/reports/report_table.h"
#include "app/settings.h"
#include "tests/charts/graph_results.h"

namespace {

// Must not be zero, because SetUp refuses a start of 0.
constexpr int64_t kStart = 1000000;

TEST(LineGraphSetUp, AtMostFiftyPointsByMergingIntervals) {
    // The factor is the smallest that leaves at most 49 steps, and so 50 points with the closing
    // one. For 672 intervals, 13 would still leave 51 steps, while 14 leaves 48.
    struct Case { int64_t intervals; int64_t factor; int points; } cases[] = {
        {96, 2, 48},  // a day of 15 minutes: 49 points of 30 minutes
        {49, 1, 49},  // 50 points
        {50, 2, 25},
        {1, 1, 1},
        {0, 1, 0},    // less than one interval
        {672, 14, 48},  // a week
    };
    for (const Case& c : cases) {
        LineGraphModel g;
        // For the row with no intervals the end is moved to 899 seconds after the start: an end
        // equal to the start would be refused, and 900 would already be one interval.
        ASSERT_TRUE(g.SetUp(2, kStart, kStart + c.intervals * 900 + 899 * (c.intervals == 0), 900, kGraphVolume, "t"));
        EXPECT_EQ(g.intervalCount, c.intervals);
        EXPECT_EQ(g.mergeFactor, c.factor) << c.intervals;
        EXPECT_EQ(g.points, c.points) << c.intervals;
        EXPECT_EQ(g.pointInterval, 900 * c.factor);
        // There is one sample per series for each point and for the closing point, so 48 points of
        // two series take 98 values.
        EXPECT_EQ(g.samples.size(), size_t(c.points + 1) * 2);
        EXPECT_TRUE(g.valid);
    }
}

TEST(LineGraphSetUp, RefusedArgumentsLeaveTheGraphInvalid) {
    // The rows break one rule each: no series, more than four series, an end equal to the start,
    // an end before it, a start of 0, and kind 0.
    struct Case { int series; int64_t start, end; int kind; } cases[] = {
        {0, kStart, kStart + 900, 2}, {5, kStart, kStart + 900, 2}, {1, kStart, kStart, 2},
        {1, kStart, kStart - 1, 2},   {1, 0, 900, 2},               {1, kStart, kStart + 900, 0},
    };
    for (const Case& c : cases) {
        LineGraphModel g;
        // A valid set-up comes first, so the checks below show that a refused one clears the valid
        // flag and not merely that a new model starts without it.
        g.SetUp(1, kStart, kStart + 9000, 900, 2, nullptr);
        EXPECT_FALSE(g.SetUp(c.series, c.start, c.end, 900, c.kind, nullptr));
        EXPECT_FALSE(g.valid);
        double v = 1;
        EXPECT_FALSE(g.AddSample(0, &v)) << "ignored before a valid set-up";
    }
    LineGraphModel g;
    ASSERT_TRUE(g.SetUp(1, kStart, kStart + 9000, 0, 3, std::string(40, 'T').c_str()));
    EXPECT_EQ(g.pointInterval, 900) << "interval 0 means 15 minutes";
    EXPECT_EQ(g.title.size(), 31u);
    EXPECT_EQ(g.colors[0], 0x000000u);
    // Colours are stored as COLORREFs with red in the lowest byte, so 0x0000FF is red and 0xFF0000
    // is blue.
    EXPECT_EQ(g.colors[1], 0x0000FFu);  // red
    EXPECT_EQ(g.colors[2], 0xFF0000u);  // blue
    EXPECT_EQ(g.colors[3], 0x00FF00u);  // green
}

// With 96 intervals the merge factor is 2, so base intervals 0 and 1 share point 0. Series 0 gets
// (10 + 20) / 2 = 15; in series 1 both the negative value and the NaN count as 0.
TEST(LineGraphSamples, MergedIntervalsKeepTheirMeanAndBadValuesCountAsZero) {
    LineGraphModel g;
    ASSERT_TRUE(g.SetUp(2, kStart, kStart + 96 * 900, 900, kGraphVolume, nullptr));
    double a[2] = {10, -5};
    double b[2] = {20, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_TRUE(g.AddSample(0, a));
    EXPECT_TRUE(g.AddSample(1, b));
    EXPECT_DOUBLE_EQ(g.Sample(0, 0), 15);
    EXPECT_DOUBLE_EQ(g.Sample(0, 1), 0);
    EXPECT_TRUE(g.AddSample(96, a)) << "the last base interval is the last point";
    // Interval 96 is alone in point 48, and the mean is taken over the samples that arrived: 10,
    // not 5.
    EXPECT_DOUBLE_EQ(g.Sample(48, 0), 10);
    EXPECT_FALSE(g.AddSample(97, a));
    EXPECT_FALSE(g.AddSample(-1, a));

    LineGraphModel u;
    ASSERT_TRUE(u.SetUp(1, kStart, kStart + 9000, 900, kGraphUtilization, nullptr));
    double over = 1.3;
    u.AddSample(3, &over);
    // A utilization is a share of 1, so 1.3 is cut to 1.0.
    EXPECT_DOUBLE_EQ(u.Sample(3, 0), 1.0);
}

TEST(LineGraphScale, UnitsFromTheStepAndTheEmptyGraph) {
    // A quarter of the largest value, rounded up to one leading digit, is the unit, and the top is
    // the next multiple of it: 45000 / 4 = 11250 gives 20000, and 45000 goes up to 60000. Small
    // volumes get a range of at least the four divisions, all zeros get 0 to 1, and utilization
    // keeps 0 to 1 whatever its values are.
    struct Case { int kind; std::vector<double> values; double bottom, top; } cases[] = {
        {kGraphVolume, {1234, 0, 17}, 0, 1600},  // step 308.5: unit 400
        {kGraphVolume, {0, 0}, 0, 1},
        {kGraphVolume, {2, 1}, 0, 4},            // top - bottom below the divisions
        {kGraphResponseTime, {45000, 12}, 0, 60000},  // step 11250: unit 20000
        {kGraphUtilization, {0.2, 0.4}, 0, 1},
    };
    for (const Case& c : cases) {
        LineGraphModel g;
        ASSERT_TRUE(g.SetUp(1, kStart, kStart + 900 * int64_t(c.values.size() + 1), 900, c.kind, nullptr));
        for (size_t i = 0; i < c.values.size(); ++i) g.AddSample(int64_t(i), &c.values[i]);
        g.ComputeScale();
        EXPECT_DOUBLE_EQ(g.bottom, c.bottom) << c.values[0];
        EXPECT_DOUBLE_EQ(g.top, c.top) << c.values[0];
        EXPECT_FALSE(g.scaleDirty);
    }
}

// SetSeriesName counts series from 1, while names and longestName count from 0. False has two
// meanings: the name was stored but cut, or the number is outside the series and nothing was
// stored. The second and third names are both 15 long, so the first of them, index 1, is the
// longest.
TEST(LineGraphNames, CutToFifteenAndTheFirstLongestCounts) {
    LineGraphModel g;
    ASSERT_TRUE(g.SetUp(3, kStart, kStart + 9000, 900, kGraphVolume, nullptr));
    EXPECT_TRUE(g.SetSeriesName(1, "Total"));
    EXPECT_FALSE(g.SetSeriesName(2, "A much longer name"));
    EXPECT_EQ(g.names[1], "A much longer n");
    EXPECT_TRUE(g.SetSeriesName(3, "Fifteen chars!!"));
    EXPECT_FALSE(g.SetSeriesName(0, "x"));
    EXPECT_FALSE(g.SetSeriesName(4, "x"));
    g.ComputeScale();
    EXPECT_EQ(g.longestName, 1);
}

TEST(LineGraphLayout, PlotLegendAxesAndPoints) {
    LineGraphModel g;
    ASSERT_TRUE(g.SetUp(2, kStart, kStart + 10 * 900, 900, kGraphVolume, "Title"));
    double v[2] = {100, 50};
    g.AddSample(0, v);
    // PointY maps values between bottom and top, so the scale has to be computed before positions
    // are asked for.
    g.ComputeScale();
    const int h = 12;
    // The rectangle shrinks by one pixel on each side to an area of 3 to 601. A legend text 40
    // wide then starts at 562 and the plot ends at 560, which leaves one column between them.
    LineGraphLayout l = LayoutLineGraph(g, GraphRect{2, 1, 602, 199}, h, 40, 24);
    EXPECT_EQ(l.area.left, 3);
    EXPECT_EQ(l.area.top, 2);
    EXPECT_TRUE(l.hasTitle);
    EXPECT_EQ(l.titleHeight, 14);
    EXPECT_EQ(l.legend.left, 601 - 40 + 1);
    EXPECT_EQ(l.legend.top, 2 + 14 + 1);
    EXPECT_EQ(l.plot.right, 601 - 40 - 1);
    EXPECT_EQ(l.plot.left, 4);
    EXPECT_EQ(l.x0, 4 + 24 + 4 + 12);
    EXPECT_EQ(l.ytop, l.plot.top + 6);
    EXPECT_EQ(l.ybottom, l.plot.bottom - 15);
    EXPECT_EQ(l.u, (l.plot.right - l.x0) / 10);
    EXPECT_EQ(PointY(l, g, g.top), l.ytop);
    EXPECT_EQ(PointY(l, g, g.bottom), l.ybottom);
    // Divisions are counted from the top down, so number 4 is the bottom line.
    EXPECT_EQ(DivisionY(l, g, 4), l.ybottom);
    EXPECT_EQ(LegendY(l, h, 1), l.legend.top + 16);

    g.title.clear();
    l = LayoutLineGraph(g, GraphRect{0, 0, 500, 100}, h, 0, 24);
    EXPECT_FALSE(l.hasTitle);
    EXPECT_EQ(l.titleHeight, 6);
    EXPECT_EQ(l.legendWidth, 498 / 5) << "no names: a fifth of the area";
}

TEST(LineGraphTexts, LabelsFormatsAndCaptions) {
    EXPECT_EQ(ValueLabel(kGraphUtilization, 0.5), " 50%");
    EXPECT_EQ(ValueLabel(kGraphVolume, 1600), "  1600");
    EXPECT_EQ(MeasureLabel(kGraphVolume, 1600), "1600");
    // Both limits are inclusive: exactly one day still shows the time alone, and exactly one week
    // still shows date and time.
    EXPECT_STREQ(TimeLabelFormat(86400), "%H:%M");
    EXPECT_STREQ(TimeLabelFormat(86401), "%m/%d %H:%M");
    EXPECT_STREQ(TimeLabelFormat(604800), "%m/%d %H:%M");
    EXPECT_STREQ(TimeLabelFormat(604801), "%m/%d/%Y");
    EXPECT_STREQ(ValueCaption(1), "Utilization (%)");
    EXPECT_STREQ(ValueCaption(2), "Volume (KB)");
    EXPECT_STREQ(ValueCaption(3), "Response Time (ms)");
    EXPECT_TRUE(TimeLabelFits(10, 50, -1000, true));
    // The limit is inclusive too: with a width of 50 after 100, position 160 just fits and 159
    // does not.
    EXPECT_TRUE(TimeLabelFits(160, 50, 100, false));   // 130 >= 130
    EXPECT_FALSE(TimeLabelFits(159, 50, 100, false));
    LineGraphModel g;
    ASSERT_TRUE(g.SetUp(1, kStart, kStart + 96 * 900, 900, kGraphVolume, nullptr));
    // The index counts merged points, not base intervals: point 2 of 1800 seconds is 3600 seconds
    // after the start. The expected text comes from the same formatter, so the machine's time zone
    // does not matter.
    EXPECT_EQ(TimeLabel(g, 2), FormatLocalTime(kStart + 3600, "%H:%M"));
}

TEST(LineGraphDocument, CompleteOnlyWithEveryResult) {
    ReportDocState doc;
    EXPECT_FALSE(GraphResultComplete(nullptr));
    EXPECT_FALSE(GraphResultComplete(&doc));
    // A reply with a type but no slots is complete; completeness does not ask for data.
    auto first = BandwidthSecond({0}, {});
    auto second = BandwidthSecond({0}, {});
    doc.m_result = first.get();
    EXPECT_TRUE(GraphResultComplete(&doc));
    doc.m_hasSecond = 1;
    EXPECT_FALSE(GraphResultComplete(&doc));
    doc.m_secondResult = second.get();
    EXPECT_TRUE(GraphResultComplete(&doc));
    // The document only borrows the results here. It is declared first and so outlives the two
    // owners, and would be left with dangling pointers.
    doc.m_result = doc.m_secondResult = nullptr;
}

class BandwidthFill : public ::testing::Test {
protected:
    void SetUp() override {
        static const char section[] = "0=Web, 0000FF,0,50:0\0" "1=Mail, 00FF00,1,19:0\0" "2=News, FF00FF,2,77:0\0";
        // LoadSection is asserted here because a failure in SetUp keeps the test body from running
        // with the wrong names.
        ASSERT_TRUE(theTrafficTypes.LoadSection(std::string_view(section, sizeof section)));
    }
    void TearDown() override { theTrafficTypes.LoadDefault(); }
};

// Series follow the reply's column order, not the type numbers, so News comes before Web. A
// column's nodes are summed first, then bytes become bytes / 1000 + 0.5: News in slot 0 is 1000 +
// 2000 = 3000, shown as 3.5. The total comes from the slot's own field: 10000 gives 10.5, although
// the columns add up to only 3500.
TEST_F(BandwidthFill, TotalAndOneSeriesPerTypeInKilobytes) {
    // Types 2 and 0 in reply columns 0 and 1; four nodes per column.
    auto second = BandwidthSecond({2, 0}, {{10000, {1000, 2000, 0, 0, 500, 0, 0, 0}},
                                           {4000, {0, 0, 0, 3000, 0, 0, 0, 1000}}});
    ASSERT_TRUE(second && second->IsComplete());
    LineGraphModel g;
    ASSERT_TRUE(FillBandwidthGraph(g, second.get()));
    EXPECT_EQ(g.seriesCount, 3);
    EXPECT_EQ(g.kind, kGraphVolume);
    EXPECT_EQ(g.start, second->m_request.start);
    EXPECT_EQ(g.end, second->m_request.end);
    // The merging follows from the requested time range; two slots alone would not need it.
    EXPECT_EQ(g.mergeFactor, 2);
    EXPECT_TRUE(g.title.empty());
    EXPECT_EQ(g.names[0], "Total");
    EXPECT_EQ(g.names[1], "News");
    EXPECT_EQ(g.names[2], "Web");
    // Slots 0 and 1 merge into point 0.
    EXPECT_DOUBLE_EQ(g.Sample(0, 0), (10.5 + 4.5) / 2);
    EXPECT_DOUBLE_EQ(g.Sample(0, 1), (3.5 + 3.5) / 2);
    EXPECT_DOUBLE_EQ(g.Sample(0, 2), (1.0 + 1.5) / 2);
}

// With a filter value the total and the other column are left out: only Mail's 1500 bytes are
// drawn, as 1.5 + 0.5 = 2.0, and the 9000 of Web are ignored. A single slot in point 0 is not
// halved.
TEST_F(BandwidthFill, OneApplicationIsOneSeries) {
    auto second = BandwidthSecond({1, 0}, {{10000, {1500, 0, 0, 0, 9000, 0, 0, 0}}}, 1);
    LineGraphModel g;
    ASSERT_TRUE(FillBandwidthGraph(g, second.get()));
    EXPECT_EQ(g.seriesCount, 1);
    EXPECT_EQ(g.names[0], "Mail");
    EXPECT_DOUBLE_EQ(g.Sample(0, 0), 2.0);
}

TEST_F(BandwidthFill, AtMostFourSeriesAndNoResultNoGraph) {
    // Five types would make six series with the total. The fill has to stop at four, since SetUp
    // refuses five.
    auto second = BandwidthSecond({0, 1, 2, 0, 1}, {});
    LineGraphModel g;
    ASSERT_TRUE(FillBandwidthGraph(g, second.get()));
    EXPECT_EQ(g.seriesCount, 4);
    // A failed fill also invalidates the graph that the same model held before; the later fill
    // shows that the model can be used again.
    EXPECT_FALSE(FillBandwidthGraph(g, nullptr));
    EXPECT_FALSE(g.valid);
    auto none = BandwidthSecond({}, {});
    EXPECT_FALSE(FillBandwidthGraph(g, none.get())) << "no categories: no series";
    auto single = BandwidthSecond({2}, {{100, {400, 0, 0, 0}}});
    ASSERT_TRUE(FillBandwidthGraph(g, single.get()));
    EXPECT_EQ(g.seriesCount, 1);
    EXPECT_EQ(g.names[0], "News");
    // One type gets no total beside it. The value comes from the cell, 400 / 1000 + 0.5 = 0.9; the
    // slot total of 100 would give 0.6.
    EXPECT_DOUBLE_EQ(g.Sample(0, 0), 0.9);
}

}  // namespace
