// Bar geometry, display modes, legend colours and labels, captions and the report commands' fields.
#include <gtest/gtest.h>

#include "app/reports/bar_geometry.h"
#include "app/reports/report_commands.h"
#include "app/reports/report_texts.h"
#include "app/reports/report_view_core.h"
#include "client/report_traffic_data.h"
#include "client/rows.h"
#include "tests/reports/report_fixture.h"

// Feeds fixed inputs to the report view's geometry, legend, caption and command functions and
// compares the results with exact pixels, colours, texts and request fields, without opening a
// window. Volumes are decoded to byte counts before they are scaled or compared. The command tests
// follow a request from its command id: BeginReportCommand sets it up, the test changes fields in
// between, and FinishReportCommand applies a dialog outcome and settles the second request. Each
// test builds its own data, so their order does not matter.
TEST(BarGeometry, RowRectanglesAndRegions) {
    BarRowGeometry g = BarRowGeometry::Compute(400, 16);
    EXPECT_EQ(g.rowHeight, 40);
    EXPECT_EQ(g.margin, 5);
    // The 395 is the width 400 less the margin 5. The bar ends 64 pixels before that, at 331, and
    // the value text starts 4 pixels further on, at 335.
    EXPECT_EQ(g.name.right, 395 / 2 - 8);
    EXPECT_EQ(g.bar.left, 5);
    EXPECT_EQ(g.bar.top, 20);
    EXPECT_EQ(g.bar.right, 395 - 64);
    EXPECT_EQ(g.value.left, 395 - 64 + 4);
    EXPECT_EQ(BarHitRegion(g, 10, 5), kBarName);
    EXPECT_EQ(BarHitRegion(g, 10, 25), kBarBar);
    // The point x 300 lies right of name.right, 395 / 2 - 8 = 189, and y 5 is above the bar's top
    // at 20, so it hits the second name.
    EXPECT_EQ(BarHitRegion(g, 300, 5), kBarSecondName);
    EXPECT_EQ(BarHitRegion(g, 380, 25), kBarNone) << "the value text posts nothing";
    // Regions repeat every rowHeight: y is 305 here, and 305 modulo 40 is 25, the same offset as
    // the bar hit in the first row.
    EXPECT_EQ(BarHitRegion(g, 10, 40 * 7 + 25), kBarBar) << "any row";
    EXPECT_EQ(BarRowGeometry::Compute(6, 16).margin, 3);
}

// BarRight returns the left edge plus the value's share of the width: half of 300 is 150, which
// puts the end at 5 + 150 = 155.
TEST(BarGeometry, LengthsScaleWithTheLargestValue) {
    // Volumes beyond 2 GiB come as negative counts of MiB and scale as their byte counts.
    uint64_t big = DecodeVolume(MakeVolumeCount(6ull << 30));
    uint64_t half = DecodeVolume(MakeVolumeCount(3ull << 30));
    EXPECT_EQ(BarRight(5, 300, big, big), 305);
    EXPECT_EQ(BarRight(5, 300, half, big), 155);
    EXPECT_EQ(BarRight(5, 300, 0, big), 5);
    // The largest 64-bit values guard the scaling against overflow, since 300 times this value
    // does not fit in 64 bits.
    EXPECT_EQ(BarRight(5, 300, ~0ull, ~0ull), 305);
    // Integer division makes ~0ull / 2 slightly less than half, so the length is cut down from
    // 149.99 to 149 and the bar ends at 154.
    EXPECT_EQ(BarRight(5, 300, ~0ull / 2, ~0ull), 154);
    // A negative result puts the larger volume first, so traffic sorts in descending order.
    EXPECT_EQ(CompareByTraffic(big, half), -1);
    EXPECT_EQ(CompareByTraffic(half, half), 0);
    EXPECT_LT(CompareByName("Zed", "alice"), 0) << "upper case first";

    // The total is 4, so the first value takes 25 of 100 pixels and the third the other 75. The
    // zero value yields no segment, yet the last one keeps its original index 2 as category, which
    // its colour and label depend on.
    auto segs = BarSegments(100, {1, 0, 3});
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].category, 0);
    EXPECT_EQ(segs[0].end, 25);
    EXPECT_EQ(segs[1].category, 2);
    EXPECT_EQ(segs[1].start, 25);
    EXPECT_EQ(segs[1].end, 100);
    EXPECT_TRUE(BarSegments(100, {0, 0}).empty()) << "no segments and no frame";
}

