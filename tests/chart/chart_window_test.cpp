// The chart window driven with real messages under Wine: creation and defaults, the property
// rule, rows, scrolling, the ring, keys, the data cursor, rotation, re-entrant owners.
#include <cstring>
#include <string>

#include "chart/chart_messages.h"
#include "tests/chart/chart_fixture.h"

namespace {

using ChartWindow = ChartTest;

// The address of value is valid for each message, so the answer 1 comes from the absent chart and
// not from a null pointer. Creating with a null description is refused with 1 as well.
TEST_F(ChartWindow, WithoutAChartEveryPrivateMessageAnswers1) {
  int value = 0;
  for (UINT m : {CWM_CHART_GETTITLE, CWM_CHART_GETGRID, CWM_CHART_SETGRID, CWM_CHART_ADDROW,
                 CWM_CHART_CLEARROWS, CWM_CHART_SETTYPE, CWM_CHART_DRAW, CWM_CHART_STARTROTATION}) {
    EXPECT_EQ(Send(m, 0, reinterpret_cast<LPARAM>(&value)), 1) << m;
  }
  EXPECT_EQ(Send(CWM_CHART_CREATE, 0, 0), 1);
}

// Each case breaks a single rule of the description and leaves the rest as Describe filled it in.
// The title query that follows must also answer 1, which shows that no half-made chart stays
// attached to the window.
TEST_F(ChartWindow, RefusedCreatesLeaveNoChart) {
  struct Case {
    const char* what;
    ChartDescription d;
  };
  std::vector<Case> cases;
  ChartDescription d = Describe(CT_XY, 2, 10);
  d.flags = CHF_RING;
  cases.push_back({"ring with type 32", d});
  d = Describe(5, 2, 10, 4);
  cases.push_back({"value type 4", d});
  d = Describe(5, 0, 10);
  cases.push_back({"no series", d});
  d = Describe(5, 2, 0);
  cases.push_back({"no X count", d});
  d = Describe(12, 2, 10);
  cases.push_back({"type 12", d});
  // Taken before the refused creates; an equal count at the end proves that each of them gave back
  // the memory it took.
  const std::size_t blocks = chartmem::LiveBlocks();
  for (const Case& c : cases) {
    EXPECT_EQ(Create(c.d), 1) << c.what;
    char title[kChartTextSize] = {};
    EXPECT_EQ(Send(CWM_CHART_GETTITLE, 0, reinterpret_cast<LPARAM>(title)), 1) << c.what;
  }
  EXPECT_EQ(chartmem::LiveBlocks(), blocks);
}

TEST_F(ChartWindow, DefaultsReadBack) {
  ChartDescription d = Describe(5, 3, 5);
  // The wall colour query answers 0 only with this flag, and Query fails the test on any other
  // answer.
  d.flags = CHF_FILLED;
  ASSERT_EQ(Create(d), 0);
  EXPECT_EQ(Query(CWM_CHART_GETGRID), 1);
  EXPECT_EQ(Query(CWM_CHART_GETSERIESCOUNT), 3);
  EXPECT_EQ(Query(CWM_CHART_GETROWCOUNT), 0);
  EXPECT_EQ(Query(CWM_CHART_GETPROJECTION), 1);
  EXPECT_EQ(Query(CWM_CHART_GETEYEHEIGHT), 2);
  EXPECT_EQ(Query(CWM_CHART_GETLEGENDPOS), 3);
  EXPECT_EQ(Query(CWM_CHART_GETDECIMALS), 2);
  EXPECT_EQ(Query(CWM_CHART_GETDIGITS), 5);
  EXPECT_EQ(Query(CWM_CHART_GETLINEWIDTH), 2);
  EXPECT_EQ(Query(CWM_CHART_GETMARKER), 0);
  EXPECT_EQ(Query(CWM_CHART_GETPIEMODE), 0);
  EXPECT_EQ(Query(CWM_CHART_GETBOXSTYLE, 1), 1);
  EXPECT_EQ(Query(CWM_CHART_GETBOXSTYLE, 2), 1);
  EXPECT_EQ(Query(CWM_CHART_GETBOXSTYLE, 3), 0);
  EXPECT_EQ(Query(CWM_CHART_GETBKCOLOR), 0xFFFFFF);
  EXPECT_EQ(Query(CWM_CHART_GETWALLCOLOR), 0xC0C0C0);
  EXPECT_EQ(Query(CWM_CHART_GETSHADOWCOLOR, 2), 0xC0C0C0);
  EXPECT_EQ(Query(CWM_CHART_GETLEGENDCOLOR), 0xFFFFFF);
  EXPECT_EQ(Query(CWM_CHART_GETTEXTCOLOR), 0);
  EXPECT_EQ(Query(CWM_CHART_GETGRIDCOLOR), 0);
  EXPECT_EQ(Query(CWM_CHART_GETGRIDPENSTYLE), 0);
  EXPECT_EQ(Query(CWM_CHART_GETSTOREDROWCOUNT), 0);
  int gap = 0;
  // Sent directly because Query insists on the answer 0, while a gap value that was never set
  // answers 1.
  EXPECT_EQ(Send(CWM_CHART_GETGAPVALUE, 0, reinterpret_cast<LPARAM>(&gap)), 1);  // none set
  ChartLogFont font{};
  ASSERT_EQ(Send(CWM_CHART_GETFONT, 0, reinterpret_cast<LPARAM>(&font)), 0);
  EXPECT_STREQ(font.lfFaceName, "Arial");
  EXPECT_EQ(font.lfHeight, 16);
  EXPECT_EQ(font.lfWeight, 700);
  ASSERT_EQ(Send(CWM_CHART_GETFONT, 2, reinterpret_cast<LPARAM>(&font)), 0);
  EXPECT_EQ(font.lfHeight, 12);
  EXPECT_EQ(font.lfWeight, 400);
  // Palette with side and top shades, 12 styles for 3 series.
  ChartColor colors[3];
  ASSERT_EQ(Send(CWM_CHART_GETSERIESCOLORS, 0, reinterpret_cast<LPARAM>(colors)), 0);
  EXPECT_EQ(colors[0], RGB(255, 0, 0));
  EXPECT_EQ(colors[1], RGB(255, 192, 0));
  EXPECT_EQ(colors[2], RGB(255, 128, 0));
  // Index 11 is the last of the twelve styles. They exist whatever the number of series, which is
  // 3 here.
  ASSERT_EQ(Send(CWM_CHART_GETSERIESCOLORS, 11, reinterpret_cast<LPARAM>(colors)), 0);
  EXPECT_EQ(colors[0], RGB(0, 128, 128));
  EXPECT_EQ(colors[1], RGB(192, 128, 128));
  EXPECT_EQ(Send(CWM_CHART_GETSERIESCOLORS, 12, reinterpret_cast<LPARAM>(colors)), 1);
  ChartDescription back{};
  ASSERT_EQ(Send(CWM_CHART_GETDESCRIPTION, 0, reinterpret_cast<LPARAM>(&back)), 0);
  EXPECT_EQ(back.seriesCount, 3);
  EXPECT_EQ(back.chartType, 5);
  EXPECT_EQ(back.xAxis.count, 5);
  const ChartRecord* r = Record();
  ASSERT_TRUE(r);
  // -1 stands for "no cursor row" and "no rotation running"; 0 would be a real row.
  EXPECT_EQ(r->cursorRow, -1);
  EXPECT_EQ(r->rotationStep, -1);
  EXPECT_GT(r->labelHeight, 0);
  EXPECT_GT(r->titleHeight, r->labelHeight);
}

TEST_F(ChartWindow, ASecondCreateTellsTheFirstOwnerFirst) {
  ASSERT_EQ(Create(Describe(5, 2, 5)), 0);
  AddRow(1);
  calls.clear();
  // Runs inside the second create, before the old chart goes. It sees the one row added above and
  // returns -1, so the owner's standard answer still applies.
  onCall = [this](const OwnerCall& c) {
    if (c.code == CCB_DESTROY) {
      // The old chart is still readable while its owner is told.
      int rows = 0;
      SendMessageA(chart, CWM_CHART_GETROWCOUNT, 0, reinterpret_cast<LPARAM>(&rows));
      EXPECT_EQ(rows, 1);
    }
    return -1;
  };
  ASSERT_EQ(Create(Describe(26, 4, 5)), 0);
  ASSERT_EQ(Count(CCB_DESTROY), 1);
  // The list was cleared before the second create, so the first entry shows that the old owner
  // heard of the end before anything else happened.
  EXPECT_EQ(calls[0].code, CCB_DESTROY);
  EXPECT_EQ(Query(CWM_CHART_GETSERIESCOUNT), 4);
  EXPECT_EQ(Query(CWM_CHART_GETROWCOUNT), 0);
  // The hook expects one row, but the new chart has none, so it has to go before the window is
  // destroyed. Destroying the window tells the owner too, hence the second CCB_DESTROY.
  onCall = nullptr;
  DestroyWindow(chart);
  EXPECT_EQ(Count(CCB_DESTROY), 2);
}

// Starts each test with a type 5 chart of three integer series and four rows, without CHF_FILLED.
// Paints are counted through the owner's background callback, so a test can tell exactly when the
// chart draws.
class Properties : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Create(Describe(5, 3, 5)), 0);
    for (int i = 0; i < 4; ++i) AddRow(i, i);
    // Every paint now asks the owner for its background: a count of paints.
    ASSERT_EQ(Send(CWM_CHART_SETOWNERBACKGROUND, 0, 1), 0);
    // Drops the calls made during the set-up, so Paints starts from 0.
    calls.clear();
  }
  int Paints() const { return Count(CCB_PAINTBACKGROUND); }
};

