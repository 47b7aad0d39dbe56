/*
 * Follows timeline data through its stages: a sample is packed into a cell, cells enter a ring of
 * 96 slots of 900 s, and the ring is scaled and laid out for drawing. For the fill tests, helpers
 * write a reply as text and let MakeResult parse it. Volumes in that reply grow with the slot
 * number, so a total shows which slot landed where. Expected values are worked out by hand and
 * mostly sit on rounding or capping edges.
 */
#include "app/timeline_core.h"

#include <gtest/gtest.h>

#include <ctime>

#include "client/report_traffic_data.h"
#include "tests/reports/report_fixture.h"

using namespace timeline;

namespace {

// The four volumes are in KB, one for each rating from 0 to 3; omitted ones are idle.
TimelineSample Sample(int32_t id, int minutes, uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
    return TimelineSample{id, minutes, {a, b, c, d}};
}

// A timeline reply over the fixture's four nodes (alice 5, bob 7, example.test -3 of category
// 4, news.test -4 of category 9): n slots from slot time first, 900 s apart; in each slot o
// alice has 600 s and 1500 bytes of rating 1, example.test 40 s and o + 1 KB of rating 3.
std::string TimelineBody(uint32_t n, uint32_t first, bool latestFirst) {
    std::string b = "TrafficTypes:4:0:1:2:3:Rows:" + Hex(n) + ":";
    for (uint32_t i = 0; i < n; ++i) {
        // o numbers the slots by time whatever the order in the reply: with n = 10 and latest
        // first, the first row has o = 9 and starts at first + 8100.
        uint32_t o = latestFirst ? n - 1 - i : i;
        b += Hex(first + o * 900) + ":0:0:";
        // The outer loop is the rating and the inner one the node, so a row holds four blocks of
        // four seconds and volume pairs.
        for (int c = 0; c < 4; ++c) {
            for (int l = 0; l < 4; ++l) {
                uint32_t s = 0, v = 0;
                if (l == 0 && c == 1) s = 600, v = 1500;
                if (l == 2 && c == 3) s = 40, v = (o + 1) * 1000;
                b += Hex(s) + ":" + Hex(v) + ":";
            }
        }
    }
    return b;
}

// The request flag and the order of the rows must change together, since the request tells the
// reader of the result which way the rows run.
std::unique_ptr<DVGReportData> TimelineResult(uint32_t n, bool latestFirst = false) {
    ReportRequest r = MakeRequest(6, 5, RQB_DEFAULT, latestFirst ? (RQA_VOLUME | 0x4) : RQA_VOLUME);
    return MakeResult(r, TimelineBody(n, 1000000, latestFirst));
}

// Indexed by category: 4 gives rating 2 and 9 gives rating 3.
const int kRatingsTable[128] = {0, 1, 2, 3, 2, 0, 0, 0, 0, 3};

}  // namespace