TEST(BarGeometry, MaxValueOfAResultWithLargeVolumes) {
    auto data = MakeResult(MakeRequest(1, 1), "TrafficTypes:0:Rows:2:0:0:0:"s + Hex(6ull << 30) + ":1:0:0:"s +
                                                  Hex(3ull << 30) + ":"s);
    // Stops the test before the cast and the row access below, which need a complete result.
    ASSERT_TRUE(data && data->IsComplete());
    auto& tt = static_cast<TTReportData&>(*data);
    EXPECT_EQ(tt.GetMaxValue(), 6ull << 30);
    // GetMaxValue is already in bytes while a row's volume is still encoded, so the row must go
    // through DecodeVolume first. 3 GiB of 6 GiB then fills 100 of 200 pixels.
    EXPECT_EQ(BarRight(0, 200, DecodeVolume(tt.GetRows()[1].volume), tt.GetMaxValue()), 100);
}

TEST(ViewCore, DisplayModes) {
    // The kind alone does not fix the mode. Kind 10 gives 1 with scheme 1 but 5 with scheme 11 and
    // command 32915, kind 11 goes the other way with 32916, and kind 2 with scheme 6 gives 3 or 2
    // depending on trafficView.
    struct Case { uint32_t kind, scheme, command; int32_t trafficView; int mode; } cases[] = {
        {1, 1, 0, 0, 1}, {10, 1, 0, 0, 1}, {11, 1, 0, 0, 5}, {12, 1, 0, 0, 4}, {13, 1, 0, 0, 4}, {6, 1, 0, 0, 0},
        {2, 1, 0, 0, 2}, {3, 1, 0, 0, 2}, {7, 1, 0, 0, 2}, {14, 1, 0, 0, 2}, {15, 1, 0, 0, 0},
        {2, 6, 0, 1, 3}, {9, 7, 0, 0, 2}, {2, 6, 0, 2, 2}, {10, 11, 32915, 0, 5}, {11, 11, 32916, 0, 1},
    };
    for (const Case& c : cases) {
        ReportRequest r;
        r.reportKind = c.kind;
        r.colorScheme = c.scheme;
        r.commandId = c.command;
        r.trafficView = c.trafficView;
        EXPECT_EQ(DisplayModeOf(&r), c.mode) << c.kind << "/" << c.scheme << "/" << c.command;
    }
    EXPECT_EQ(DisplayModeOf(nullptr), 0);
}

TEST(ViewCore, LegendColoursAndLabels) {
    // Colour and label are looked up separately: scheme 8 has a colour at index 4 but an empty
    // label. An index without an entry, such as 5 in scheme 2, gives colour 0 and an empty label.
    struct Case { uint32_t scheme; int i; uint32_t color; const char* label; } cases[] = {
        {1, 2, Rgb(192, 192, 192), "All"}, {2, 0, Rgb(128, 128, 0), "Incoming Traffic"},
        {2, 1, Rgb(0, 0, 255), "Outgoing Traffic"}, {2, 5, 0, ""},
        {5, 0, Rgb(192, 192, 192), "Not Rated"}, {5, 2, Rgb(255, 0, 0), "Unproductive"},
        {5, 3, Rgb(0, 255, 0), "Productive"}, {9, 0, Rgb(255, 0, 0), "Critical"},
        {12, 1, Rgb(255, 255, 0), "Attention"}, {8, 4, Rgb(0, 255, 0), ""},
        {13, 1, Rgb(0, 0, 255), "Net Overhead"}, {13, 3, Rgb(255, 0, 0), ""}, {6, 0, 0, ""}, {7, 1, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LegendColor(c.scheme, c.i), c.color) << c.scheme << "/" << c.i;
        EXPECT_EQ(LegendLabel(c.scheme, c.i), c.label) << c.scheme << "/" << c.i;
    }
    EXPECT_EQ(LegendLabel(3, -1), "All Applications");
    EXPECT_EQ(LegendLabel(4, 9, [](int id, std::string& n) { n = id == 9 ? "News" : ""; return id == 9; }), "News");
    // The callback's return value decides: the name it wrote is dropped when it returns false.
    EXPECT_EQ(LegendLabel(4, 2, [](int, std::string& n) { n = "x"; return false; }), "");
}