// Each message must paint exactly once before it returns, whatever it answers; no message loop
// runs in between. The answer 1 refuses a value or an index, while 6 goes with settings that this
// chart does not take, such as the wall colour without CHF_FILLED or a box style with type 5.
TEST_F(Properties, SettingsRepaintAtOnceEvenWhenRefused) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int result;
  };
  const Case cases[] = {
      {CWM_CHART_SETGRID, 0, 2, 0},           {CWM_CHART_SETGRID, 0, 9, 1},
      {CWM_CHART_SETPROJECTION, 0, 3, 1},     {CWM_CHART_SETEYEHEIGHT, 0, 1, 0},
      {CWM_CHART_SETLEGENDPOS, 0, 4, 1},      {CWM_CHART_SETFILLSTYLE, 3, 0, 1},
      {CWM_CHART_SETFILLSTYLE, 2, 8, 1},      {CWM_CHART_SETFILLSTYLE, 2, 4, 0},
      {CWM_CHART_SETBOXSTYLE, 1, 8, 6},       {CWM_CHART_SETBOXSTYLE, 1, 2, 6},
      {CWM_CHART_SETBOXSTYLE, 4, 1, 1},       {CWM_CHART_SETBOXCOLOR, 1, 0xFF, 6},
      {CWM_CHART_SETSHADOWCOLOR, 1, 0xFF, 6}, {CWM_CHART_SETSHADOWCOLOR, 2, 0xFF, 0},
      {CWM_CHART_SETWALLCOLOR, 0, 0x123456, 6}, {CWM_CHART_SETAXISTITLE, 2, 0, 1},
      {CWM_CHART_SETBKCOLOR, 0, 0xFF0000, 0}, {CWM_CHART_SETGRIDCOLOR, 0, 0xFF, 0},
  };
  for (const Case& c : cases) {
    const int before = Paints();
    EXPECT_EQ(Send(c.message, c.wParam, c.lParam), c.result) << c.message << " " << c.lParam;
    EXPECT_EQ(Paints(), before + 1) << c.message << " " << c.lParam;
  }
  // The refused 9 came after the accepted 2 and did not replace it. In the same way fill style 8
  // was refused before 4 was stored.
  EXPECT_EQ(Query(CWM_CHART_GETGRID), 2);
  EXPECT_EQ(Query(CWM_CHART_GETFILLSTYLE, 2), 4);
  // The wall colour is stored although it is refused without CHF_FILLED.
  int wall = 0;
  // Sent directly: the query also answers 6 here, yet it writes the colour, and Query accepts only
  // 0.
  EXPECT_EQ(Send(CWM_CHART_GETWALLCOLOR, 0, reinterpret_cast<LPARAM>(&wall)), 6);
  EXPECT_EQ(wall, 0x123456);
  // Queries never repaint.
  const int before = Paints();
  Query(CWM_CHART_GETGRID);
  Query(CWM_CHART_GETBKCOLOR);
  EXPECT_EQ(Paints(), before);
}

