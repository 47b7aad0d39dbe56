/*
 * Checks how traffic, period and timeline replies become rows and cells, and how a 64-bit volume
 * is packed into a 32-bit count. A test takes a Setup from Traffic(), changes the layout where
 * needed, hands it to Begin and lets FeedBody feed the frames and end the reply. The Setup decides
 * how the text is read: the layout picks the row form, the flags add cost and baseline tokens, and
 * the shared node table supplies ids and the number of timeline cells.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/protocol.h"
#include "client/report_request.h"
#include "client/reply_traffic.h"
#include "client/rows.h"
#include "tests/client/replies_test_util.h"

using namespace std::string_literals;

namespace {
// Index 0 is id 5, 1 is -3 and 2 is 7. Each Setup holds this table's address, so it has to outlive
// the bodies.
const IdTable kNodes({5, -3, 7});

// By default the columns come from the reply's own category list; schemeCount gives the size of
// the lookup list when fromScheme is set.
TrafficReplyBody::Setup Traffic(uint32_t flagsB = 0, bool fromScheme = false, int schemeCount = 0) {
    TrafficReplyBody::Setup s;
    s.layout = TrafficReplyBody::Layout::Traffic;
    s.flagsB = flagsB;
    s.categoriesFromScheme = fromScheme;
    s.schemeCategoryCount = schemeCount;
    s.nodes = &kNodes;
    return s;
}
}  // namespace

TEST(VolumeCountTest, LargeVolumesBecomeMebibytes) {
    EXPECT_EQ(MakeVolumeCount(0), 0);
    EXPECT_EQ(MakeVolumeCount(0x7FFFFFFF), 0x7FFFFFFF);
    // 0x80000000 is the first volume beyond a signed 32-bit value. It is stored as minus its
    // mebibytes: 0x80000000 >> 20 is 2048.
    EXPECT_EQ(MakeVolumeCount(0x80000000ull), -2048);
    EXPECT_EQ(MakeVolumeCount(0x123400000ull), -(0x123400000ll >> 20));
    // The largest 64-bit volume is still too big after the shift by 20, so the count stops at
    // -0x7FFFFFFF instead of overflowing.
    EXPECT_EQ(MakeVolumeCount(~0ull), -0x7FFFFFFF);
    // Decoding shifts a negative count back to bytes. This is exact because 0x80000000 is a whole
    // number of mebibytes; smaller remainders are lost.
    EXPECT_EQ(DecodeVolume(-2048), 0x80000000ull);
    EXPECT_EQ(DecodeVolume(1234), 1234u);
}

TEST(TrafficReplyTest, RowsWithCellsOverSeveralFrames) {
    TrafficReplyBody body;
    body.Begin(Traffic());
    // Two columns (categories 6 and 11), two rows; the second frame starts with the second row.
    int rc = FeedBody(body, {"TrafficTypes:2:6:B:Rows:2:"
                             "0:2:3C:1F4:100:F4:"s,
                             "1:FFFFFFFF:10:80000000:0:80000000:"s});
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(body.RowCount(), 2u);
    EXPECT_EQ(body.ColumnCount(), 2);
    EXPECT_EQ(body.ColumnList(), (std::vector<int>{6, 11}));
    const TrafficRow& a = body.trafficRows[0];
    EXPECT_EQ(a.rowIndex, 0u);
    EXPECT_EQ(a.nodeId, 5);
    // The token 2 is an index into the node table, not an id, and leads to 7.
    EXPECT_EQ(a.mainDestId, 7);
    EXPECT_EQ(a.time, 0x3Cu);
    EXPECT_EQ(a.volume, 0x1F4);
    const TrafficRow& b = body.trafficRows[1];
    EXPECT_EQ(b.rowIndex, 1u);
    EXPECT_EQ(b.nodeId, -3);
    EXPECT_EQ(b.mainDestId, 0) << "FFFFFFFF names no node";
    EXPECT_EQ(b.volume, -2048);
    // The cells of both rows share one list, row by row: row r, column c is at r * 2 + c. They use
    // the same packing as the row volume, so 80000000 becomes -2048.
    EXPECT_EQ(body.trafficCells, (std::vector<VolumeCount>{0x100, 0xF4, 0, -2048}));
}

TEST(TrafficReplyTest, CostAndBaselineFollowFlagsB) {
    // After the count come node index, destination index, time 3C and volume 64, then the optional
    // cost 12.5 and baseline C8 in that order. The cost is a decimal number, the others are
    // hexadecimal.
    const std::string text = "TrafficTypes:0:Rows:1:0:0:3C:64:12.5:C8:";
    // With cost and baseline asked for, both tokens belong to the row.
    TrafficReplyBody withBoth;
    withBoth.Begin(Traffic(RQB_COST | RQB_COMPARISON));
    ASSERT_EQ(FeedBody(withBoth, {text}), RC_OK);
    EXPECT_DOUBLE_EQ(withBoth.trafficRows[0].cost, 12.5);
    EXPECT_EQ(withBoth.trafficRows[0].baseline, 0xC8);
    // Without them, the same text holds extra data after the one row.
    TrafficReplyBody plain;
    plain.Begin(Traffic());
    EXPECT_EQ(FeedBody(plain, {text}), RC_EXTRA_DATA);
    // Baseline only: "12.5" is no hexadecimal volume.
    TrafficReplyBody baseline;
    baseline.Begin(Traffic(RQB_COMPARISON));
    EXPECT_EQ(FeedBody(baseline, {text}), RC_BAD_RESPONSE);
}

TEST(TrafficReplyTest, ColumnListFromScheme) {
    TrafficReplyBody body;
    // Categories from the scheme: entry [category] = column; 9 is beyond the 4 entries.
    body.Begin(Traffic(0, true, 4));
    ASSERT_EQ(FeedBody(body, {"TrafficTypes:3:2:9:0:Rows:0:"s}), RC_OK);
    // Categories 2, 9 and 0 take columns 0, 1 and 2. Entry 2 is therefore 0 and entry 0 is 2,
    // while 1 and 3 stay at -1.
    EXPECT_EQ(body.ColumnList(), (std::vector<int>{2, -1, 0, -1}));
    // Category 9 has no entry in the list but still counts as a column.
    EXPECT_EQ(body.ColumnCount(), 3);
    EXPECT_EQ(body.RowCount(), 0u);
}

TEST(TrafficReplyTest, MalformedCutIncompleteAndCaps) {
    struct Case {
        const char* name;
        Frames frames;
        int result;
    };
    // Counts are signed, so 80000000 is malformed as a negative number, while 7FFFFFFF exceeds a
    // cap. The cells have a cap too: 0x10 columns times 0x140000 rows would be 0x1400000 cells,
    // refused although no row has arrived. A frame may end between two tokens of a row but not
    // inside one, so "3C" without its colon fails.
    const Case cases[] = {
        {"no keyword", {"Traffic:0:Rows:0:"s}, RC_BAD_RESPONSE},
        {"rows keyword missing", {"TrafficTypes:0:Lines:0:"s}, RC_BAD_RESPONSE},
        {"count not hex", {"TrafficTypes:0:Rows:zz:"s}, RC_BAD_RESPONSE},
        {"token cut at frame end", {"TrafficTypes:0:Rows:1:0:0:3C"s, ":64:"s}, RC_BAD_RESPONSE},
        {"ends inside the rows", {"TrafficTypes:0:Rows:2:0:0:3C:64:"s}, RC_INCOMPLETE},
        {"ends before the rows keyword", {"TrafficTypes:1:0:"s}, RC_INCOMPLETE},
        {"negative row count", {"TrafficTypes:0:Rows:80000000:"s}, RC_BAD_RESPONSE},
        {"row count beyond the cap", {"TrafficTypes:0:Rows:7FFFFFFF:"s}, RC_NO_MEMORY},
        {"column count beyond the cap", {"TrafficTypes:7FFFFFF:"s}, RC_NO_MEMORY},
        {"cells beyond the cap", {"TrafficTypes:10:0:1:2:3:4:5:6:7:8:9:A:B:C:D:E:F:Rows:140000:"s},
         RC_NO_MEMORY},
        {"negative column count", {"TrafficTypes:FFFFFFFF:"s}, RC_BAD_RESPONSE},
        {"number wider than 32 bits", {"TrafficTypes:0:Rows:1:0:0:100000000:0:"s}, RC_BAD_RESPONSE},
        {"volume wider than 64 bits", {"TrafficTypes:0:Rows:1:0:0:0:10000000000000000:"s},
         RC_BAD_RESPONSE},
        {"text after the last row", {"TrafficTypes:0:Rows:0:x"s}, RC_EXTRA_DATA},
        {"zero rows", {"TrafficTypes:0:Rows:0:"s}, RC_OK},
        {"frame ends between tokens of a row", {"TrafficTypes:0:Rows:1:0:0:"s, "3C:64:"s}, RC_OK},
    };
    for (const Case& c : cases) {
        TrafficReplyBody body;
        body.Begin(Traffic());
        EXPECT_EQ(FeedBody(body, c.frames), c.result) << c.name;
    }
}

TEST(TrafficReplyTest, MaxValueIsTheLargestMeasure) {
    // GetMaxValue of the report data reads these rows the same way; here the decoding only.
    TrafficReplyBody body;
    body.Begin(Traffic());
    ASSERT_EQ(FeedBody(body, {"TrafficTypes:0:Rows:2:0:0:3C:100000000:1:1:5:10:"s}), RC_OK);
    // 0x100000000 is stored as -4096 mebibytes and comes back without loss, being a multiple of
    // 2^20.
    EXPECT_EQ(DecodeVolume(body.trafficRows[0].volume), 0x100000000ull);
    EXPECT_EQ(body.trafficRows[1].time, 5u);
}

TEST(PeriodReplyTest, CellsCarryValueAndTopNode) {
    TrafficReplyBody body;
    TrafficReplyBody::Setup s = Traffic(RQB_COST);
    s.layout = TrafficReplyBody::Layout::Period;
    body.Begin(s);
    // The row holds start, time, volume and cost, then a pair of value and node for each of the
    // two columns.
    ASSERT_EQ(FeedBody(body, {"TrafficTypes:2:1:2:Rows:1:5F5E1000:E10:800:3:"
                              "100000000:FFFFFFFD:7:5:"s}),
              RC_OK);
    const PeriodRow& r = body.periodRows[0];
    EXPECT_EQ(r.periodStart, 0x5F5E1000u);
    EXPECT_EQ(r.time, 0xE10u);
    EXPECT_EQ(r.volume, 0x800);
    EXPECT_DOUBLE_EQ(r.cost, 3.0);
    ASSERT_EQ(body.periodCells.size(), 2u);
    EXPECT_EQ(body.periodCells[0].value, -4096);
    // The node of a period cell is the id itself, unlike the indexes in a traffic row: FFFFFFFD is
    // -3, and the 5 below would lie outside the three-entry table.
    EXPECT_EQ(body.periodCells[0].nodeId, -3);
    EXPECT_EQ(body.periodCells[1].value, 7);
    EXPECT_EQ(body.periodCells[1].nodeId, 5);
}

TEST(TimelineReplyTest, CellsBySlotColumnAndNode) {
    TrafficReplyBody body;
    TrafficReplyBody::Setup s = Traffic();
    s.layout = TrafficReplyBody::Layout::Timeline;
    body.Begin(s);
    // k = 1, S = 3: three cells per slot, one slot per frame.
    ASSERT_EQ(FeedBody(body, {"TrafficTypes:1:0:Rows:2:0:0:30:1:10:2:20:3:30:"s,
                              "384:1:0:0:0:0:0:4:40:"s}),
              RC_OK);
    // Two slots with one column and three nodes make 2 * 1 * 3 cells, each a pair of seconds and
    // volume.
    ASSERT_EQ(body.timelineCells.size(), 6u);
    EXPECT_EQ(body.timelineRows[1].slotTime, 0x384u);
    EXPECT_EQ(body.timelineRows[1].second, 1u);
    // Slot o, column c, node l is cell (o * k + c) * S + l.
    EXPECT_EQ(body.timelineCells[(0 * 1 + 0) * 3 + 1].seconds, 2u);
    EXPECT_EQ(body.timelineCells[(0 * 1 + 0) * 3 + 2].volume, 0x30);
    // This is cell 5, filled from the closing pair 4:40 of the second frame, so the index runs on
    // across frames.
    EXPECT_EQ(body.timelineCells[(1 * 1 + 0) * 3 + 2].volume, 0x40);
}

TEST(TimelineReplyTest, NoCellsWhenNoColumns) {
    TrafficReplyBody body;
    TrafficReplyBody::Setup s = Traffic();
    s.layout = TrafficReplyBody::Layout::Timeline;
    body.Begin(s);
    // With no columns the three nodes add nothing, and the slot is complete after its three
    // leading tokens.
    ASSERT_EQ(FeedBody(body, {"TrafficTypes:0:Rows:1:0:0:30:"s}), RC_OK);
    EXPECT_TRUE(body.timelineCells.empty());
}