TEST(ViewCore, Captions) {
    ReportRequest r = MakeRequest(1, 1, 0x10000);
    r.filterDimension = 5;
    r.filterValue = 3;
    CaptionInputs in;
    // The fresh inputs hold no rows, which selects the "No usage" text in place of a time range.
    // The intranet part says Include because the exclude flag is not set yet.
    EXPECT_EQ(BuildCaption(r, in), "No usage information available. (Traffic Filter:Productive)  (Include Intranet traffic) ");
    in.rows = 12;
    in.start = 1000000;
    in.end = 1086400;
    in.showNumRows = true;
    r.flagsB |= RQB_EXCLUDE_INTRANET;
    // Dimension 0 removes the traffic filter part from the caption, although filterValue is still
    // 3.
    r.filterDimension = 0;
    uint32_t ids[] = {3, 8};
    r.SetIds(ids, 2);
    // Only id 3 resolves to a name, so id 8 is left out of the group list below instead of showing
    // as a blank entry.
    in.groupName = [](uint32_t id, std::string& n) { n = id == 3 ? "Sales" : ""; return id == 3; };
    EXPECT_EQ(BuildCaption(r, in), "From  " + FormatCaptionTime(1000000) + "  to  " + FormatCaptionTime(1086400) +
                                       " Group: Sales,  (Total:12) (Exclude Intranet traffic) ");
    ReportRequest tree = MakeRequest(13);
    in.showNumRows = false;
    // The inputs still hold a start, an end and 12 rows, but kind 13 shows no time range, and the
    // total is gone with showNumRows off.
    EXPECT_EQ(BuildCaption(tree, in), " (Traffic Filter:All)  (Exclude Intranet traffic) ");
    ReportRequest ipTable = MakeRequest(3);
    EXPECT_EQ(BuildCaption(ipTable, in).find("Intranet"), std::string::npos);
    EXPECT_EQ(CaptionRowCount(3, 7, 0), 7u);
    EXPECT_EQ(CaptionRowCount(2, 7, 12), 12u);
}

TEST(ViewCore, ChildLayoutAndBand) {
    ViewLayout l = LayoutDisplays(5, 500, 400, 16);
    EXPECT_EQ(l.graph.top, 48);
    EXPECT_EQ(l.graph.bottom, 48 + 120);
    // In mode 5 the main display starts where the graph ends: 48 for the header plus 120 for the
    // graph. In mode 2 it starts right below the header.
    EXPECT_EQ(l.main.top, 168);
    EXPECT_EQ(LayoutDisplays(2, 500, 400, 16).main.top, 48);
    EXPECT_EQ(LayoutDisplays(0, 500, 400, 16).main.bottom, 0);
    HeaderBand b;
    b.Layout(0, 0, 480, 400, 16, true, 500);
    EXPECT_EQ(b.band.bottom, 48);
    EXPECT_EQ(b.legend.top, 48 - 16 - 3);
    // The legend's right edge is set far beyond the window width, so it puts no practical limit on
    // the legend's width.
    EXPECT_EQ(b.legend.right, 1000000);
    EXPECT_EQ(b.upperArrow.bottom, 24);
    EXPECT_EQ(b.lowerArrow.left, 480);
    EXPECT_EQ(ArrowHalfSize(20, 10), 2);
}