TEST(TimelineCell, LevelsAndScaling) {
    // When the levels add up to more than 15, the expected values fit level * 15 / sum, rounded
    // down but at least 1. Four levels of 15 give 15 * 15 / 60 = 3 each, so the total is 12; in
    // the 18 case, 14 * 15 / 18 = 11.
    struct Case {
        TimelineSample s;
        int total, l0, l1, l2, l3;
    } cases[] = {
        {Sample(1, 5, 15000, 15000, 15000, 15000), 12, 3, 3, 3, 3},
        {Sample(1, 5, 15000, 15000), 14, 7, 7, 0, 0},
        {Sample(1, 5, 0, 1500), 1, 0, 1, 0, 0},
        // 1 + 2 + 14 + 1 = 18 scales to 1, 1, 11, 1.
        {Sample(1, 5, 1999, 2000, 14999, 1), 14, 1, 1, 11, 1},
        {Sample(1, 5, 0, 0, 0, 0), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SlotCell cell = MakeCell(c.s);
        EXPECT_EQ(CellTotalLevel(cell), c.total);
        EXPECT_EQ(CellLevel(cell, 0), c.l0);
        EXPECT_EQ(CellLevel(cell, 1), c.l1);
        EXPECT_EQ(CellLevel(cell, 2), c.l2);
        EXPECT_EQ(CellLevel(cell, 3), c.l3);
        EXPECT_EQ(CellMinutes(cell), 5);
        // A cell uses only its low 24 bits.
        EXPECT_EQ(cell >> 24, 0u);
    }
    EXPECT_EQ(CellMinutes(MakeCell(Sample(1, 40, 1))), 15);
}

TEST(TimelineCell, VolumeLevelsKbAndMinutes) {
    // One level for each full 1000 KB, capped at 15, with 1 as the least for a volume that is not
    // zero.
    struct { uint32_t kb; int level; } levels[] = {
        {0, 0}, {1, 1}, {1999, 1}, {2000, 2}, {14999, 14}, {15000, 15}, {0xFFFFFFFFu, 15}};
    for (auto& c : levels) EXPECT_EQ(LevelOfVolume(c.kb), c.level) << c.kb;
    // Positive volumes are bytes, rounded to the nearest 1000 and never to 0 unless empty.
    // Negative ones count units of 1048576 bytes: 2048 of them are 2147483648 bytes, or 2147484
    // KB. The last case exceeds 32 bits and stays at the maximum.
    struct { int32_t volume; uint32_t kb; } kbs[] = {
        {0, 0}, {1, 1}, {499, 1}, {500, 1}, {1499, 1}, {1500, 2}, {-2048, 2147484}, {-0x7FFFFFFF, 0xFFFFFFFFu}};
    for (auto& c : kbs) EXPECT_EQ(KbOfVolume(c.volume), c.kb) << c.volume;
    // Rounded to the nearest minute within 1 to 15: 89 s is 1, 90 s is 2, and 871 s, about 14.5
    // minutes, is 15.
    struct { uint32_t seconds; int minutes; } mins[] = {{1, 1}, {40, 1}, {89, 1}, {90, 2}, {871, 15}, {900, 15}, {5000, 15}};
    for (auto& c : mins) EXPECT_EQ(MinutesOfSeconds(c.seconds), c.minutes) << c.seconds;
}

TEST(SlotRing, AddsRowsAndDropsTheOldestSlot) {
    SlotRing ring(10000);
    TimelineSample two[] = {Sample(5, 3, 10), Sample(-3, 2, 0, 0, 0, 5)};
    // The callback supplies the colour of a new row from its node id. The slot total adds the KB
    // of both rows: 10 + 5 = 15.
    ring.AddSample(two, 2, [](int32_t id) { return id < 0 ? 3 : 4; });
    ASSERT_EQ(ring.RowCount(), 2);
    EXPECT_EQ(ring.Row(0).nodeId, 5);
    EXPECT_EQ(ring.Row(0).colorIndex, 4);
    EXPECT_EQ(ring.Row(1).colorIndex, 3);
    EXPECT_EQ(ring.TotalAt(0), 15u);
    TimelineSample one[] = {Sample(-3, 4, 0, 1)};
    ring.AddSample(one, 1);
    EXPECT_EQ(ring.CellAt(0, 1), 0u);  // a row without a sample is idle
    EXPECT_EQ(CellMinutes(ring.CellAt(1, 1)), 4);
    EXPECT_EQ(ring.FindRow(-3), &ring.Row(1));
    EXPECT_EQ(ring.FindRow(3), nullptr);
    // Together with the two earlier samples this makes 97 slots for 96 places, so the first is
    // dropped: start moves to 1 and the ring time by 900.
    for (int i = 0; i < 95; ++i) ring.AddSample(nullptr, 0);
    EXPECT_EQ(ring.filled(), 96);
    EXPECT_EQ(ring.start(), 1);
    EXPECT_EQ(ring.ringTime(), 10900u);
    EXPECT_EQ(CellMinutes(ring.CellAt(1, 0)), 4);  // the second slot is now the oldest
    EXPECT_EQ(ring.TotalAt(95), 0u);
    ring.ClearRows();
    EXPECT_EQ(ring.RowCount(), 0);
    EXPECT_EQ(ring.filled(), 0);
    // Clearing keeps the place in time: the empty ring starts where the 96 slots ended.
    EXPECT_EQ(ring.ringTime(), 10900u + 96 * 900);
}

TEST(SlotRing, AdvanceTo) {
    SlotRing ring(0);
    TimelineSample s[] = {Sample(5, 3, 10)};
    ring.AddSample(s, 1);
    // The gap from 900 to 3700 is 2800 s, which holds three whole slots; the remaining 100 s add
    // none.
    EXPECT_EQ(ring.AdvanceTo(900 + 3 * 900 + 100), 1);  // ends at 900: three idle slots
    EXPECT_EQ(ring.filled(), 4);
    EXPECT_EQ(ring.RowCount(), 1);
    // The ring now begins at 900000 - 86400 = 813600, and the old sample has left it.
    EXPECT_EQ(ring.AdvanceTo(900 * 1000), 1);  // far ahead: 96 idle slots ending there
    EXPECT_EQ(ring.filled(), 96);
    EXPECT_EQ(ring.ringTime() + 96u * 900, 900u * 1000);
    EXPECT_EQ(ring.CellAt(0, 95), 0u);
    EXPECT_EQ(ring.AdvanceTo(500), 0);  // at or before the end: cleared, started there
    EXPECT_EQ(ring.RowCount(), 0);
    EXPECT_EQ(ring.filled(), 0);
    EXPECT_EQ(ring.ringTime(), 500u);
}

TEST(TimelineFill, TenSlotsEndTheRing) {
    for (bool latestFirst : {false, true}) {
        auto data = TimelineResult(10, latestFirst);
        ASSERT_TRUE(data && data->IsComplete());
        auto& tl = static_cast<TLReportData&>(*data);
        SlotRing ring(2000000);  // ends after the reply's day: restarted there
        int pauses = 0;
        uint32_t last = FillRing(ring, tl, kRatingsTable, [&] { ++pauses; });
        EXPECT_EQ(last, 1000000u + 9 * 900);
        EXPECT_EQ(pauses, 10);
        ASSERT_EQ(ring.filled(), 96);
        ASSERT_EQ(ring.RowCount(), 2);  // bob and news.test were never active
        EXPECT_EQ(ring.Row(0).nodeId, 5);
        // Nodes with a positive id have colour 4 here; a negative id takes its rating from the
        // table.
        EXPECT_EQ(ring.Row(0).colorIndex, 4);
        EXPECT_EQ(ring.Row(1).nodeId, -3);
        EXPECT_EQ(ring.Row(1).colorIndex, 2);  // category 4 is rated 2
        // Ten reply slots end the ring, so the 86 before them must be idle.
        for (int i = 0; i < 86; ++i) EXPECT_EQ(ring.CellAt(0, i), 0u);
        for (int i = 86; i < 96; ++i) {
            EXPECT_EQ(CellMinutes(ring.CellAt(0, i)), 10);
            EXPECT_EQ(CellLevel(ring.CellAt(0, i), 1), 1);  // 1500 bytes: 2 KB
            EXPECT_EQ(CellMinutes(ring.CellAt(1, i)), 1);
            EXPECT_EQ(CellLevel(ring.CellAt(1, i), 3), LevelOfVolume(uint32_t(i - 86 + 1))) << i;
            // Alice adds 2 KB to each slot and the other node 1 to 10 KB, so the total rises from
            // 3 at slot 86 to 12 at slot 95.
            EXPECT_EQ(ring.TotalAt(i), 2u + uint32_t(i - 86 + 1));
        }
        // The labels at the slots' right edges: the last slot ends 900 s after its start.
        EXPECT_EQ(ring.ringTime() + 95u * 900, last + 900);
        std::string title = RangeTitle("From  %s  to  %s", last);
        char a[64], b[64];
        // The title covers the 86400 s up to the end of the last slot. The expected text uses the
        // same local time and "%c" format, so it holds in whatever time zone the test runs.
        time_t ta = time_t(last + 900 - 86400), tb = time_t(last + 900);
        strftime(a, sizeof a, "%c", localtime(&ta));
        strftime(b, sizeof b, "%c", localtime(&tb));
        EXPECT_EQ(title, std::string("From  ") + a + "  to  " + b);
    }
}

TEST(TimelineFill, OnlyTheLatest96Of120) {
    auto data = TimelineResult(120, true);
    ASSERT_TRUE(data && data->IsComplete());
    auto& tl = static_cast<TLReportData&>(*data);
    ResultSlots slots = SlotsOfResult(tl);
    // 120 slots minus the 96 that fit leaves out the oldest 24, so the first kept slot is number
    // 24.
    ASSERT_EQ(slots.rows.size(), 96u);
    EXPECT_EQ(slots.firstSlotTime, 1000000u + 24 * 900);
    EXPECT_EQ(slots.lastSlotTime, 1000000u + 119 * 900);
    // The rows are listed by time but index the reply: slot 24 is row 119 - 24 = 95, and the
    // newest slot is row 0.
    EXPECT_EQ(slots.rows.front(), 95u);  // latest first in the reply
    EXPECT_EQ(slots.rows.back(), 0u);
    SlotRing ring(0);
    FillRing(ring, tl, kRatingsTable);
    EXPECT_EQ(ring.TotalAt(0), 2u + 25);  // slot 24 carries 25 KB
    EXPECT_EQ(ring.TotalAt(95), 2u + 120);
    // A second fill of the same result gives the same ring.
    FillRing(ring, tl, kRatingsTable);
    EXPECT_EQ(ring.filled(), 96);
    EXPECT_EQ(ring.TotalAt(95), 2u + 120);
}

TEST(TimelineFill, EmptyReplyUsesTheRequestRange) {
    auto data = MakeResult(MakeRequest(6, 5), "TrafficTypes:4:0:1:2:3:Rows:0:");
    ASSERT_TRUE(data && data->IsComplete());
    auto& tl = static_cast<TLReportData&>(*data);
    ResultSlots slots = SlotsOfResult(tl);
    EXPECT_EQ(slots.firstSlotTime, 1000000u);
    // The range ends at 1086400, and its last slot starts 900 s before that.
    EXPECT_EQ(slots.lastSlotTime, 1086400u - 900);
    SlotRing ring(0);
    FillRing(ring, tl, kRatingsTable);
    // Without rows the ring still covers the full day with idle slots.
    EXPECT_EQ(ring.filled(), 96);
    EXPECT_EQ(ring.RowCount(), 0);
}

TEST(TimelineGraph, Scale) {
    SlotRing ring(0);
    // An empty ring has no totals to measure and takes the same fixed top as one that is all idle.
    EXPECT_EQ(ScaleOf(ring).top, 1000000.0);
    for (int i = 0; i < 5; ++i) ring.AddSample(nullptr, 0);
    GraphScale zero = ScaleOf(ring);
    EXPECT_EQ(zero.bottom, 0.0);
    EXPECT_EQ(zero.top, 1000000.0);
    TimelineSample s[] = {Sample(5, 3, 1234)};
    ring.AddSample(s, 1);
    GraphScale g = ScaleOf(ring);  // step 246.8 -> 300; top 1500
    EXPECT_EQ(g.bottom, 0.0);
    EXPECT_EQ(g.top, 1500.0);
    SlotRing small(0);
    TimelineSample t[] = {Sample(5, 3, 2)};
    small.AddSample(nullptr, 0);
    small.AddSample(t, 1);
    GraphScale h = ScaleOf(small);
    // The span of 2 gives a step of 1 and a top of 3, which is then widened to at least 5.
    EXPECT_GE(h.top - h.bottom, 5.0);
    EXPECT_GT(h.top, 2.0);
}

// The step is a fifth of the span, its "%.0f" text's leading digit plus one at that text's
// power of ten; the top is the next multiple above the largest total.
TEST(TimelineGraph, ScaleOfTotals) {
    // In the case from 33 to 79 the span is 46 and the step 9.2, shown as "9" and raised to 10.
    // The range then opens outwards to 30 and 80.
    struct Case {
        uint32_t least, most;
        double bottom, top;
    } const cases[] = {
        {0, 46, 0, 50},          // step 9.2 shows as "9": 10
        {0, 12, 0, 15},          // 2.4 shows as "2": 3
        {0, 45, 0, 50},          // 9 exactly: 10
        {0, 48, 0, 60},          // 9.6 shows as "10": 20
        {0, 50, 0, 60},          // 10: 20, and a top strictly above 50
        {100, 146, 100, 150},    // the bottom is the multiple at or below the smallest
        {33, 79, 30, 80},
        {0, 1234, 0, 1500},      // 246.8 shows as "247": 300
        {0, 4999, 0, 6000},      // 999.8 shows as "1000": 2000
        {0, 2, 0, 5},            // 0.4 shows as "0": 1, the range widened to 5
        {0, 0, 0, 1000000},      // all idle: the fixed range
        {7, 7, 0, 1000000},      // nothing between smallest and largest
    };
    for (const Case& c : cases) {
        GraphScale g = ScaleOfTotals(c.least, c.most);
        EXPECT_EQ(g.bottom, c.bottom) << c.least << " to " << c.most;
        EXPECT_EQ(g.top, c.top) << c.least << " to " << c.most;
    }
}

TEST(TimelineLayout, MeasuresPagesAndBars) {
    Layout l = MakeLayout(15, 150, true);
    EXPECT_EQ(l.leftMargin, 6);
    EXPECT_EQ(l.rightMargin, 18);
    EXPECT_EQ(l.barUnit, 10);
    EXPECT_EQ(l.axisBand, 25);
    EXPECT_EQ(l.graphHeight, 135);
    EXPECT_EQ(MakeLayout(15, 150, false).graphHeight, 90);
    // (600 - 30 - 2 - 135 - 25) / 17 = 24
    EXPECT_EQ(RowsPerPage(l, 600), 24);
    // A height too small for even one row still gives one, so the page count never divides by
    // zero.
    EXPECT_EQ(RowsPerPage(l, 10), 1);
    // No rows still make one page, 24 fill it exactly, and the 25th starts a second.
    EXPECT_EQ(PageCount(l, 600, 0), 1);
    EXPECT_EQ(PageCount(l, 600, 24), 1);
    EXPECT_EQ(PageCount(l, 600, 25), 2);

    EXPECT_EQ(BarOfCell(0, 30, l, 100).width, 0);
    SlotCell cell = MakeCell(Sample(1, 15, 15000, 15000));  // levels 7, 7: total 14
    CellBar bar = BarOfCell(cell, 30, l, 100);
    // 15 minutes fill the whole slot width of 30.
    EXPECT_EQ(bar.width, 30);
    ASSERT_EQ(bar.count, 2);
    // lift (15 - 10) / 2 + (10 - 10 * 15 / 16) / 2 = 2 + 0
    EXPECT_EQ(bar.layers[0].bottom, 98);
    EXPECT_EQ(bar.layers[0].rating, 0);
    EXPECT_EQ(bar.layers[0].top, 98 - 4);  // 7 * 10 / 15
    // Y grows downwards and the layers stack upwards, so each starts at the top of the one below
    // it.
    EXPECT_EQ(bar.layers[1].bottom, bar.layers[0].top);
    SlotCell thin = MakeCell(Sample(1, 1, 0, 0, 0, 1));
    CellBar t = BarOfCell(thin, 10, l, 100);
    // One minute of 15 in a width of 10 rounds down to 0 and is raised to 1, so short use stays
    // visible; the height of a level 1 layer gets the same minimum.
    EXPECT_EQ(t.width, 1);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.layers[0].rating, 3);
    EXPECT_EQ(t.layers[0].bottom - t.layers[0].top, 1);
}