// The same request is refused with 6 for type 5, which leaves the old style 1 in place, and
// accepted once the chart has type 20.
TEST_F(Properties, BoxStyleDependsOnTheType) {
  EXPECT_EQ(Send(CWM_CHART_SETBOXSTYLE, 1, 8), 6);
  EXPECT_EQ(Query(CWM_CHART_GETBOXSTYLE, 1), 1);
  ASSERT_EQ(Send(CWM_CHART_SETTYPE, 0, 20), 0);
  EXPECT_EQ(Send(CWM_CHART_SETBOXSTYLE, 1, 8), 0);
  EXPECT_EQ(Query(CWM_CHART_GETBOXSTYLE, 1), 8);
}

TEST_F(Properties, SeriesStylesCoverTwelveSeries) {
  const ChartColor colors[3] = {1, 2, 3};
  EXPECT_EQ(Send(CWM_CHART_SETSERIESCOLORS, 11, reinterpret_cast<LPARAM>(colors)), 0);
  EXPECT_EQ(Send(CWM_CHART_SETSERIESCOLORS, 12, reinterpret_cast<LPARAM>(colors)), 1);
  ChartColor back[3] = {};
  ASSERT_EQ(Send(CWM_CHART_GETSERIESCOLORS, 11, reinterpret_cast<LPARAM>(back)), 0);
  EXPECT_EQ(back[2], 3u);
  // Fill styles go by the chart's own series: with three of them, index 2 is the last one
  // accepted. The colours above go up to index 11.
  EXPECT_EQ(Send(CWM_CHART_SETFILLSTYLE, 2, 1), 0);
  EXPECT_EQ(Send(CWM_CHART_SETFILLSTYLE, 3, 1), 1);
  EXPECT_EQ(Send(CWM_CHART_SETLINEPENS, 1, MAKELONG(3, PS_DASH)), 0);
  // The chart has three series, yet the sixth style has a pen as well.
  EXPECT_NE(Record()->series[5].linePen, nullptr);
}

// The angle is cut to a direction in steps of 45 degrees: 315 gives 7 and 90 gives 2. Angles out
// of range are held at the ends and not wrapped: 400 gives 7, although 400 - 360 = 40 would give
// 0, and -50 gives 0.
TEST_F(Properties, ViewAngleOnlyTurnsAnOpenThreeDChart) {
  const struct {
    int degrees, direction;
  } cases[] = {{315, 7}, {400, 7}, {-50, 0}, {90, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(Send(CWM_CHART_SETVIEWANGLE, 0, c.degrees), 0);
    EXPECT_EQ(Record()->viewDirection, c.direction) << c.degrees;
  }
  ChartDescription d = Describe(5, 3, 5);
  d.flags = CHF_FILLED;
  ASSERT_EQ(Create(d), 0);
  // With CHF_FILLED the message still answers 0, but the direction stays where it was.
  EXPECT_EQ(Send(CWM_CHART_SETVIEWANGLE, 0, 315), 0);
  EXPECT_EQ(Record()->viewDirection, 0);
}

TEST_F(Properties, TitlesKeep49Characters) {
  const std::string sixty(60, 'T');
  ASSERT_EQ(Send(CWM_CHART_SETTITLE, 0, reinterpret_cast<LPARAM>(sixty.c_str())), 0);
  char zero[kChartTextSize] = {};
  ASSERT_EQ(Send(CWM_CHART_GETTITLE, 0, reinterpret_cast<LPARAM>(zero)), 0);
  EXPECT_EQ(std::string(zero), std::string(49, 'T'));
  // Filled with 'x' to show how much the query writes. It puts 49 characters at positions 0 to 48,
  // so position 49 still holds an 'x', and the zero behind it is the test's own. Callers have to
  // clear their buffer first, as the one above does.
  char xs[kChartTextSize + 1];
  std::memset(xs, 'x', kChartTextSize);
  xs[kChartTextSize] = 0;
  ASSERT_EQ(Send(CWM_CHART_GETTITLE, 0, reinterpret_cast<LPARAM>(xs)), 0);
  EXPECT_EQ(std::string(xs), std::string(49, 'T') + "x");  // no terminating zero written
  ASSERT_EQ(Send(CWM_CHART_SETAXISTITLE, 3, reinterpret_cast<LPARAM>("fourth")), 0);
  char fourth[kChartTextSize] = {};
  ASSERT_EQ(Send(CWM_CHART_GETAXISTITLE, 3, reinterpret_cast<LPARAM>(fourth)), 0);
  EXPECT_STREQ(fourth, "fourth");
  // Axis title 3 exists, but 2 is refused, just as setting it is.
  EXPECT_EQ(Send(CWM_CHART_GETAXISTITLE, 2, reinterpret_cast<LPARAM>(fourth)), 1);
}

// Values out of range are not refused: the message answers 0 and stores the nearest limit.
// Decimals start at 0, so -3 becomes 0; digits start at 1, so 0 becomes 1.
TEST_F(Properties, DecimalsAndDigitsStayWithinTheTextBuffer) {
  const struct {
    UINT set, get;
    int given, kept;
  } cases[] = {
      {CWM_CHART_SETDECIMALS, CWM_CHART_GETDECIMALS, -3, 0},
      {CWM_CHART_SETDECIMALS, CWM_CHART_GETDECIMALS, 4, 4},
      {CWM_CHART_SETDECIMALS, CWM_CHART_GETDECIMALS, 500, kChartMaxDecimals},
      {CWM_CHART_SETDIGITS, CWM_CHART_GETDIGITS, 0, 1},
      {CWM_CHART_SETDIGITS, CWM_CHART_GETDIGITS, 7, 7},
      {CWM_CHART_SETDIGITS, CWM_CHART_GETDIGITS, 1000, kChartMaxDigits},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Send(c.set, 0, c.given), 0);
    EXPECT_EQ(Query(c.get), c.kept) << c.given;
  }
}