namespace {
// One command with the request fields it must produce by default. Values common to the whole
// table, such as arrangement and costPerHour, are checked as constants in the loop.
struct CommandCase {
    uint32_t command;
    uint32_t flagsA, flagsB, kind, scheme, subMode, filterDimension, filterValue;
    bool hasSecond;
};
}  // namespace

TEST(ReportCommands, DefaultRequests) {
    const CommandCase cases[] = {
        {32817, 4, 0xD0000, 1, 0, 3, 1, 0, false},        {32818, 6, 0x50000, 1, 0, 3, 1, 0, false},
        {32834, 4, 0x50000, 4, 5, 3, 1, 0, false},        {32835, 4, 0x50000, 5, 5, 3, 1, 0, false},
        {32843, 4, 0xD0000, 1, 0, 3, 5, 3, false},        {32846, 6, 0xD0000, 1, 0, 3, 5, 2, false},
        {32848, 4, 0xD0000, 9, 5, 3, 1, 0, true},         {32855, 6, 0xD0000, 4, 5, 3, 1, 0, false},
        {32857, 6, 0xD0000, 5, 5, 3, 1, 0, false},        {32888, 0, 0x850000, 2, 5, 2, 1, 0, false},
        {32895, 4, 0xD0000, 9, 4, 3, 1, 0, false},        {32887, 2, 0x10000, 7, 1, 2, 1, 0, false},
        {32890, 0, 0x10000, 7, 1, 1, 1, 0, false},        {32896, 6, 0x40000, 8, 1, 1, 1, 4, false},
        {32920, 6, 0x40000, 8, 1, 1, 1, 6, false},        {32901, 5, 0x10000, 2, 6, 3, 1, 0, false},
        {32902, 7, 0x10000, 2, 6, 3, 1, 0, false},        {32903, 5, 0x90000, 9, 6, 3, 1, 0, false},
        {32908, 5, 0x90000, 5, 6, 3, 1, 0, false},        {32833, 0, 0x10000, 3, 1, 1, 1, 0, false},
        {32914, 0x10000000, 0xD0000, 12, 12, 0, 1, 0, false},
    };
    ReportRequest doc;
    for (const CommandCase& c : cases) {
        ReportRequest r, second;
        // Starts as true so that a command without a second request has to clear it.
        bool hasSecond = true;
        DefaultReportRequest(c.command, doc, ReportDialogOutcome{}, r, second, hasSecond);
        EXPECT_EQ(r.commandId, c.command);
        EXPECT_EQ(r.flagsA, c.flagsA) << c.command;
        EXPECT_EQ(r.flagsB, c.flagsB) << c.command;
        EXPECT_EQ(r.reportKind, c.kind) << c.command;
        EXPECT_EQ(r.colorScheme, c.scheme) << c.command;
        EXPECT_EQ(r.subMode, c.subMode) << c.command;
        EXPECT_EQ(r.filterDimension, c.filterDimension) << c.command;
        EXPECT_EQ(r.filterValue, c.filterValue) << c.command;
        EXPECT_EQ(hasSecond, c.hasSecond) << c.command;
        EXPECT_EQ(r.arrangement, -1);
        EXPECT_EQ(r.costPerHour, 10.0);
    }
}

