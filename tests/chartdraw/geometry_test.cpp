// The drawing geometry against numbers worked out by hand: value texts, label texts, the flat
// and the 3D layout, projections, label thinning, data preparation and the pie boundaries.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/core/chart_record.h"
#include "chart/core/chart_rows.h"
#include "chart/core/movable_memory.h"
#include "chart/core/pie_values.h"
#include "chart/core/row_store.h"
#include "chart/geometry/chart_geometry.h"

namespace {

class NullHost : public ChartRowHost {
 public:
  int CallOwner(int, std::intptr_t, std::intptr_t, std::intptr_t) override { return 0; }
  int ScrollMax() override { return max; }
  int ScrollPosition() override { return 0; }
  void SetScrollMax(int m) override { max = m; }
  void SetScrollPosition(int) override {}
  void PaintPending() override {}
  void Repaint() override {}
  void RepaintIfVisible(int) override {}
  void FastScroll(int) override {}
  int max = 0;
};

// Every character 7 pixels wide; icons 32 x 32.
class FixedMeasure : public ChartTextMeasure {
 public:
  int TextWidth(const char*, int length) const override { return 7 * length; }
};

const char* const kNames[] = {"Alpha", "Beta", "Gamma"};

ChartDescription describe(int type, int series, int xCount) {
  ChartDescription d{};
  d.seriesCount = series;
  d.chartType = type;
  d.valueType = CVT_INT;
  d.xAxis.count = xCount;
  d.xAxis.step.i = 1;
  d.xAxis.labelMode = CLM_TEXTS;
  d.xAxis.gap = 2;
  d.yAxis.count = 5;
  d.yAxis.step.i = 10;
  d.yAxis.labelMode = CLM_NUMBERS;
  d.zAxis.labelMode = CLM_TEXTS;
  d.zAxis.names = kNames;
  d.zAxis.gap = 1;
  return d;
}

class Chart {
 public:
  explicit Chart(const ChartDescription& d) {
    EXPECT_EQ(CreateChartRecordBlock(d, &handle), CHART_OK);
    r = static_cast<ChartRecord*>(chartmem::Lock(handle));
    r->labelHeight = 16;
    r->titleHeight = 20;
    r->averageCharWidth = 7;
    r->legendPlacement = 2;
    r->projection = 1;
    r->eyeHeight = 1;
  }
  ~Chart() {
    freeBuffers();
    chartmem::Unlock(handle);
    FreeChartRecordBlock(handle);
  }
  void add(std::int32_t x, std::vector<std::int32_t> values, const char* label = "") {
    values.resize(static_cast<std::size_t>(r->description.seriesCount));
    ChartRow row{&x, values.data(), const_cast<char*>(label), 0};
    ASSERT_EQ(ChartAddRow(r, host, &row), CHART_OK);
  }
  void layout(int width = 600, int height = 400) {
    chartgeo::LayoutChart(nullptr, measure, r, ChartRectI{0, 0, width, height});
  }
  // The paint sequence's buffers.
  void makeBuffers() {
    freeBuffers();
    r->plottedPoints = r->description.xAxis.count;
    points = chartmem::Alloc(static_cast<std::size_t>(PlotItemCount(r, 0)) * sizeof(ChartPoint3));
    vertices = chartmem::Alloc(static_cast<std::size_t>(PlotItemCount(r, 1)) * 4);
    order = chartmem::Alloc(static_cast<std::size_t>(PlotItemCount(r, 2)) * 4);
    r->pointBufferHandle = points;
    r->pointBuffer = static_cast<ChartPoint3*>(chartmem::Lock(points));
    r->faceVerticesHandle = vertices;
    r->faceVertices = static_cast<std::int32_t*>(chartmem::Lock(vertices));
    r->faceOrderHandle = order;
    r->faceOrder = static_cast<std::int32_t*>(chartmem::Lock(order));
  }
  void freeBuffers() {
    for (ChartMemHandle h : {points, vertices, order}) {
      if (h) {
        chartmem::Unlock(h);
        chartmem::Free(h);
      }
    }
    points = vertices = order = 0;
    r->pointBuffer = nullptr;
    r->faceVertices = r->faceOrder = nullptr;
    r->pointBufferHandle = r->faceVerticesHandle = r->faceOrderHandle = 0;
  }
  ChartPoint3 point(long i) const { return r->pointBuffer[i]; }