TEST(TimelineTime, ClockAndMidnight) {
    time_t now = time(nullptr);
    // Copied by value, because later localtime calls reuse the same buffer.
    struct tm lt = *localtime(&now);
    char expect[16];
    snprintf(expect, sizeof expect, "%02d:%02d", lt.tm_hour, lt.tm_min);
    EXPECT_STREQ(FormatClockTime(now), expect);

    struct tm noon = lt;
    // With -1 mktime works out daylight saving for that moment itself instead of taking over the
    // flag of the current time.
    noon.tm_hour = 12; noon.tm_min = 30; noon.tm_sec = 0; noon.tm_isdst = -1;
    time_t t = mktime(&noon);
    // From 12:30 the result is the midnight that began the same day; the 23:10 case below must
    // instead move forward to the next one.
    time_t m = GetLocalMidnight(t, 1);
    struct tm mt = *localtime(&m);
    EXPECT_EQ(mt.tm_hour, 0);
    EXPECT_EQ(mt.tm_min, 0);
    EXPECT_EQ(mt.tm_mday, noon.tm_mday);
    struct tm late = lt;
    late.tm_hour = 23; late.tm_min = 10; late.tm_sec = 0; late.tm_isdst = -1;
    time_t n = GetLocalMidnight(mktime(&late), 1);
    EXPECT_GT(n, mktime(&late));
    EXPECT_STREQ(FormatClockTime(n), "00:00");
}