TEST(ReportCommands, SecondRequestsDetailAndRanges) {
    ReportRequest doc, r, second;
    bool hasSecond = false;
    uint32_t ids[] = {4};
    DefaultReportRequest(32848, doc, {}, r, second, hasSecond);
    // The second request keeps the kind of the first, 9, and differs in colour scheme: 4 here
    // against 5 in the first.
    EXPECT_EQ(second.reportKind, 9u);
    EXPECT_EQ(second.colorScheme, 4u);

    DefaultReportRequest(32915, doc, {}, r, second, hasSecond);
    EXPECT_TRUE(hasSecond) << "the bandwidth graph's request";
    EXPECT_EQ(second.reportKind, 6u);
    EXPECT_EQ(second.colorScheme, 3u);

    BeginReportCommand(32903, doc, r, second);
    // By default 32903 has no second request, as the table above shows. Setting bothProtocols
    // between the two calls makes FinishReportCommand produce one, with scheme 7 instead of 6 and
    // a copy of the ids.
    r.bothProtocols = 1;
    r.SetIds(ids, 1);
    FinishReportCommand(32903, {}, r, second, hasSecond);
    EXPECT_TRUE(hasSecond);
    EXPECT_EQ(second.colorScheme, 7u);
    ASSERT_EQ(second.idCount, 1u);
    EXPECT_EQ(second.ids[0], 4u);

    // User Detail starts from the document's request, without its ids.
    doc = MakeRequest(4, 5, 0x50000);
    // These values differ from what the command sets, so the checks can tell inherited fields from
    // replaced ones: start 77 survives, while subMode 1 becomes 3 and kind 4 becomes 1.
    doc.subMode = 1;
    doc.start = 77;
    doc.SetIds(ids, 1);
    BeginReportCommand(32828, doc, r, second);
    EXPECT_EQ(r.commandId, 32828u);
    EXPECT_EQ(r.idCount, 0u);
    EXPECT_EQ(r.start, 77);
    EXPECT_EQ(r.subMode, 3u);
    EXPECT_EQ(r.reportKind, 1u);
    EXPECT_TRUE(r.flagsA & RQA_BY_SITES);
    BeginReportCommand(32829, doc, r, second);
    // The same r had this flag set by the previous command, so BeginReportCommand must not let old
    // flags through.
    EXPECT_FALSE(r.flagsA & RQA_BY_SITES);

    ReportDialogOutcome o;
    o.start = 100;
    o.end = 200;
    o.allData = true;
    o.shiftDown = true;
    o.now = 5000;
    BeginReportCommand(32833, doc, r, second);
    FinishReportCommand(32833, o, r, second, hasSecond);
    // The base 0x10000 is the command's own default and not the document's 0x50000; the dialog
    // outcome adds the two other bits.
    EXPECT_EQ(r.flagsB, 0x10000u | RQB_ALL_DATA | RQB_EXCLUDE_INTRANET);
    EXPECT_EQ(r.start, 100);
    BeginReportCommand(32920, doc, r, second);
    FinishReportCommand(32920, o, r, second, hasSecond);
    // With the same outcome, this command replaces the chosen range 100 to 200 by 1 to now,
    // whereas 32833 kept its start of 100.
    EXPECT_EQ(r.start, 1);
    EXPECT_EQ(r.end, 5000);
    o.node = 7;
    BeginReportCommand(32863, doc, r, second);
    FinishReportCommand(32863, o, r, second, hasSecond);
    // This command covers one day from the chosen start, 86400 seconds, and ignores the outcome's
    // end of 200.
    EXPECT_EQ(r.end, 100 + 86400);
    EXPECT_EQ(r.selectedNode, 7u);
    EXPECT_EQ(r.reportKind, 6u);
}

TEST(ReportCommands, Refusals) {
    const ReportCommandInfo* ip = FindReportCommand(32833);
    const ReportCommandInfo* login = FindReportCommand(32920);
    // Both pointers are dereferenced below, so a missing command must end the test here.
    ASSERT_TRUE(ip && login);
    EXPECT_FALSE(ReportCommandAllowed(*ip, true, 3));
    EXPECT_TRUE(ReportCommandAllowed(*ip, false, 0));
    // For 32920 the second argument decides: with the third at 0 in both calls, false refuses and
    // true allows.
    EXPECT_FALSE(ReportCommandAllowed(*login, false, 0));
    EXPECT_TRUE(ReportCommandAllowed(*login, true, 0));
    EXPECT_TRUE(ReportCommandAllowed(*FindReportCommand(32817), false, 3));
    EXPECT_EQ(FindReportCommand(32842), nullptr) << "the wizard is no report command";
    EXPECT_EQ(ReportText(TXT_NO_ACCESS), "You don't have access right to the information.");
}
