// The bar list's rows without windows: response totals over slices, row plans at the edges.
#include <gtest/gtest.h>

#include "app/format.h"
#include "app/reports/bar_rows.h"
#include "app/reports/report_view_core.h"
#include "app/response_time.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"
#include "tests/reports/report_fixture.h"

namespace {
// Two slices over the four nodes; per node hits, kilobytes, summed and longest response time.
std::unique_ptr<DVGReportData> Performance() {
    // Values are hexadecimal, four per node after the slice's time. Node 0 has summed times of 64
    // and 32, or 100 and 50; node 2 has C8, or 200, and then FFFFFFFF. Nodes 1 and 3 stay at zero.
    return MakeResult(MakeRequest(10, 11), "Slices:2:"s
                                           "F4240:1:2:64:64:0:0:0:0:3:1:C8:50:0:0:0:0:"s
                                           "F5000:1:1:32:32:0:0:0:0:1:1:FFFFFFFF:0:0:0:0:0:"s);
}
}  // namespace

TEST(BarRows, ResponseTotalsOverSlices) {
    auto data = Performance();
    ASSERT_TRUE(data && data->IsComplete());
    auto& perf = static_cast<PerfReportData&>(*data);
    // The slice comes before the node here. Slice 2 lies past the two slices and reads as zero,
    // just like node -1.
    EXPECT_EQ(ResponseCell(perf, 0, 0), 100u);
    EXPECT_EQ(ResponseCell(perf, 0, -1), 0u) << "node -1 reads as a zero cell";
    EXPECT_EQ(ResponseCell(perf, 2, 0), 0u);
    EXPECT_EQ(ResponseTotal(perf, 0), 150u);
    EXPECT_EQ(ResponseTotal(perf, 1), 0u);
    // The sum is 4294967495; in 32 bits it would shrink to 199 and node 2 would lose its place as
    // the largest.
    EXPECT_EQ(ResponseTotal(perf, 2), 200u + 0xFFFFFFFFull) << "no wrap in 32 bits";
    EXPECT_EQ(MaxResponseTotal(perf), 200u + 0xFFFFFFFFull);

    BarRowGeometry g = BarRowGeometry::Compute(600, 12);
    int full = g.bar.right - g.bar.left;
    BarRowPlan top = PlanResponseRow(g, BarPoint{0, 0}, perf, 2);
    EXPECT_EQ(top.name, "example.test");
    EXPECT_EQ(top.bar.right - top.bar.left, full);
    // Node 2 has the largest total, so its bar takes the full width. The text stops at the 32-bit
    // maximum, although the total is 200 higher.
    EXPECT_EQ(top.value, FormatMilliseconds(0xFFFFFFFFu));
    ASSERT_EQ(top.fills.size(), 1u);
    EXPECT_EQ(top.fills[0].color, LegendColor(11, kResponseSlow - 1));
    BarRowPlan small = PlanResponseRow(g, BarPoint{0, 0}, perf, 0);
    EXPECT_GE(small.bar.right, small.bar.left);
    EXPECT_LT(small.bar.right - small.bar.left, 2) << "150 ms of more than 4e9";
    EXPECT_EQ(small.value, "150 ms");
    // A node with a total of zero still gets its row and its value, but neither fill nor frame.
    BarRowPlan none = PlanResponseRow(g, BarPoint{0, 0}, perf, 1);
    EXPECT_TRUE(none.drawn);
    EXPECT_TRUE(none.fills.empty());
    EXPECT_TRUE(none.frame.empty());
    EXPECT_EQ(none.value, "0 ms");
    // Valid nodes are 0 to 3; an index on either side gives a plan that is not drawn.
    EXPECT_FALSE(PlanResponseRow(g, BarPoint{0, 0}, perf, 4).drawn);
    EXPECT_FALSE(PlanResponseRow(g, BarPoint{0, 0}, perf, -1).drawn);

    // The totals are worked out once and handed to each comparison. A negative result puts the
    // first node ahead. An unknown sort kind, such as 1, or a node outside the range compares as
    // equal.
    std::vector<uint64_t> totals = ResponseTotals(perf);
    EXPECT_LT(CompareResponseNodes(perf, totals, kSortBarsByTraffic, 2, 0), 0) << "larger total first";
    EXPECT_GT(CompareResponseNodes(perf, totals, kSortBarsByTraffic, 1, 0), 0);
    EXPECT_LT(CompareResponseNodes(perf, totals, kSortBarsByName, 0, 1), 0);
    EXPECT_EQ(CompareResponseNodes(perf, totals, 1, 0, 1), 0);
    EXPECT_EQ(CompareResponseNodes(perf, totals, kSortBarsByName, 0, 9), 0);
}

TEST(BarRows, FrameRoundTheBar) {
    // The frame lies outside the bar: it reaches 2 beyond the left and top edges (10 to 8, 20 to
    // 18) and 1 beyond the right and bottom ones (50 to 51, 32 to 33).
    std::vector<BarRowPlan::Stroke> f = BarFrame(BarRect{10, 20, 50, 32});
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].color, Rgb(128, 128, 128));
    EXPECT_EQ(f[0].points.back().x, 8);
    EXPECT_EQ(f[1].points[1].y, 18);
    EXPECT_EQ(f[1].points[2].x, 51);
    EXPECT_EQ(f[2].color, Rgb(0, 0, 0));
    EXPECT_EQ(f[2].points[1].y, 33);
}

TEST(BarRows, UsageRowOutsideOrEmptyResult) {
    // One row whose volumes are all zero, so the largest total is zero as well. The row must still
    // be drawn with its name, with a bar of no width and no frame.
    auto data = MakeResult(MakeRequest(1, 5), "TrafficTypes:4:0:1:2:3:Rows:1:0:FFFFFFFF:10:0:0:0:0:0:"s);
    ASSERT_TRUE(data && data->IsComplete());
    auto& tt = static_cast<TTReportData&>(*data);
    BarRowGeometry g = BarRowGeometry::Compute(400, 12);
    BarRowPlan p = PlanUsageRow(g, BarPoint{0, 0}, tt, 0);
    EXPECT_TRUE(p.drawn);
    EXPECT_EQ(p.name, "alice");
    EXPECT_EQ(p.bar.right, p.bar.left);
    EXPECT_TRUE(p.frame.empty());
    EXPECT_EQ(p.value, "0 KB");
    EXPECT_FALSE(PlanUsageRow(g, BarPoint{0, 0}, tt, 1).drawn);
    // Row 5 does not exist, so the comparison gives 0 instead of reading a name for it.
    EXPECT_EQ(CompareUsageRows(tt, kSortBarsByName, 0, 5), 0);
}