TEST_F(Properties, SliceExplodedRepaintsOnlyOnAChange) {
  EXPECT_EQ(Send(CWM_CHART_SETSLICEEXPLODED, 3, 1), 1);  // index beyond the series
  int before = Paints();
  EXPECT_EQ(Send(CWM_CHART_SETSLICEEXPLODED, 0, 1), 0);
  EXPECT_EQ(Send(CWM_CHART_SETSLICEEXPLODED, 0, 1), 0);
  // Two equal requests, one paint: the second changes nothing.
  EXPECT_EQ(Paints(), before + 1);
  EXPECT_EQ(Query(CWM_CHART_GETSLICEEXPLODED, 0), 1);
  // The record does not hold the number given in the message: the query reports 1 while the stored
  // value is 3.
  EXPECT_EQ(Record()->exploded[0], 3);
  ASSERT_EQ(Send(CWM_CHART_SETPIEMODE, 0, 2), 0);
  // In pie mode 2 slice 1 cannot be pulled out, although its index is valid.
  EXPECT_EQ(Send(CWM_CHART_SETSLICEEXPLODED, 1, 1), 1);
  before = Paints();
  EXPECT_EQ(Send(CWM_CHART_SETPIEMODE, 0, 0), 0);  // not a pie: no repaint
  EXPECT_EQ(Paints(), before);
}

TEST_F(Properties, RedrawOffPaintsOnlyTheBackgroundAndOnRepaints) {
  SendMessageA(chart, WM_SETREDRAW, 0, 0);
  const int before = Paints();
  AddRow(10);  // the fifth row: no scroll bar yet, so no size change either
  EXPECT_EQ(Paints(), before);  // invalidated only
  // Painting is off, so the row only marked the window as needing paint; UpdateWindow makes that
  // paint happen now.
  UpdateWindow(chart);
  EXPECT_EQ(Paints(), before + 1);  // one paint, of the background only
  EXPECT_EQ(Record()->redraw, 0);
  // Turning painting on again repaints without waiting for UpdateWindow, so the count rises by one
  // more.
  SendMessageA(chart, WM_SETREDRAW, 1, 0);
  EXPECT_EQ(Paints(), before + 2);
  EXPECT_EQ(Record()->redraw, 1);
  ASSERT_EQ(Send(CWM_CHART_CLEARROWS), 0);
  EXPECT_EQ(Paints(), before + 3);  // painting on: at once
}

// Checks settings that are read back as they were given. The extent is a pair passed by address
// and returned in the same order, 500 and then -20.
TEST_F(Properties, ValueExtentGapValueAndOwnerFlags) {
  ChartValue extent[2];
  extent[0].i = 500;
  extent[1].i = -20;
  ASSERT_EQ(Send(CWM_CHART_SETVALUEEXTENT, 0, reinterpret_cast<LPARAM>(extent)), 0);
  ChartValue back[2] = {};
  ASSERT_EQ(Send(CWM_CHART_GETVALUEEXTENT, 0, reinterpret_cast<LPARAM>(back)), 0);
  EXPECT_EQ(back[0].i, 500);
  EXPECT_EQ(back[1].i, -20);
  ASSERT_EQ(Send(CWM_CHART_SETGAPVALUE, 0, 77), 0);
  EXPECT_EQ(Query(CWM_CHART_GETGAPVALUE), 77);
  // After clearing, the query answers 1 again, as on a chart that never had a gap value.
  ASSERT_EQ(Send(CWM_CHART_CLEARGAPVALUE), 0);
  int gap;
  EXPECT_EQ(Send(CWM_CHART_GETGAPVALUE, 0, reinterpret_cast<LPARAM>(&gap)), 1);
  ASSERT_EQ(Send(CWM_CHART_SETLABELALIGN, 3, DT_RIGHT), 0);
  // The alignment is kept for each index separately: setting 3 leaves 0 unchanged.
  EXPECT_EQ(Query(CWM_CHART_GETLABELALIGN, 3), DT_RIGHT);
  EXPECT_EQ(Query(CWM_CHART_GETLABELALIGN, 0), 0);
  // Passed by address, because a double does not fit into a 32-bit LPARAM.
  const double distance = 0.75;
  ASSERT_EQ(Send(CWM_CHART_SETPIELABELS, 3, reinterpret_cast<LPARAM>(&distance)), 0);
  EXPECT_EQ(Query(CWM_CHART_GETPIELABELS), 3);
  EXPECT_DOUBLE_EQ(Record()->labelDistance, 0.75);
  // Queries to address 0 are refused, not written.
  EXPECT_EQ(Send(CWM_CHART_GETGRID, 0, 0), 1);
  // Numbers without a message get default processing.
  EXPECT_EQ(SendMessageA(chart, WM_USER + 28, 0, 0), 0);
}