  ChartMemHandle handle = 0, points = 0, vertices = 0, order = 0;
  ChartRecord* r = nullptr;
  NullHost host;
  FixedMeasure measure;
};

std::string format(double v, int digits = 5, int decimals = 2) {
  ChartRecord r{};
  r.digits = digits;
  r.decimals = decimals;
  char text[kChartTextSize];
  return FormatChartValue(v, &r, text);
}

TEST(ChartValueText, SignificantDigitsThenDecimals) {
  struct Case {
    double value;
    int digits, decimals;
    const char* text;
  } cases[] = {
      {123.456, 5, 2, "123.46"},
      {1000, 5, 2, "1000.00"},
      {3.14159, 5, 2, "3.14"},
      {0.123, 5, 2, "0.12"},
      {-2.5, 5, 2, "-2.50"},
      {0, 5, 2, "0.00"},
      // Below 0.1 and beyond the digit count: the exponent form, zeros dropped, point kept.
      {0.05, 5, 2, "5.e-02"},
      {123456, 5, 2, "1.2346e+05"},
      {-0.000125, 5, 2, "-1.25e-04"},
      {1e300, 5, 2, "1.e+300"},
      // Rounding to the digits can add an integer digit.
      {99999.7, 5, 2, "1.e+05"},
      // The integer part follows the decimals' rounding.
      {9.999, 5, 2, "10.00"},
      {1000, 5, 0, "1000."},
      {25, 5, 2, "25.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(format(c.value, c.digits, c.decimals), c.text) << c.value;
}

TEST(ChartValueText, EveryTextFitsItsBuffer) {
  const double values[] = {-1.2345678901234567e19, 1e19, -9.87654321e-300, 1.7e308, -1.7e308, 0.1};
  for (double v : values) {
    for (int digits : {1, 5, 20, 99, -3}) {
      for (int decimals : {0, 2, 20, 99, -1}) {
        const std::string s = format(v, digits, decimals);
        EXPECT_LE(s.size(), static_cast<std::size_t>(kChartTextMax)) << v << " " << digits << " " << decimals;
        EXPECT_FALSE(s.empty());
      }
    }
  }
  EXPECT_EQ(format(std::nan("")), "nan");
  EXPECT_EQ(format(-INFINITY), "-inf");
}

TEST(ChartLabelText, ModesByKindAndType) {
  Chart c(describe(26, 3, 5));
  c.add(0, {1, 2, 3}, "Mon");
  char text[kChartTextSize];
  EXPECT_EQ(GetChartLabelText(nullptr, c.r, 0, 0, text), 3);
  EXPECT_STREQ(text, "Mon");
  EXPECT_EQ(GetChartLabelText(nullptr, c.r, 0, 7, text), 0) << "beyond the stored rows";
  c.r->description.yAxis.origin.i = -20;
  EXPECT_EQ(GetChartLabelText(nullptr, c.r, 1, 3, text), 2);
  EXPECT_STREQ(text, "10");
  EXPECT_EQ(GetChartLabelText(nullptr, c.r, 2, 2, text), 5);
  EXPECT_STREQ(text, "Gamma");
  EXPECT_EQ(GetChartLabelText(nullptr, c.r, 2, 3, text), 0) << "beyond the series";
  // 3D types: the origin is not added.
  c.r->description.chartType = 5;
  GetChartLabelText(nullptr, c.r, 1, 3, text);
  EXPECT_STREQ(text, "30");
  // Percent of the division count for 11 and 42, decades for 43.
  c.r->description.chartType = 42;
  GetChartLabelText(nullptr, c.r, 1, 4, text);
  EXPECT_STREQ(text, "80");
  c.r->description.chartType = 43;
  GetChartLabelText(nullptr, c.r, 1, 3, text);
  EXPECT_STREQ(text, "1000");
  // Numbers on X.
  c.r->description.chartType = 26;
  c.r->description.xAxis.labelMode = CLM_NUMBERS;
  c.r->description.xAxis.origin.i = 1990;
  GetChartLabelText(nullptr, c.r, 0, 4, text);
  EXPECT_STREQ(text, "1994");
  c.r->description.xAxis.labelMode = 7;
  EXPECT_EQ(GetChartLabelText(nullptr, c.r, 0, 0, text), 0) << "unknown mode";
}

TEST(ChartLabelText, CallbackTextsAreCutToTheBuffer) {
  ChartDescription d = describe(26, 3, 5);
  d.xAxis.labelMode = CLM_CALLBACK;
  d.callback = [](ChartHwnd, int code, std::intptr_t, std::intptr_t b, std::intptr_t c) CHART_CALLBACK_CONV -> int {
    // An owner that fills the whole buffer, terminator included.
    if (code == CCB_XLABEL) std::memset(reinterpret_cast<char*>(b), 'x', static_cast<std::size_t>(c));
    return 0;
  };
  Chart chart(d);
  char text[kChartTextSize];
  EXPECT_EQ(GetChartLabelText(nullptr, chart.r, 0, 0, text), kChartTextMax);
  EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(kChartTextMax));
}

TEST(ChartLabelText, XScaledTypesGiveNoStoredRowLabels) {
  // Their rows stand by x, not one per cell: mode 3 gives empty labels, also with the callback
  // flag; numbers still count cells from the X origin.
  struct Case {
    int type;
    unsigned flags;
    int mode;
    const char* text;
  } cases[] = {
      {CT_XY, 0, CLM_TEXTS, ""},
      {9, 0, CLM_TEXTS, ""},
      {CT_XY, CHF_CALLBACKXLABELS, CLM_TEXTS, ""},
      {9, CHF_CALLBACKXLABELS, CLM_TEXTS, ""},
      {CT_XY, 0, CLM_NUMBERS, "2"},
      {CT_XY, CHF_CALLBACKXLABELS, CLM_NUMBERS, "cb"},
      {25, 0, CLM_TEXTS, "Wed"},
      {5, 0, CLM_TEXTS, "Wed"},
  };
  for (const Case& k : cases) {
    ChartDescription d = describe(k.type, 1, 5);
    d.flags = k.flags;
    d.xAxis.labelMode = k.mode;
    d.callback = [](ChartHwnd, int code, std::intptr_t, std::intptr_t b, std::intptr_t) CHART_CALLBACK_CONV -> int {
      if (code == CCB_XLABEL) std::strcpy(reinterpret_cast<char*>(b), "cb");
      return 0;
    };
    Chart c(d);
    const char* labels[] = {"Mon", "Tue", "Wed"};
    for (int i = 0; i < 3; ++i) c.add(i * 2, {i}, labels[i]);
    char text[kChartTextSize] = "junk";
    const int n = GetChartLabelText(nullptr, c.r, 0, 2, text);
    EXPECT_STREQ(text, k.text) << "type " << k.type << " flags " << k.flags << " mode " << k.mode;
    EXPECT_EQ(n, static_cast<int>(std::strlen(k.text)));
  }
}

TEST(ChartLayout, HugeCountsAndMetricsNeverOverflow) {
  // Counts come from messages and metrics from fonts: whatever they are, the layout computes
  // without leaving an int (the sanitizers check) and gives up on a plot without room.
  struct Case {
    const char* what;
    int xCount, yCount, axis4Count, labelHeight, titleHeight, right, bottom;
    bool nothingDrawn;
  } cases[] = {
      {"X count", INT_MAX, 5, 5, 16, 20, 600, 400, true},
      {"Y count", 5, INT_MAX, 5, 16, 20, 600, 400, true},
      {"both counts", INT_MAX, INT_MAX, INT_MAX, 16, 20, 600, 400, true},
      {"fourth axis count", 5, 5, INT_MIN, 16, 20, 600, 400, false},
      {"fourth axis count", 5, 5, INT_MAX, 16, 20, 600, 400, false},
      {"label height", 5, 5, 5, INT_MAX, 20, 600, 400, true},
      {"title height", 5, 5, 5, 16, INT_MAX, 600, 400, false},
      {"client", 5, 5, 5, 16, 20, INT_MAX, INT_MAX, false},
      {"client", 5, 5, 5, 16, 20, INT_MIN, INT_MIN, true},
  };
  for (int type : {5, 6, 9, 10, 22, 26, 29, 32, 38, 43}) {
    for (const Case& k : cases) {
      ChartDescription d = describe(type, 3, 5);
      d.flags = CHF_FOURTHAXIS;
      Chart c(d);
      for (int i = 0; i < 4; ++i) c.add(i, {10, 20, 30}, "row");
      std::strcpy(c.r->chartTitle, "Title");
      std::strcpy(c.r->axis4Title, "Fourth");
      c.r->description.xAxis.count = k.xCount;
      c.r->description.yAxis.count = k.yCount;
      c.r->axis4.count = k.axis4Count;
      c.r->axis4.labelMode = CLM_NUMBERS;
      c.r->axis4.step.i = 1;
      c.r->labelHeight = k.labelHeight;
      c.r->titleHeight = k.titleHeight;
      c.r->valueMax.i = INT_MAX;
      c.r->valueMin.i = INT_MIN;
      c.layout(k.right, k.bottom);
      if (k.nothingDrawn && type != 10 && type != 38) {
        EXPECT_GE(c.r->drawLevel, 2) << k.what << " type " << type;
      }
      chartgeo::PlotFrame(c.r);
    }
  }
}

TEST(ChartLayout, FlatClusteredBarsEveryField) {
  Chart c(describe(26, 3, 5));
  for (int i = 0; i < 6; ++i) c.add(i, {10, 30, 20});
  c.layout();
  EXPECT_EQ(c.r->drawLevel, 0);
  EXPECT_EQ(c.r->plotLeft, 47);     // t 32 (icon) + 15
  EXPECT_EQ(c.r->plotBottom, 369);  // 400 - 16 - 15
  EXPECT_EQ(c.r->divisionHeight, 70);  // 354 / 5
  EXPECT_DOUBLE_EQ(c.r->valueScale, 7.0);
  EXPECT_EQ(c.r->pointWidth, 83);  // 503 / (5 x 1.2)
  EXPECT_EQ(c.r->pointGap, 16);
  EXPECT_EQ(c.r->rowWidth, 100);
  EXPECT_DOUBLE_EQ(c.r->xScale, 100.0);
  EXPECT_EQ(c.r->plottedPoints, 5);
  EXPECT_EQ(c.r->scrollFlag, 1) << "6 rows stored, 5 plotted";
  const ChartRectI f = chartgeo::PlotFrame(c.r);
  EXPECT_EQ(f.left, 47);
  EXPECT_EQ(f.right, 47 + (81 + 16) * 5);  // bar width rounded down to 3 series
  EXPECT_EQ(f.top, 369 - 350);
  EXPECT_EQ(f.bottom, 369);
}

TEST(ChartLayout, FlatLegendAndTitlesTakeTheirRoom) {
  Chart c(describe(26, 3, 5));
  c.add(0, {1, 2, 3});
  std::strcpy(c.r->xAxisTitle, "Days");
  std::strcpy(c.r->yAxisTitle, "Hits");
  std::strcpy(c.r->chartTitle, "Traffic");
  c.r->legendPlacement = 1;
  c.layout();
  // Left legend: t + m + 7, then the Y title's 24.
  EXPECT_EQ(c.r->plotLeft, 32 + 35 + 7 + 24);
  EXPECT_EQ(c.r->plotBottom, 369 - 24);
  EXPECT_EQ(c.r->divisionHeight, (354 - 40 - 24) / 5);
  // Placement 0 gives the width back: the same plot as a dropped legend.
  Chart none(describe(26, 3, 5));
  none.add(0, {1, 2, 3});
  none.r->legendPlacement = 0;
  none.layout();
  EXPECT_EQ(none.r->drawLevel, 1);
  EXPECT_EQ(none.r->pointWidth, static_cast<int>(538 / 6.0));
  // Too low for the legend keys: 3 x 1.25 x 16 = 60.
  Chart low(describe(26, 3, 5));
  low.add(0, {1, 2, 3});
  low.layout(600, 59);
  EXPECT_GE(low.r->drawLevel, 1);
}

TEST(ChartLayout, DegradesInStepsAndGuardsDivisions) {
  Chart tiny(describe(26, 3, 5));
  tiny.add(0, {1, 2, 3});
  tiny.layout(100, 70);
  EXPECT_EQ(tiny.r->drawLevel, 2);
  EXPECT_EQ(tiny.r->plotLeft, 0);
  EXPECT_EQ(tiny.r->plotBottom, 70);
  Chart none(describe(26, 3, 5));
  none.layout(8, 8);
  EXPECT_EQ(none.r->drawLevel, 3);
  // A Y step of 0 keeps the previous scales.
  Chart zero(describe(26, 3, 5));
  zero.add(0, {1, 2, 3});
  zero.r->valueScale = 1.5;
  zero.r->xScale = 2.5;
  zero.r->description.yAxis.step.i = 0;
  zero.layout();
  EXPECT_DOUBLE_EQ(zero.r->valueScale, 1.5);
  EXPECT_DOUBLE_EQ(zero.r->xScale, 2.5);
  zero.r->description.yAxis.step.i = 10;
  zero.r->description.xAxis.step.i = 0;
  zero.layout();
  EXPECT_DOUBLE_EQ(zero.r->valueScale, 7.0);
  EXPECT_DOUBLE_EQ(zero.r->xScale, 2.5);
  // One visible row of a line type: no cells, and the preparation makes no segment.
  Chart one(describe(29, 3, 1));
  one.add(0, {1, 2, 3});
  one.r->pointWidth = -1;
  one.layout();
  EXPECT_EQ(one.r->pointWidth, -1) << "no point geometry";
  one.makeBuffers();
  EXPECT_EQ(PrepareFlatData(one.r), 1);
  EXPECT_EQ(one.r->plottedPoints, 0);
  // Gap settings: 1 touching, 2 a fifth, 4 and more 0.6.
  EXPECT_DOUBLE_EQ(chartgeo::GapRatio(1), 0.0);
  EXPECT_DOUBLE_EQ(chartgeo::GapRatio(2), 0.2);
  EXPECT_DOUBLE_EQ(chartgeo::GapRatio(4), 0.6);
  EXPECT_DOUBLE_EQ(chartgeo::GapRatio(9), 0.6);
  EXPECT_DOUBLE_EQ(chartgeo::GapRatio(-3), 0.0);
}

TEST(ChartLayout, Bars3DEveryField) {
  ChartDescription d = describe(5, 3, 4);
  Chart c(d);
  for (int i = 0; i < 4; ++i) c.add(i, {10, 20, 30});
  c.layout();
  EXPECT_EQ(c.r->drawLevel, 0);
  EXPECT_EQ(c.r->plotLeft, 32 + 483 / 2 + 25);
  EXPECT_EQ(c.r->plotBottom, 334 / 2 + 25);
  EXPECT_EQ(c.r->divisionHeight, 159 / 5);
  EXPECT_EQ(c.r->rowWidth, 60);  // 241 / 4
  EXPECT_DOUBLE_EQ(c.r->valueScale, 3.1);
  EXPECT_DOUBLE_EQ(c.r->xScale, 60.0);
  EXPECT_EQ(c.r->pointWidth, 52);  // 241 / (4 x 1.2 - 0.2)
  EXPECT_EQ(c.r->pointGap, 10);
  EXPECT_EQ(c.r->seriesDepth, 49);  // (106 / sin 45) / 3
  EXPECT_EQ(c.r->seriesGap, 0);
  EXPECT_EQ(c.r->plottedPoints, 4);
  EXPECT_EQ(c.r->scrollFlag, 0);
  EXPECT_EQ(c.r->eyeX, 744);  // 3 x (52 + 10) x 4
  EXPECT_EQ(c.r->eyeZ, 744);
  EXPECT_EQ(c.r->eyeY, 200);  // 334 x 3 / 5
  // Fewer rows than the visible count: only the stored rows are plotted.
  Chart few(d);
  few.add(0, {1, 2, 3});
  few.add(1, {1, 2, 3});
  few.layout();
  EXPECT_EQ(few.r->plottedPoints, 2);
  // The view grid puts the origin by fifths.
  Chart grid(d);
  grid.add(0, {1, 2, 3});
  grid.r->description.flags |= CHF_VIEWGRID;
  grid.r->viewDirection = 4;
  grid.layout();
  EXPECT_EQ(grid.r->plotLeft, 32 + 483 / 5 * 2 + 25);
  EXPECT_EQ(grid.r->plotBottom, 334 / 5 * 4 + 25);
}

TEST(ChartLayout, SingleSlot3DTypesShareTheHeightAndDepthBySeries) {
  // One depth slot for all series, yet the value axis gets plot height / (extent x series count)
  // and the slot a series' share of the depth: with no extent set (the division count stands
  // in) the stacked and clustered 3D types stand small in the window.
  struct Case {
    int valueMax;  // in value units, Y step 10
    int divisionHeight;
  } cases[] = {
      {0, 318 / 15},   // extent 5 divisions x 3 series
      {20, 318 / 6},   // 2 x 3
      {10, 318 / 5},   // 1 x 3 is below the division count
  };
  for (int type : {3, 4, 6, 7, 9, 11}) {
    for (const Case& k : cases) {
      Chart c(describe(type, 3, 4));
      for (int i = 0; i < 4; ++i) c.add(i * 2, {10, 20, 30});
      c.r->valueMax.i = k.valueMax;
      c.layout();
      EXPECT_EQ(c.r->divisionHeight, k.divisionHeight) << "type " << type << " extent " << k.valueMax;
      EXPECT_EQ(c.r->seriesDepth, 49) << "type " << type;  // (106 / sin 45) / 3, as for type 5
    }
  }
}

TEST(ChartLayout, Automatic3DLegendIsReservedWhereItIsDrawn) {
  // Placement 3: the left edge for the 3D types up to 9 seen from directions 0, 1, 2 and 7,
  // right of the plot otherwise; the layout keeps its room on that same side.
  struct Case {
    int type, direction;
    bool left;
  } cases[] = {{5, 0, true}, {5, 1, true}, {5, 2, true}, {5, 7, true}, {5, 3, false},
               {5, 4, false}, {9, 0, true},  {11, 0, false}, {10, 0, false}};
  for (const Case& k : cases) {
    Chart c(describe(k.type, 3, 4));
    for (int i = 0; i < 4; ++i) c.add(i, {10, 20, 30});
    c.r->legendPlacement = 3;
    c.r->viewDirection = k.direction;
    c.layout();
    EXPECT_EQ(chartgeo::LegendAtLeft(c.r), k.left) << k.type << "/" << k.direction;
    EXPECT_EQ(c.r->drawLevel, 0);
    // t 32, legend m 35 ("Gamma"), Q 550: the plot origin moves right by m with the legend left.
    EXPECT_EQ(c.r->plotLeft, (k.left ? 32 + 35 : 32) + 483 / 2 + 25) << k.type << "/" << k.direction;
  }
}

TEST(ChartView3D, ProjectionOfModelPoints) {
  ChartRecord r{};
  r.plotLeft = 298;
  r.plotBottom = 192;
  r.eyeX = r.eyeZ = 744;
  r.eyeY = 200;
  r.rotationStep = -1;
  r.description.chartType = 5;
  struct Case {
    int projection, direction;
    ChartPoint3 model;
    int x, y;
  } cases[] = {
      {1, 0, {100, 50, 20}, 298 + 85, 192 - 35},
      {1, 1, {100, 50, 20}, 298 + 123, 192 - 89},
      {1, 2, {100, 50, 20}, 298 + 90, 192 - 120},
      {1, 4, {100, 50, 20}, 298 - 85, 192 - 64},
      {2, 0, {100, 50, 20}, 298 + 83, 192 - 46},
      {2, 0, {100, 50, 0}, 298 + 100, 192 - 50},
      {2, 0, {7, 9, 744}, 298 + 744, 192 - 200},  // at the eye's depth
      {2, 2, {0, 0, 0}, 298, 192},
  };
  for (const Case& c : cases) {
    r.projection = c.projection;
    r.viewDirection = c.direction;
    const ChartPointI p = chartgeo::ProjectModel(&r, c.model);
    EXPECT_EQ(p.x, c.x) << c.projection << "/" << c.direction;
    EXPECT_EQ(p.y, c.y) << c.projection << "/" << c.direction;
  }
  // The rotation step overrides the direction while rotating.
  r.projection = 1;
  r.viewDirection = 0;
  r.rotationStep = 2;
  EXPECT_EQ(chartgeo::ProjectModel(&r, {100, 50, 20}).x, 298 + 90);
}

TEST(ChartView3D, FaceOrderTablesDifferInDirectionsFiveAndSeven) {
  for (int dir = 0; dir < 8; ++dir) {
    const chartgeo::FaceOrderEntry& o = chartgeo::FaceOrder(1, dir);
    const chartgeo::FaceOrderEntry& p = chartgeo::FaceOrder(2, dir);
    const bool same = std::memcmp(&o, &p, sizeof o) == 0;
    EXPECT_EQ(same, dir != 5 && dir != 7) << dir;
  }
  EXPECT_EQ(chartgeo::FaceOrder(1, 3).categoryEdge, 5);
  EXPECT_EQ(chartgeo::FaceOrder(1, 5).valueCorner, 3);
  EXPECT_EQ(chartgeo::ViewGrid(2, 5).x, 4);
  EXPECT_EQ(chartgeo::ViewGrid(1, 1).y, 4);
}

TEST(ChartAxes, LabelThinning) {
  struct Case {
    int steps, pixels, threshold, every;
    bool two;
  } cases[] = {
      {10, 20, 27, 2, false},  // 10 divisions, 25-pixel labels, 200 pixels: 0, 2, .. 10
      {10, 30, 27, 1, false},
      {10, 5, 27, 8, false},
      {4, 5, 27, 4, true},     // down to the two end labels
      {2, 5, 27, 1, false},
      {0, 20, 27, 0, false},
      {10, 0, 27, 0, false},   // a step of 0 pixels shows nothing
  };
  for (const Case& c : cases) {
    const chartgeo::LabelThinning t = chartgeo::ThinLabels(c.steps, c.pixels, c.threshold);
    EXPECT_EQ(t.every, c.every) << c.steps << "x" << c.pixels;
    EXPECT_EQ(t.twoLabels, c.two) << c.steps << "x" << c.pixels;
  }
  EXPECT_EQ(chartgeo::ThinThreshold(25), 27);
}

TEST(ChartPrepare, ClusteredBarsAndBoxes) {
  Chart c(describe(26, 3, 5));
  for (int i = 0; i < 5; ++i) c.add(i, {10, 30, -20});
  c.layout();
  c.makeBuffers();
  c.layout();
  ASSERT_EQ(PrepareFlatData(c.r), 1);
  // Series 1, row 2: bar width 83 / 3 = 27, cell 27 x 3 + 16 = 97.
  const long k = 1 * 5 + 2;
  EXPECT_EQ(c.point(k * 4).x, 2 * 97 + 27);
  EXPECT_EQ(c.point(k * 4).y, 210);
  EXPECT_EQ(c.point(k * 4 + 1).x, 2 * 97 + 54);
  EXPECT_EQ(c.point(k * 4 + 2).y, 0);
  EXPECT_EQ(c.point((2 * 5) * 4).y, -140) << "signed bars hang below 0";

  Chart b(describe(5, 3, 4));
  for (int i = 0; i < 4; ++i) b.add(i, {10, 20, -30});
  b.layout();
  b.makeBuffers();
  b.layout();
  ASSERT_EQ(Prepare3DData(b.r), 1);
  const long item = 1 * 4 + 2;  // series 1, point 2
  const ChartPoint3 corner0 = b.point(item * 8), corner6 = b.point(item * 8 + 6);
  EXPECT_EQ(corner0.x, 5 + 62 * 2);
  EXPECT_EQ(corner0.y, 62);  // 20 x 3.1
  EXPECT_EQ(corner0.z, 98);
  EXPECT_EQ(corner6.x, 3 * 62 - 5);
  EXPECT_EQ(corner6.y, 0);
  EXPECT_EQ(corner6.z, 49);
  EXPECT_EQ(b.point((2 * 4) * 8).y, -93);
  EXPECT_EQ(b.r->faceVertices[item * 24 + 2 * 4 + 2], static_cast<int>(item * 8 + 6)) << "face 2, corner 6";
  EXPECT_EQ(b.r->faceOrder[item * 6 + 5], static_cast<int>(item * 6 + 5));
}

TEST(ChartPrepare, HundredPercentAndStackedShares) {
  Chart c(describe(42, 3, 2));
  c.add(0, {1, 1, 1});
  c.add(1, {3, -1, 0});
  c.layout();
  c.makeBuffers();
  c.layout();
  const int full = c.r->divisionHeight * 5;
  ASSERT_EQ(PrepareFlatData(c.r), 1);
  // Row 0: thirds; the last series ends exactly at the top.
  EXPECT_EQ(c.point((0 * 2 + 0) * 4).y, full / 3);
  EXPECT_EQ(c.point((2 * 2 + 0) * 4).y, full);
  EXPECT_EQ(c.point((2 * 2 + 0) * 4 + 3).y, 2 * (full / 3)) << "base on the previous top";
  // Row 1: 3/4 and 1/4 of absolute values.
  EXPECT_EQ(c.point((0 * 2 + 1) * 4).y, full * 3 / 4);
  EXPECT_EQ(c.point((2 * 2 + 1) * 4).y, full);
  // A row summing to 0 ends the preparation.
  Chart z(describe(42, 2, 2));
  z.add(0, {0, 0});
  z.layout();
  z.makeBuffers();
  z.layout();
  EXPECT_EQ(PrepareFlatData(z.r), 0);
  // Type 11 with a zero row: flat boxes, and the other rows still stack to the top.
  Chart e(describe(11, 2, 2));
  e.add(0, {0, 0});
  e.add(1, {1, 3});
  e.layout();
  e.makeBuffers();
  e.layout();
  EXPECT_EQ(Prepare3DData(e.r), 1);
  const int full3d = e.r->divisionHeight * 5;
  EXPECT_EQ(e.point((1 * 2 + 0) * 8).y, 0);
  EXPECT_EQ(e.point((1 * 2 + 1) * 8).y, full3d);
  EXPECT_EQ(e.point((0 * 2 + 1) * 8).y, full3d / 4);
}

TEST(ChartPrepare, LinesSegmentsAndLogarithm) {
  Chart c(describe(43, 1, 3));
  c.add(0, {0});
  c.add(1, {100});
  c.add(2, {10});
  c.layout();
  c.makeBuffers();
  c.layout();
  ASSERT_EQ(PrepareFlatData(c.r), 1);
  EXPECT_EQ(c.r->plottedPoints, 2) << "segments";
  const int dh = c.r->divisionHeight;
  EXPECT_EQ(c.point(0).y, 0) << "values of 0 sit at the bottom";
  EXPECT_EQ(c.point(1).y, 2 * dh);
  EXPECT_EQ(c.point(3).y, dh);
  EXPECT_EQ(c.point(3).x, 2 * c.r->pointWidth);
}

TEST(ChartPrepare, XScaledAreasClipToTheRange) {
  ChartDescription d = describe(CT_XY, 1, 4);
  d.xAxis.origin.i = 10;
  d.xAxis.step.i = 10;  // range 10 .. 50
  Chart c(d);
  c.add(0, {0});
  c.add(20, {20});
  c.add(40, {40});
  c.add(60, {0});
  c.layout();
  c.makeBuffers();
  c.layout();
  ASSERT_EQ(PrepareXScaledData(c.r), 1);
  EXPECT_EQ(c.r->plottedPoints, 3);
  const double xs = c.r->xScale, vs = c.r->valueScale;
  EXPECT_EQ(c.point(0).x, 0) << "starts at the left edge";
  EXPECT_EQ(c.point(0).y, static_cast<int>(10 * vs)) << "height at x 10, halfway 0 .. 20";
  EXPECT_EQ(c.point(1).x, static_cast<int>(10 * xs));
  EXPECT_EQ(c.point(2 * 4 + 1).x, static_cast<int>(40 * xs)) << "ends at the range's end";
  EXPECT_EQ(c.point(2 * 4 + 1).y, static_cast<int>(20 * vs));
}

TEST(ChartPrepare, HugeValuesStackWithoutOverflow) {
  // Each scaled value is held to a billion pixels; so is every stack of them.
  for (int type : {3, 6, 9, 20, 22, 25, 32}) {
    Chart c(describe(type, 3, 4));
    for (int i = 0; i < 4; ++i) c.add(i, {INT_MAX, INT_MAX, INT_MIN + 1});
    c.layout();
    c.makeBuffers();
    c.layout();
    ASSERT_LT(c.r->drawLevel, 3) << type;
    if (IsXScaledType(type)) {
      PrepareXScaledData(c.r);
    } else if (type < 10) {
      Prepare3DData(c.r);
    } else {
      PrepareFlatData(c.r);
    }
    for (long i = 0; i < PlotItemCount(c.r, 0); ++i) {
      EXPECT_LE(c.point(i).y, 1000000000) << type;
      EXPECT_LE(c.point(i).x, 1000000000) << type;
    }
  }
}

TEST(ChartPie, BoundariesAnglesAndADrag) {
  ChartDescription d = describe(CT_PIE, 3, 4);
  Chart c(d);
  c.add(0, {1, 1, 2});
  c.r->plotLeft = 100;
  c.r->plotBottom = 300;
  c.r->rowWidth = 50;
  c.r->divisionHeight = 40;
  c.r->pieMode = 2;
  std::vector<unsigned char> row(static_cast<std::size_t>(c.r->rowRecordSize));
  ASSERT_EQ(ReadChartRowRecord(c.r, 0, row.data()), 1);
  ASSERT_EQ(ComputeSliceAngles(c.r, row.data(), c.r->sliceAngles), 1);
  EXPECT_NEAR(c.r->sliceAngles[0], kPiePi / 2, 1e-9);
  EXPECT_NEAR(c.r->sliceAngles[1], kPiePi, 1e-9);
  EXPECT_NEAR(c.r->sliceAngles[2], 2 * kPiePi, 1e-9);
  c.r->pieRadius = chartgeo::FlatPieRadius(c.r);
  EXPECT_EQ(c.r->pieRadius, 66);
  const ChartPointI centre = chartgeo::FlatPieCentre(c.r);
  EXPECT_EQ(centre.x, 200);
  EXPECT_EQ(centre.y, 200);
  EXPECT_EQ(chartgeo::BoundaryAt(c.r, 202, 136), 0);
  EXPECT_EQ(chartgeo::BoundaryAt(c.r, 134, 200), 1) << "9 o'clock";
  EXPECT_EQ(chartgeo::BoundaryAt(c.r, 266, 203), 2);
  EXPECT_EQ(chartgeo::BoundaryAt(c.r, 230, 230), -1);
  c.r->pieMode = 1;
  EXPECT_EQ(chartgeo::BoundaryAt(c.r, 202, 136), -1) << "only pie mode 2 drags";
  c.r->pieMode = 2;
  // Boundary 0 dragged to 9 o'clock moves one unit: 2, 0, 2.
  c.r->dragIndex = 0;
  c.r->dragAngle = c.r->sliceAngles[0];
  const double w = chartgeo::PointAngle(c.r, 120, 200);
  EXPECT_NEAR(w, kPiePi, 1e-9);
  ASSERT_EQ(MoveSliceBoundary(c.r, row.data(), c.r->sliceAngles, 0, w), 1);
  EXPECT_EQ(RowRecordValue(c.r, row.data(), 0), 2);
  EXPECT_EQ(RowRecordValue(c.r, row.data(), 1), 0);
  EXPECT_EQ(RowRecordValue(c.r, row.data(), 2), 2);
  // Beyond boundary 1 the line stays where it was.
  c.r->dragAngle = 2.0;
  EXPECT_DOUBLE_EQ(chartgeo::PointAngle(c.r, 200, 260), 2.0);
}

TEST(ChartPie, TiltedSliceHeightsAndOrder) {
  const int heights[] = {30, 25, 20, 15, 10};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(chartgeo::TiltedSliceHeight(10, 1, k, 5), heights[k]) << k;
  EXPECT_EQ(chartgeo::TiltedSliceHeight(10, 0, 3, 5), 10);
  // The clip line follows the staircase in every pie mode.
  EXPECT_EQ(chartgeo::TiltedClipHeight(10, 0, 2), 30);
  EXPECT_EQ(chartgeo::TiltedClipHeight(10, 1, 3), 20);
  // Quarters: slice 2 (pi .. 3/2 pi) is the front slice; every slice drawn once.
  const double angles[] = {kPiePi / 2, kPiePi, 3 * kPiePi / 2, 2 * kPiePi};
  int order[5];
  int clip = -2;
  const int n = chartgeo::TiltedPieOrder(angles, 4, order, &clip);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(clip, -1);
  const int expected[] = {1, 0, 2, 3};  // back left, back right, then the front from the left
  for (int i = 0; i < 4; ++i) EXPECT_EQ(order[i], expected[i]) << i;
  // One slice reaching over 3/2 pi from the back: drawn first and last, clipped.
  const double two[] = {5.0, 2 * kPiePi};
  const int m = chartgeo::TiltedPieOrder(two, 2, order, &clip);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(clip, 0);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[2], 0);
}

}  // namespace