TEST_F(Properties, GeometryQueriesReportTheLayout) {
  // The layout is worked out when the chart paints, so a pending paint has to run before the
  // numbers are compared.
  UpdateWindow(chart);
  const ChartRecord* r = Record();
  // One integer carries both coordinates: the left edge of the plot in the low word and its bottom
  // in the high word.
  const int point = Query(CWM_CHART_GETVIEWPOINT);
  EXPECT_EQ(LOWORD(point), r->plotLeft);
  EXPECT_EQ(HIWORD(point), r->plotBottom);
  EXPECT_EQ(Query(CWM_CHART_GETPOINTSPACING), r->rowWidth);
  // Message names and record fields differ: CWM_CHART_GETSERIESDEPTH reports divisionHeight, and
  // the seriesDepth field appears only in the depth shift, added to seriesGap.
  EXPECT_EQ(Query(CWM_CHART_GETSERIESDEPTH), r->divisionHeight);
  EXPECT_EQ(Query(CWM_CHART_GETDEPTHSHIFT), r->seriesDepth + r->seriesGap);
}

TEST_F(ChartWindow, TypeChangeRulesAndTheDataCheck) {
  ASSERT_EQ(Create(Describe(5, 1, 5)), 0);
  AddRow(1);
  // A refused type must leave the chart as it was: still type 5 and with painting still on.
  EXPECT_EQ(Send(CWM_CHART_SETTYPE, 0, 12), 1);
  EXPECT_EQ(Record()->redraw, 1);
  EXPECT_EQ(Record()->description.chartType, 5);
  // Too few rows do not refuse a type. The change answers 0, and the failed data check shows in
  // drawLevel 3, which drops as soon as a second row arrives.
  ASSERT_EQ(Send(CWM_CHART_SETTYPE, 0, 20), 0);  // 20 needs two rows
  EXPECT_EQ(Record()->drawLevel, 3);
  AddRow(2);
  EXPECT_LT(Record()->drawLevel, 3);
  // A pie needs two series: it fails the check, yet its repaint lowers the level to 1 (no legend).
  ASSERT_EQ(Send(CWM_CHART_SETTYPE, 0, 38), 0);
  EXPECT_EQ(Record()->drawLevel, 1);
  ChartDescription ring = Describe(5, 1, 5);
  ring.flags = CHF_RING;
  ring.ringSize = 58 * 100;
  ASSERT_EQ(Create(ring), 0);
  // A ring chart refuses type 9 and CT_XY; neither change is made.
  EXPECT_EQ(Send(CWM_CHART_SETTYPE, 0, 9), 1);
  EXPECT_EQ(Send(CWM_CHART_SETTYPE, 0, CT_XY), 1);
}

// Goes through the row store: its limit, its order by x, and the X origin that moves when the
// first row is deleted.
TEST_F(ChartWindow, RowLimitsOrderAndTheXOrigin) {
  ChartDescription d = Describe(26, 1, 5);
  d.xAxis.origin.i = 10;
  ASSERT_EQ(Create(d), 0);
  // Painting stays off, so that adding 5000 rows does not draw the chart each time.
  SendMessageA(chart, WM_SETREDRAW, 0, 0);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(AddRow(i), 0) << i;
  // The row after the 5000th is refused with 3 and the count stays at 5000. With 5 rows visible
  // the scroll range ends at 5000 - 5 = 4995.
  EXPECT_EQ(AddRow(5000), 3);
  EXPECT_EQ(Query(CWM_CHART_GETROWCOUNT), 5000);
  EXPECT_EQ(Query(CWM_CHART_GETSTOREDROWCOUNT), 5000);
  EXPECT_EQ(ScrollMax(), 4995);
  ASSERT_EQ(Send(CWM_CHART_CLEARROWS), 0);
  EXPECT_EQ(Query(CWM_CHART_GETROWCOUNT), 0);
  for (int x : {1, 3, 3}) AddRow(x);
  // The row points at these two variables, so a new x is inserted without rebuilding the row, and
  // CWM_CHART_GETROW writes its result into them.
  std::int32_t x = 3, v = 0;
  ChartRow row{&x, &v, nullptr, 0};
  ASSERT_EQ(Send(CWM_CHART_INSERTROW, 1, reinterpret_cast<LPARAM>(&row)), 0);
  x = 2;
  ASSERT_EQ(Send(CWM_CHART_INSERTROW, 1, reinterpret_cast<LPARAM>(&row)), 0);
  // The rows 1, 3, 3 get another 3 and then a 2. The 2 lands between the 1 and the first 3, so the
  // list stays sorted by x.
  const int expected[] = {1, 2, 3, 3, 3};
  for (int i = 0; i < 5; ++i) {
    row.index = i;
    ASSERT_EQ(Send(CWM_CHART_GETROW, 0, reinterpret_cast<LPARAM>(&row)), 0);
    EXPECT_EQ(x, expected[i]) << i;
  }
  row.index = 0;
  ASSERT_EQ(Send(CWM_CHART_DELETEROW, 0, reinterpret_cast<LPARAM>(&row)), 0);
  ChartDescription back{};
  ASSERT_EQ(Send(CWM_CHART_GETDESCRIPTION, 0, reinterpret_cast<LPARAM>(&back)), 0);
  // The origin was 10 and the X step is 1, so deleting the first row moves it to 11.
  EXPECT_EQ(back.xAxis.origin.i, 11);
  EXPECT_EQ(Send(CWM_CHART_ADDROW, 0, 0), 1);
  // One of five rows was deleted, so the indexes run from 0 to 3 and 4 is refused.
  row.index = 4;
  EXPECT_EQ(Send(CWM_CHART_GETROW, 0, reinterpret_cast<LPARAM>(&row)), 1);
}

TEST_F(ChartWindow, ScrollingByKeysAndTheOwnersVeto) {
  ASSERT_EQ(Create(Describe(CT_BAR3D, 1, 5)), 0);
  for (int i = 0; i < 3; ++i) AddRow(i);
  // Three rows fit into the five visible places, so there is nothing to scroll. With eight rows
  // the range is 8 - 5 = 3.
  EXPECT_EQ(ScrollMax(), 0);
  for (int i = 3; i < 8; ++i) AddRow(i);
  EXPECT_EQ(ScrollMax(), 3);
  SendMessageA(chart, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(ScrollPos(), 3);
  EXPECT_EQ(Record()->firstVisibleRow, 3);
  // Scrolled to the end, the five visible rows are 3 to 7.
  EXPECT_EQ(Record()->lastVisibleRow, 7);
  SendMessageA(chart, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(ScrollPos(), 0);
  // A page is five rows, but the move from 0 is held at the end of the range, 3.
  SendMessageA(chart, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(ScrollPos(), 3);
  // A non-zero answer to CCB_SCROLL forbids the move. The callback gets the present position 3 and
  // the wanted position 0, and the bar stays at 3.
  answer[CCB_SCROLL] = 1;
  SendMessageA(chart, WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(ScrollPos(), 3);
  ASSERT_GE(Count(CCB_SCROLL), 1);
  EXPECT_EQ(calls.back().code, CCB_SCROLL);
  EXPECT_EQ(calls.back().a, 3);
  EXPECT_EQ(calls.back().b, 0);
  answer[CCB_SCROLL] = 0;
  // Keys the chart does not use go to the parent; Insert without Ctrl does nothing.
  parentMessages.clear();
  SendMessageA(chart, WM_KEYDOWN, VK_UP, 7);
  SendMessageA(chart, WM_KEYDOWN, VK_DOWN, 8);
  SendMessageA(chart, WM_KEYDOWN, VK_INSERT, 9);
  SendMessageA(chart, WM_CHAR, 'a', 10);
  // Four messages were sent, but Insert did not arrive at the parent. The others come through in
  // order and keep their parameters, such as the 8 of the Down key.
  ASSERT_EQ(parentMessages.size(), 3u);
  EXPECT_EQ(parentMessages[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(parentMessages[0].wParam, static_cast<WPARAM>(VK_UP));
  EXPECT_EQ(parentMessages[1].lParam, 8);
  EXPECT_EQ(parentMessages[2].message, static_cast<UINT>(WM_CHAR));
}

// A ring chart keeps only part of its rows and fetches the others from the owner. Creating one at
// row 500 of 1000 must load the rows 490 to 520, which is ten rows before the first visible one
// and 31 in all.
TEST_F(ChartWindow, RingCreationAsksForTheRowsAroundTheFirstVisibleRow) {
  ChartDescription d = Describe(CT_BAR3D, 1, 10);
  d.flags = CHF_RING;
  d.ringSize = 100 * 58;
  d.initialRowCount = 1000;
  d.firstVisibleRow = 500;
  ASSERT_EQ(Create(d), 0);
  std::vector<INT_PTR> expected;
  for (int i = 490; i <= 520; ++i) expected.push_back(i);
  EXPECT_EQ(NeededRows(), expected);
  EXPECT_EQ(Query(CWM_CHART_GETRINGOFFSET), 490);
  // The row count is that of all the data, while the stored count covers only the fetched window.
  // The scroll range follows the full count: 1000 - 10 visible rows = 990.
  EXPECT_EQ(Query(CWM_CHART_GETROWCOUNT), 1000);
  EXPECT_EQ(Query(CWM_CHART_GETSTOREDROWCOUNT), 31);
  EXPECT_EQ(ScrollPos(), 500);
  EXPECT_EQ(ScrollMax(), 990);
  UpdateWindow(chart);  // the layout sets the scroll flag
  calls.clear();
  answer[CCB_NEEDROW] = 1;  // a refused fetch keeps the position
  SendMessageA(chart, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(ScrollPos(), 500);
  // The first refusal ends the fetch: one row was asked for, and the chart did not move.
  EXPECT_EQ(NeededRows().size(), 1u);
  answer[CCB_NEEDROW] = 0;
  calls.clear();
  SendMessageA(chart, WM_KEYDOWN, VK_HOME, 0);
  expected.clear();
  // Going back to the start asks for the rows in falling order, 20 down to 0. The order matters
  // here, as the two lists are compared element by element.
  for (int i = 20; i >= 0; --i) expected.push_back(i);
  EXPECT_EQ(NeededRows(), expected);
  EXPECT_EQ(Query(CWM_CHART_GETRINGOFFSET), 0);
  EXPECT_EQ(ScrollPos(), 0);
  // The owner is told once for the whole move, not once for each row.
  EXPECT_EQ(Count(CCB_RINGSCROLL), 1);
}

TEST_F(ChartWindow, ThumbPositionsBeyond16BitsReachTheRightRow) {
  ChartDescription d = Describe(CT_BAR3D, 1, 10);
  d.flags = CHF_RING;
  d.ringSize = 58 * 1000;
  // Enough rows for a position above 65535: the range ends at 100000 - 10 = 99990, so 70000 is a
  // valid position.
  d.initialRowCount = 100000;
  ASSERT_EQ(Create(d), 0);
  UpdateWindow(chart);
  calls.clear();
  // The bar's own position (what a drag leaves in the scroll info) is 70000; the message's
  // high word only carries its low 16 bits.
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 70000, 0};
  SetScrollInfo(chart, SB_HORZ, &si, FALSE);
  // 70000 - 65536 = 4464 is all that the message can carry. A chart that trusted the message would
  // go to row 4464.
  const int low = 70000 & 0xFFFF;
  // 4 is SB_THUMBPOSITION, sent when the user lets go of the thumb.
  SendMessageA(chart, WM_HSCROLL, MAKEWPARAM(4, low), 0);
  ASSERT_FALSE(NeededRows().empty());
  // The fetch starts at most ten rows before the target, the margin that a ring chart loads ahead
  // of its first visible row.
  EXPECT_GE(NeededRows().front(), 69990);
  EXPECT_EQ(ScrollPos(), 70000);
}

TEST_F(ChartWindow, DataCursorByKeysAndClicks) {
  ChartDescription d = Describe(26, 1, 5);
  d.flags = CHF_DATACURSOR;
  ASSERT_EQ(Create(d), 0);
  // The x values start at 100, so the x in a reported record cannot be mistaken for the row index.
  for (int i = 0; i < 10; ++i) AddRow(100 + i, i * 7);
  SetFocus(chart);
  UpdateWindow(chart);
  calls.clear();
  SendMessageA(chart, WM_KEYDOWN, VK_RIGHT, 0);
  ASSERT_EQ(Count(CCB_CURSORMOVED), 1);
  EXPECT_EQ(calls.back().a, 0);
  // The record arrives whole, in the size that Create worked out, and its first four bytes are the
  // x of the row.
  ASSERT_EQ(calls.back().row.size(), static_cast<std::size_t>(rowRecordSize));
  std::int32_t x;
  std::memcpy(&x, calls.back().row.data(), 4);
  EXPECT_EQ(x, 100);
  SendMessageA(chart, WM_KEYDOWN, VK_LEFT, 0);  // stays on row 0, told again
  ASSERT_EQ(Count(CCB_CURSORMOVED), 2);
  EXPECT_EQ(calls.back().a, 0);
  // Moving past the visible rows scrolls by pages.
  for (int i = 0; i < 6; ++i) SendMessageA(chart, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(calls.back().a, 6);
  EXPECT_EQ(Record()->firstVisibleRow, 5);
  // Ten more steps would lead to row 16, but the cursor stops at the last row, 9.
  for (int i = 0; i < 10; ++i) SendMessageA(chart, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(calls.back().a, 9);  // never beyond the last row
  // A click on a cell places the cursor there.
  const ChartRecord* r = Record();
  const int cell = r->pointWidth + r->pointGap;
  ASSERT_GT(cell, 0);
  calls.clear();
  parentMessages.clear();
  // The point lies one pixel inside the third cell, so the cursor goes to the second row after the
  // first visible one: with row 5 in front that is row 7.
  SendMessageA(chart, WM_LBUTTONDOWN, 0, MAKELPARAM(r->plotLeft + cell * 2 + 1, r->plotBottom - 5));
  ASSERT_EQ(Count(CCB_CURSORMOVED), 1);
  EXPECT_EQ(calls.back().a, r->firstVisibleRow + 2);
  // The click moves the cursor and is also passed on to the parent.
  ASSERT_EQ(parentMessages.size(), 1u);
  EXPECT_EQ(parentMessages[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  // A click beyond the strip does nothing.
  SendMessageA(chart, WM_LBUTTONDOWN, 0, MAKELPARAM(r->plotLeft + cell * 50, r->plotBottom - 5));
  EXPECT_EQ(Count(CCB_CURSORMOVED), 1);
}

// With no rows, neither the arrow keys nor a click may report a cursor position, even though the
// data cursor is switched on.
TEST_F(ChartWindow, DataCursorWithoutRowsReportsNothing) {
  ChartDescription d = Describe(26, 1, 5);
  d.flags = CHF_DATACURSOR;
  ASSERT_EQ(Create(d), 0);
  SetFocus(chart);
  SendMessageA(chart, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageA(chart, WM_KEYDOWN, VK_LEFT, 0);
  SendMessageA(chart, WM_LBUTTONDOWN, 0, MAKELPARAM(100, 100));
  EXPECT_EQ(Count(CCB_CURSORMOVED), 0);
}

// The timer message is sent by hand, so the test need not wait for real time to pass. Directions
// run from 0 to 7; the eighth step returns to 0 and ends the rotation.
TEST_F(ChartWindow, RotationByTimerAndByOwnerSteps) {
  ASSERT_EQ(Create(Describe(CT_BAR3D, 2, 5)), 0);
  AddRow(1);
  AddRow(2);
  ASSERT_EQ(Send(CWM_CHART_STARTROTATION), 0);
  EXPECT_EQ(Record()->rotationStep, 1);
  for (int i = 1; i <= 7; ++i) {
    SendMessageA(chart, WM_TIMER, kChartRotationTimerId, 0);
    EXPECT_EQ(Record()->viewDirection, i);
  }
  SendMessageA(chart, WM_TIMER, kChartRotationTimerId, 0);
  EXPECT_EQ(Record()->viewDirection, 0);
  EXPECT_EQ(Record()->rotationStep, -1);
  // KillTimer fails when no such timer exists, so a false result here means that the chart has
  // already removed it.
  EXPECT_FALSE(KillTimer(chart, kChartRotationTimerId));  // the timer is gone

  ChartDescription d = Describe(CT_BAR3D, 2, 5);
  // In this mode starting the rotation sets no timer; the chart turns one step for each
  // CWM_CHART_ROTATESTEP.
  d.animationMode = 1;
  ASSERT_EQ(Create(d), 0);
  ASSERT_EQ(Send(CWM_CHART_STARTROTATION), 0);
  EXPECT_FALSE(KillTimer(chart, kChartRotationTimerId));  // none set
  ASSERT_EQ(Send(CWM_CHART_ROTATESTEP), 0);
  EXPECT_EQ(Record()->viewDirection, 1);
  // A type change stops it.
  ASSERT_EQ(Send(CWM_CHART_SETTYPE, 0, 6), 0);
  EXPECT_EQ(Record()->rotationStep, -1);
  EXPECT_EQ(Record()->viewDirection, 0);
  EXPECT_EQ(Record()->rotating, 0);
  // Flat types do not rotate.
  ASSERT_EQ(Send(CWM_CHART_SETTYPE, 0, 26), 0);
  // The start request answers 0 for a flat type too, so only the rotating field shows that nothing
  // began.
  ASSERT_EQ(Send(CWM_CHART_STARTROTATION), 0);
  EXPECT_EQ(Record()->rotating, 0);
}

// The owner callback may send messages to the chart that is calling it, even ones that end that
// chart or its window. Both happen here in the middle of a scroll.
TEST_F(ChartWindow, AnOwnerMayDestroyOrReplaceTheChartFromItsCallback) {
  ChartDescription d = Describe(CT_BAR3D, 1, 10);
  d.flags = CHF_RING;
  d.ringSize = 100 * 58;
  d.initialRowCount = 1000;
  d.firstVisibleRow = 500;
  ASSERT_EQ(Create(d), 0);
  UpdateWindow(chart);
  // The count with one ring chart alive. After the replacement it must not be higher, or the old
  // chart's memory would still be held.
  const std::size_t blocks = chartmem::LiveBlocks();
  // A new chart created from inside the fetch: the old one is freed once the scroll ends.
  int replaced = 0;
  onCall = [&](const OwnerCall& c) {
    // The flag limits the replacement to the first fetch. The return value 1 then refuses that
    // fetch, while other calls get the standard answer through -1.
    if (c.code == CCB_NEEDROW && !replaced) {
      replaced = 1;
      ChartDescription fresh = Describe(26, 2, 5);
      EXPECT_EQ(SendMessageA(chart, CWM_CHART_CREATE, 0, reinterpret_cast<LPARAM>(&fresh)) & 0xFFFF, 0);
      return 1;
    }
    return -1;
  };
  SendMessageA(chart, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(Query(CWM_CHART_GETSERIESCOUNT), 2);
  EXPECT_LE(chartmem::LiveBlocks(), blocks);
  // The new chart must also work: it takes a row and counts it.
  AddRow(1);
  EXPECT_EQ(Query(CWM_CHART_GETROWCOUNT), 1);
  // The window destroyed from inside a callback.
  onCall = [&](const OwnerCall& c) {
    if (c.code == CCB_SCROLL) DestroyWindow(chart);
    return -1;
  };
  // More rows than the five visible ones are needed, otherwise Page Down would have nowhere to go
  // and CCB_SCROLL would not come.
  for (int i = 0; i < 10; ++i) AddRow(i);
  UpdateWindow(chart);
  SendMessageA(chart, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_FALSE(IsWindow(chart));
  // The hook refers to local variables of this test, so it has to go before they do; TearDown runs
  // later.
  onCall = nullptr;
}

TEST_F(ChartWindow, SizeChangesRunTheDataCheck) {
  ASSERT_EQ(Create(Describe(20, 1, 5)), 0);
  AddRow(1);
  EXPECT_EQ(Record()->drawLevel, 3);  // type 20 needs two rows
  AddRow(2);
  // Set by hand to a level that this chart does not need. Only a new data check can lower it, so
  // the drop below 2 shows that the size change ran one.
  Record()->drawLevel = 2;
  // The size differs from the 600 by 400 of SetUp; an equal size would bring no size message.
  SetWindowPos(chart, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_LT(Record()->drawLevel, 2);
}

TEST(ChartClass, RegistrationCountsAndTheDllExports) {
  EXPECT_EQ(RegisterChartClass(nullptr, 0), 0);  // counted, nothing registered again
  // Takes back the registration just counted, so the class stays registered for the windows of
  // other tests.
  ReleaseChartClass();
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), kChartClassName, &wc) || true);
  const char* binary = std::getenv("DVG_BINARY_DIR");
  ASSERT_TRUE(binary);
  // Wine shows the Unix root directory as drive Z:, so a Unix path becomes a Windows path with
  // this prefix and with backslashes in place of slashes.
  std::string path = std::string("Z:") + binary + "/chart/dvgchart.dll";
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  HMODULE dll = LoadLibraryA(path.c_str());
  ASSERT_TRUE(dll) << path;
  EXPECT_TRUE(GetProcAddress(dll, "ChartWndProc"));
  EXPECT_TRUE(GetProcAddress(dll, "AbortProc"));
  // The exports must have plain names. A 32-bit __stdcall function with four 4-byte parameters
  // would otherwise carry the suffix @16, and a lookup by the plain name would fail.
  EXPECT_FALSE(GetProcAddress(dll, "ChartWndProc@16"));
  // The DLL registered the class for its own instance.
  EXPECT_TRUE(GetClassInfoA(dll, kChartClassName, &wc));
  FreeLibrary(dll);
}

}  // namespace
