// Every chart type painted into a memory DIB through the real control, spot-checked at pixels
// computed from the layout, and a sheet of all types saved as a PNG for people to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "chart/chart_messages.h"
#include "chart/core/pie_values.h"
#include "chart/geometry/chart_geometry.h"
#include "tests/chart/chart_fixture.h"
#include "tests/chartdraw/png_writer.h"

namespace {

constexpr int kWidth = 600, kHeight = 400;

// A 32-bit top-down DIB with a memory DC.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF at(int x, int y) const {
    GdiFlush();
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return CLR_INVALID;
    const std::uint32_t p = bits_[static_cast<long>(y) * w_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  int countOtherThan(COLORREF c) const {
    GdiFlush();
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += at(x, y) != c;
    return n;
  }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  std::uint32_t* bits_ = nullptr;
};

const COLORREF kPalette[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

const int kAllTypes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 20, 21, 22, 23, 24, 25, 26,
                         27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};

class ChartPaintTest : public ChartTest {
 protected:
  // A chart of `type` with 4 series over 6 rows (values rising per series).
  void MakeChart(int type, int origin = 0, unsigned flags = CHF_FILLED, int xLabelMode = CLM_TEXTS) {
    const int series = 4;
    ChartDescription d = Describe(type, series, 6);
    d.xAxis.gap = 2;
    d.xAxis.labelMode = xLabelMode;
    d.yAxis.origin.i = origin;
    d.yAxis.labelMode = CLM_NUMBERS;
    d.zAxis.labelMode = CLM_NUMBERS;
    d.zAxis.step.i = 1;
    d.flags = flags;
    ASSERT_EQ(Create(d), 0) << "type " << type;
    static const char* labels[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Mon2"};
    for (int i = 0; i < 6; ++i) {
      std::int32_t x = IsXScaledType(type) ? i * 2 : i;
      std::int32_t values[4] = {5 + i * 3, 10 + (i % 3) * 5, 15 + i, 8 + (i % 2) * 4};
      if (type == CT_PIE || type == CT_PIE3D) {
        values[0] = 1, values[1] = 1, values[2] = 2, values[3] = 0;
      }
      ChartRow row{&x, values, const_cast<char*>(labels[i]), 0};
      ASSERT_EQ(Send(CWM_CHART_ADDROW, 0, reinterpret_cast<LPARAM>(&row)), 0);
    }
    char title[] = "Traffic";
    Send(CWM_CHART_SETTITLE, 0, reinterpret_cast<LPARAM>(title));
  }
  void Draw(Canvas& canvas) { ASSERT_EQ(Send(CWM_CHART_DRAW, reinterpret_cast<WPARAM>(canvas.dc())), 0); }
};

// What the sheet shows beside every type with its defaults: the 3D category axis on each of
// its edges, rotated labels, and the fourth axis.
struct SheetVariant {
  const char* caption;
  int type;
  unsigned flags;
  int angle;
  int xLabelMode;
  int axis4Count;
};
const SheetVariant kSheetVariants[] = {
    {"5, 45 deg: edge 2", 5, 0, 45, CLM_TEXTS, 0},
    {"5, 315 deg, view grid: edge 3", 5, CHF_VIEWGRID | CHF_VERTICALXLABELS, 315, CLM_TEXTS, 0},
    {"5, 225 deg: edge 4", 5, 0, 225, CLM_TEXTS, 0},
    {"5, 135 deg: edge 5", 5, 0, 135, CLM_TEXTS, 0},
    {"5, 180 deg: edge 1", 5, 0, 180, CLM_TEXTS, 0},
    {"5, rotated labels: edge 0", 5, 0, 0, CLM_TEXTS | CLM_ROTATED, 0},
    {"3, rotated labels: edge 0", 3, 0, 0, CLM_TEXTS | CLM_ROTATED, 0},
    {"29, fourth axis of 10", 29, CHF_FILLED | CHF_FOURTHAXIS, 0, CLM_TEXTS, 10},
    {"26, rotated labels", 26, CHF_FILLED, 0, CLM_TEXTS | CLM_ROTATED, 0},
    {"32, X numbers", 32, CHF_FILLED, 0, CLM_NUMBERS, 0},
};

TEST_F(ChartPaintTest, EveryTypeDrawsAndTheSheetIsSaved) {
  constexpr int kThumbW = 300, kThumbH = 200, kColumns = 5;
  std::vector<SheetVariant> cells;
  for (int type : kAllTypes) {
    // The x-scaled types show no stored row labels; numbers show where their rows stand.
    cells.push_back({nullptr, type, CHF_FILLED, 0, IsXScaledType(type) ? CLM_NUMBERS : CLM_TEXTS, 0});
  }
  cells.insert(cells.end(), std::begin(kSheetVariants), std::end(kSheetVariants));
  const int rows = (static_cast<int>(cells.size()) + kColumns - 1) / kColumns;
  Canvas sheet(kThumbW * kColumns, kThumbH * rows);
  RECT all{0, 0, sheet.width(), sheet.height()};
  FillRect(sheet.dc(), &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  SetStretchBltMode(sheet.dc(), HALFTONE);
  int cell = 0;
  for (const SheetVariant& v : cells) {
    const int type = v.type;
    if (IsWindow(chart)) DestroyWindow(chart);
    chart = CreateWindowA(kChartClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, kWidth, kHeight, parent, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
    MakeChart(type, 0, v.flags, v.xLabelMode);
    char xTitle[] = "Day", yTitle[] = "Hits", title4[] = "Share";
    Send(CWM_CHART_SETAXISTITLE, 0, reinterpret_cast<LPARAM>(xTitle));
    Send(CWM_CHART_SETAXISTITLE, 1, reinterpret_cast<LPARAM>(yTitle));
    Send(CWM_CHART_SETGRID, 0, 4);
    if (v.angle) Send(CWM_CHART_SETVIEWANGLE, 0, v.angle);
    if (v.axis4Count) {
      ChartAxis a{};
      a.count = v.axis4Count;
      a.step.i = 10;
      a.labelMode = CLM_NUMBERS;
      Send(CWM_CHART_SETAXIS, 3, reinterpret_cast<LPARAM>(&a));
      Send(CWM_CHART_SETAXISTITLE, 3, reinterpret_cast<LPARAM>(title4));
    }
    Canvas canvas(kWidth, kHeight);
    Draw(canvas);
    const COLORREF background = canvas.at(2, 2);
    EXPECT_GT(canvas.countOtherThan(background), 2000) << "type " << type << " drew almost nothing";
    EXPECT_LT(Record()->drawLevel, 2) << "type " << type;
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    StretchBlt(sheet.dc(), (cell % kColumns) * kThumbW, (cell / kColumns) * kThumbH, kThumbW - 2, kThumbH - 2,
               canvas.dc(), 0, 0, kWidth, kHeight, SRCCOPY);
    char name[64];
    std::snprintf(name, sizeof name, "type %s", v.caption ? v.caption : std::to_string(type).c_str());
    SetBkMode(sheet.dc(), TRANSPARENT);
    TextOutA(sheet.dc(), (cell % kColumns) * kThumbW + 4, (cell / kColumns) * kThumbH + kThumbH - 18, name,
             static_cast<int>(std::strlen(name)));
    ++cell;
  }
  std::vector<unsigned char> rgb;
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x) {
      const COLORREF c = sheet.at(x, y);
      rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  const char* dir = std::getenv("DVG_RUN_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/chart-types.png";
  ASSERT_TRUE(WritePng(path, sheet.width(), sheet.height(), rgb));
  std::printf("chart type sheet: %s\n", path.c_str());
}

TEST_F(ChartPaintTest, BarTopsAndTheZeroLineStandWhereTheLayoutSays) {
  MakeChart(26, -10);
  Canvas canvas(kWidth, kHeight);
  Draw(canvas);
  const ChartRecord* r = Record();
  ASSERT_EQ(r->drawLevel, 0);
  const int b = r->pointWidth / 4;
  const int cell = b * 4 + r->pointGap;
  const int shift = static_cast<int>(-10 * r->valueScale);  // the Y origin's place
  for (int s = 0; s < 3; ++s) {
    for (int p : {0, 3}) {
      const int value = s == 0 ? 5 + p * 3 : (s == 1 ? 10 + (p % 3) * 5 : 15 + p);
      const int x = r->plotLeft + p * cell + s * b + b / 2;
      const int top = r->plotBottom + shift - static_cast<int>(value * r->valueScale);
      EXPECT_EQ(canvas.at(x, top + 3), kPalette[s]) << "inside bar " << s << "/" << p;
      EXPECT_NE(canvas.at(x, top - 3), kPalette[s]) << "above bar " << s << "/" << p;
    }
  }
  // The zero line runs through the gap after the first bar group.
  const int gapX = r->plotLeft + cell - r->pointGap / 2;
  EXPECT_EQ(canvas.at(gapX, r->plotBottom + shift), r->frameColor);
  EXPECT_NE(canvas.at(gapX, r->plotBottom + shift - 4), r->frameColor);
}

// ---- axes at the points their formulas give ------------------------------------------------

constexpr COLORREF kTextColour = RGB(255, 0, 255);
constexpr COLORREF kFrameColour = RGB(0, 100, 0);
// The flat axes draw with the pen the device context holds (the frame pen only draws the walls).
constexpr COLORREF kFlatTickColour = RGB(0, 0, 0);
const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Text ink: the text colour and its smoothed blends with the grey or white beneath. No series
// colour, wall or line of these charts comes near it.
bool isInk(COLORREF c) {
  return std::abs(GetRValue(c) - GetBValue(c)) <= 12 && GetRValue(c) - GetGValue(c) >= 60;
}

struct Ink {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  int pixels = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
std::ostream& operator<<(std::ostream& o, const Ink& k) {
  return o << "ink (" << k.left << ", " << k.top << ")-(" << k.right << ", " << k.bottom << ") " << k.pixels;
}

Ink inkIn(const Canvas& c, RECT w, bool (*test)(COLORREF) = isInk) {
  Ink k;
  for (int y = std::max<int>(w.top, 0); y < std::min<int>(w.bottom, c.height()); ++y)
    for (int x = std::max<int>(w.left, 0); x < std::min<int>(w.right, c.width()); ++x) {
      if (!test(c.at(x, y))) continue;
      k.left = std::min(k.left, x), k.right = std::max(k.right, x);
      k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
      ++k.pixels;
    }
  return k;
}
Ink allInk(const Canvas& c) { return inkIn(c, RECT{0, 0, c.width(), c.height()}); }

// Pixels that differ between two pictures.
Ink difference(const Canvas& a, const Canvas& b) {
  Ink k;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      k.left = std::min(k.left, x), k.right = std::max(k.right, x);
      k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
      ++k.pixels;
    }
  return k;
}

// Extent of a text in one of the record's fonts, optionally turned by `escapement`.
SIZE measured(const ChartLogFont& font, const char* text, int escapement = 0) {
  ChartLogFont f = font;
  f.lfEscapement = f.lfOrientation = escapement;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT made = MakeChartFont(f);
  HGDIOBJ old = SelectObject(dc, made);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  DeleteObject(made);
  DeleteDC(dc);
  return size;
}

POINT project(const ChartRecord* r, int x, int y, int z) {
  const ChartPointI p = chartgeo::ProjectModel(r, ChartPoint3{x, y, z});
  return POINT{p.x, p.y};
}

// The ink of one text must lie in the box a text of `size` gets at `origin` (one pixel of
// slack) and run across most of its width.
void expectText(const Ink& ink, POINT origin, SIZE size, const std::string& what) {
  ASSERT_GT(ink.pixels, 0) << what << ": no text";
  EXPECT_GE(ink.left, origin.x - 1) << what << " " << ink;
  EXPECT_LE(ink.right, origin.x + size.cx + 1) << what << " " << ink;
  EXPECT_GE(ink.top, origin.y - 1) << what << " " << ink;
  EXPECT_LE(ink.bottom, origin.y + size.cy + 1) << what << " " << ink;
  EXPECT_GE(ink.width(), size.cx - 4) << what << " " << ink;
}

class ChartAxesPaintTest : public ChartPaintTest {
 protected:
  // A chart whose only texts are its category labels: no value labels, legend or titles.
  // Rows carry the day names, or only row `labelled` when it is 0 or more.
  void MakeAxisChart(int type, unsigned flags, int angle, int xLabelMode, int labelled = -1) {
    if (IsWindow(chart)) DestroyWindow(chart);
    chart = CreateWindowA(kChartClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, kWidth, kHeight, parent, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
    ChartDescription d = Describe(type, 4, 6);
    d.xAxis.gap = 2;
    d.xAxis.labelMode = xLabelMode;
    d.yAxis.labelMode = 0;
    d.zAxis.labelMode = CLM_NUMBERS;
    d.zAxis.step.i = 1;
    d.flags = flags;
    ASSERT_EQ(Create(d), 0) << "type " << type;
    for (int i = 0; i < 6; ++i) {
      std::int32_t x = IsXScaledType(type) ? i * 2 : i;
      std::int32_t values[4] = {5 + i * 3, 10 + (i % 3) * 5, 15 + i, 8 + (i % 2) * 4};
      const char* text = labelled < 0 || labelled == i ? kDays[i] : "";
      ChartRow row{&x, values, const_cast<char*>(text), 0};
      ASSERT_EQ(Send(CWM_CHART_ADDROW, 0, reinterpret_cast<LPARAM>(&row)), 0);
    }
    Send(CWM_CHART_SETLEGENDPOS, 0, 0);
    Send(CWM_CHART_SETTEXTCOLOR, 0, kTextColour);
    Send(CWM_CHART_SETFRAMECOLOR, 0, kFrameColour);
    if (angle) ASSERT_EQ(Send(CWM_CHART_SETVIEWANGLE, 0, angle), 0);
  }
};

TEST_F(ChartAxesPaintTest, XScaledTypesDrawNoStoredRowLabels) {
  // Their rows stand by x: a stored label under a cell would name another row.
  for (int type : {9, 32}) {
    for (unsigned callbackFlag : {0u, static_cast<unsigned>(CHF_CALLBACKXLABELS)}) {
      calls.clear();
      onCall = [](const OwnerCall& c) {
        if (c.code == CCB_XLABEL) std::strcpy(reinterpret_cast<char*>(c.b), "cb");
        return -1;
      };
      MakeAxisChart(type, CHF_FILLED | callbackFlag, 0, CLM_TEXTS);
      Canvas canvas(kWidth, kHeight);
      Draw(canvas);
      ASSERT_LT(Record()->drawLevel, 2) << type;
      EXPECT_EQ(allInk(canvas).pixels, 0) << "type " << type << " flags " << callbackFlag;
      EXPECT_EQ(Count(CCB_XLABEL), 0) << "type " << type << " flags " << callbackFlag;
      onCall = nullptr;
    }
  }
}

TEST_F(ChartAxesPaintTest, TheFourthAxisSpreadsItsOwnCountOverThePlot) {
  // 5 value divisions, 10 on the fourth axis: its 11 labels run from the bottom of the plot
  // to its top.
  MakeAxisChart(29, CHF_FILLED | CHF_FOURTHAXIS, 0, 0);
  ChartAxis a{};
  a.count = 10;
  a.step.i = 10;
  a.labelMode = CLM_NUMBERS;
  ASSERT_EQ(Send(CWM_CHART_SETAXIS, 3, reinterpret_cast<LPARAM>(&a)), 0);
  Canvas canvas(kWidth, kHeight);
  Draw(canvas);
  const ChartRecord* r = Record();
  ASSERT_EQ(r->drawLevel, 1) << "no legend";
  const RECT frame = [&] {
    const ChartRectI f = chartgeo::PlotFrame(r);
    return RECT{f.left, f.top, f.right, f.bottom};
  }();
  const int d = frame.right, top = frame.top;
  const int s = (r->plotBottom - top) / 10;
  ASSERT_GT(s, chartgeo::ThinThreshold(r->labelHeight)) << "every label shown";
  EXPECT_GE(r->plotBottom - 10 * s, top);
  EXPECT_LT(r->plotBottom - 10 * s, top + 10) << "the last label at the top of the plot";
  const int o = measured(r->labelFont, "100").cx;
  for (int i = 0; i <= 10; ++i) {
    const int y = r->plotBottom - i * s;
    if (i < 10) {
      EXPECT_EQ(canvas.at(d + 2, y), kFlatTickColour) << "tick " << i;
      EXPECT_NE(canvas.at(d + 2, y - s / 2), kFlatTickColour) << "between ticks " << i;
    }
    const std::string text = std::to_string(i * 10);
    const SIZE size = measured(r->labelFont, text.c_str());
    const Ink ink = inkIn(canvas, RECT{d + 3, y - s / 2 + 1, d + r->averageCharWidth + o + 8, y + s / 2});
    // Left-aligned in the column from d + cw + 2, centred on y.
    expectText(ink, POINT{d + r->averageCharWidth + 2, y - size.cy / 2}, size, "fourth-axis label " + text);
  }
  // A count that a message may set beyond the plot's pixels, or below 1: no ticks, no labels.
  for (int count : {INT_MAX, 100000, 0, INT_MIN}) {
    a.count = count;
    ASSERT_EQ(Send(CWM_CHART_SETAXIS, 3, reinterpret_cast<LPARAM>(&a)), 0);
    Canvas again(kWidth, kHeight);
    Draw(again);
    const ChartRectI f = chartgeo::PlotFrame(Record());
    EXPECT_EQ(inkIn(again, RECT{f.right + 1, 0, kWidth, kHeight}).pixels, 0) << count;
  }
}

TEST_F(ChartAxesPaintTest, RotatedCategoryLabelsStandBelowTheFrontEdge) {
  // Type 5 seen from the front: the category axis on the front floor edge, labels turned to read
  // upward and centred on their cells, the X title under the tallest of them.
  MakeAxisChart(5, 0, 0, CLM_TEXTS | CLM_ROTATED);
  Canvas bare(kWidth, kHeight);
  Draw(bare);
  char title[] = "Day";
  Send(CWM_CHART_SETAXISTITLE, 0, reinterpret_cast<LPARAM>(title));
  Canvas titled(kWidth, kHeight);
  Draw(titled);
  const ChartRecord* r = Record();
  ASSERT_EQ(r->drawLevel, 1);
  ASSERT_EQ(chartgeo::FaceOrder(r->projection, 0).categoryEdge, 0);
  const ChartPoint3 ext = chartgeo::ModelExtent(r);
  const int cell = chartgeo::ModelCell(r);
  const int sx = project(r, cell, 0, ext.z).x - project(r, 0, 0, ext.z).x;
  ASSERT_GT(sx, r->labelHeight) << "every label shown";
  int tallest = INT_MIN;
  for (int i = 0; i < 6; ++i) {
    const POINT p = project(r, i * cell, 0, ext.z);
    const SIZE m = measured(r->axisTitleFont, kDays[i], 900);
    // Turned text: its box is m.cy wide and m.cx tall, the text origin at its bottom left.
    const POINT origin{p.x - m.cy / 2 + sx / 2, p.y + m.cy / 2};
    const Ink ink = inkIn(bare, RECT{p.x + 1, p.y + 3, p.x + sx, p.y + 6 * r->labelHeight});
    const std::string what = std::string("label ") + kDays[i];
    ASSERT_GT(ink.pixels, 0) << what;
    EXPECT_GE(ink.left, origin.x - 1) << what << " " << ink;
    EXPECT_LE(ink.right, origin.x + m.cy + 1) << what << " " << ink;
    EXPECT_GE(ink.top, origin.y - 1) << what << " " << ink;
    EXPECT_LE(ink.bottom, origin.y + m.cx + 1) << what << " " << ink;
    EXPECT_GE(ink.height(), m.cx - 4) << what << " reads upward " << ink;
    EXPECT_EQ(bare.at(p.x, p.y + 1), kFrameColour) << "tick " << i;
    tallest = std::max<int>(tallest, origin.y + m.cx);
  }
  const Ink titleInk = difference(bare, titled);
  const SIZE t = measured(r->axisTitleFont, title);
  const int mid = (project(r, 0, 0, ext.z).x + project(r, ext.x, 0, ext.z).x) / 2;
  ASSERT_GT(titleInk.pixels, 0);
  EXPECT_GE(titleInk.top, tallest) << "title under the tallest label " << titleInk;
  EXPECT_LE(titleInk.bottom, tallest + t.cy + 1) << titleInk;
  EXPECT_NEAR((titleInk.left + titleInk.right) / 2, mid, 2) << "centred on the edge " << titleInk;
  EXPECT_GE(titleInk.width(), t.cx - 4) << titleInk;
}

// Where a category label's text starts on each edge of the 3D category axis (p the row's
// projected point, s and sx the projected steps per row, bars shifting half a cell), and
// which pixel next to p its tick covers and which it leaves.
struct EdgeCase {
  int edge;
  int type;
  int angle;
  unsigned flags;
  POINT (*origin)(POINT p, int sx, int s, int length, int cw, int lh, SIZE text);
  POINT tickOn, tickOff;
};
const EdgeCase kEdges[] = {
    // Edge 2: right of the edge, half a cell up and along; ticks down-right.
    {2, 5, 45, 0, [](POINT p, int sx, int s, int, int cw, int lh, SIZE) { return POINT{p.x + cw + sx / 2, p.y - lh / 2 - s / 2}; },
     {1, 1}, {-1, 1}},
    // Edge 2 seen from direction 2: ticks straight right.
    {2, 5, 90, 0, [](POINT p, int sx, int s, int, int cw, int lh, SIZE) { return POINT{p.x + cw + sx / 2, p.y - lh / 2 - s / 2}; },
     {1, 0}, {1, 1}},
    // Edge 3 (the traffic chart's view): left of the edge, lower by half a step; ticks down-left.
    {3, 5, 315, CHF_VIEWGRID | CHF_VERTICALXLABELS,
     [](POINT p, int sx, int s, int length, int cw, int lh, SIZE) {
       return POINT{p.x - (length + 1) * cw - sx / 2, p.y - lh / 2 + s / 2};
     },
     {-1, 1}, {1, 1}},
    // Edge 3 on a ribbon type: no half-cell shift.
    {3, 1, 315, 0,
     [](POINT p, int, int, int length, int cw, int lh, SIZE) { return POINT{p.x - (length + 1) * cw, p.y - lh / 2}; },
     {-1, 1}, {1, 1}},
    // Edge 4: 2 characters right of the point, half a step lower; ticks right.
    {4, 5, 225, 0, [](POINT p, int, int s, int, int cw, int lh, SIZE) { return POINT{p.x + 2 * cw, p.y - lh / 2 + s / 2}; },
     {1, 0}, {-1, 0}},
    // Edge 5: ending a character left of the point, half a cell further left and up; ticks right.
    {5, 5, 135, 0,
     [](POINT p, int sx, int s, int length, int cw, int lh, SIZE) {
       return POINT{p.x - (length + 1) * cw - sx / 2, p.y - lh / 2 - s / 2};
     },
     {1, 0}, {-1, 0}},
    // Edge 1, seen from behind: labels under the edge, centred on cells that run leftward.
    {1, 5, 180, 0, [](POINT p, int sx, int, int, int, int, SIZE t) { return POINT{p.x - t.cx / 2 - sx / 2, p.y + t.cy / 2}; },
     {0, 1}, {1, 0}},
    // Edge 0 with unturned labels.
    {0, 5, 0, 0, [](POINT p, int sx, int, int, int, int, SIZE t) { return POINT{p.x - t.cx / 2 + sx / 2, p.y + t.cy / 2}; },
     {0, 1}, {1, 0}},
};

TEST_F(ChartAxesPaintTest, CategoryLabelsAndTicksOnEveryEdgeOfThe3DAxis) {
  for (const EdgeCase& e : kEdges) {
    int checked = 0;
    for (int row : {0, 2, 5}) {
      MakeAxisChart(e.type, e.flags, e.angle, CLM_TEXTS, row);
      Canvas canvas(kWidth, kHeight);
      Draw(canvas);
      const ChartRecord* r = Record();
      const int direction = chartgeo::EffectiveDirection(r);
      const std::string what = "edge " + std::to_string(e.edge) + " type " + std::to_string(e.type) + " direction " +
                               std::to_string(direction) + " row " + std::to_string(row);
      ASSERT_LT(r->drawLevel, 2) << what;
      ASSERT_EQ(chartgeo::FaceOrder(r->projection, direction).categoryEdge, e.edge) << what;
      const ChartPoint3 ext = chartgeo::ModelExtent(r);
      const int z = e.edge == 0 || e.edge == 2 || e.edge == 3 ? ext.z : 0;
      const int cell = chartgeo::ModelCell(r);
      const POINT p0 = project(r, 0, 0, z), p1 = project(r, cell, 0, z);
      const int sx = std::abs(p1.x - p0.x), s = std::abs(p1.y - p0.y);
      if (e.edge >= 2) ASSERT_GE(s, chartgeo::ThinThreshold(r->labelHeight)) << what << ": every label shown";
      // Pixels on the edge's own line (drawn in the frame colour too) say nothing of a tick;
      // nor does a pixel that a label covers.
      const POINT a = p0, b = project(r, ext.x, 0, z);
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      auto onEdge = [&](POINT q) {
        return length > 0 && std::fabs((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) / length < 1.2;
      };
      for (int i = 0; i < 6; ++i) {
        const POINT p = project(r, i * cell, 0, z);
        if (p.x < 2 || p.y < 2 || p.x >= kWidth - 2 || p.y >= kHeight - 2) continue;
        const POINT on{p.x + e.tickOn.x, p.y + e.tickOn.y}, off{p.x + e.tickOff.x, p.y + e.tickOff.y};
        if (!onEdge(on) && !isInk(canvas.at(on.x, on.y)))
          EXPECT_EQ(canvas.at(on.x, on.y), kFrameColour) << what << " tick " << i;
        if (!onEdge(off)) EXPECT_NE(canvas.at(off.x, off.y), kFrameColour) << what << " tick " << i;
      }
      const POINT p = project(r, row * cell, 0, z);
      const SIZE t = measured(r->labelFont, kDays[row]);
      const POINT origin = e.origin(p, sx, s, 3, r->averageCharWidth, r->labelHeight, t);
      if (origin.x < 0 || origin.y < 0 || origin.x + t.cx >= kWidth || origin.y + t.cy >= kHeight) continue;
      expectText(allInk(canvas), origin, t, what);
      ++checked;
    }
    EXPECT_GE(checked, 2) << "edge " << e.edge << " angle " << e.angle;
  }
}

TEST_F(ChartAxesPaintTest, FlatCategoryLabelsStandOnTheirTicks) {
  // Vertical bars centre labels on the bar (half a bar right of the tick), lines on the tick,
  // horizontal bars (22) centre them on the tick beside the value axis's left edge.
  for (int type : {26, 29, 22}) {
    for (int row : {0, 2, 4}) {
      MakeAxisChart(type, CHF_FILLED, 0, CLM_TEXTS, row);
      Canvas canvas(kWidth, kHeight);
      Draw(canvas);
      const ChartRecord* r = Record();
      const std::string what = "type " + std::to_string(type) + " row " + std::to_string(row);
      ASSERT_EQ(r->drawLevel, 1) << what;
      const ChartRectI f = chartgeo::PlotFrame(r);
      const SIZE t = measured(r->labelFont, kDays[row]);
      const int cw = r->averageCharWidth;
      POINT origin;
      if (type == 22) {
        const int s = (r->plotBottom - f.top) / 6;
        const int y = r->plotBottom - row * s;
        EXPECT_EQ(canvas.at(r->plotLeft - 2, y), kFlatTickColour) << what << " tick";
        origin = POINT{r->plotLeft - cw - (t.cx + 3) - 2, y - t.cy / 2};
      } else {
        const int cells = chartgeo::IsCellBoundaryType(type) ? 5 : 6;
        const int w = (f.right - r->plotLeft) / cells;
        const int x = r->plotLeft + row * w;
        EXPECT_EQ(canvas.at(x, r->plotBottom + 1), kFlatTickColour) << what << " tick";
        origin = POINT{x - t.cx / 2 + (type == 26 ? r->pointWidth / 2 : 0), r->plotBottom + t.cy / 2};
      }
      expectText(allInk(canvas), origin, t, what);
    }
  }
}

TEST_F(ChartPaintTest, PieSlicesShowTheirColoursAtTheirBisectors) {
  MakeChart(CT_PIE);
  Canvas canvas(kWidth, kHeight);
  Draw(canvas);
  const ChartRecord* r = Record();
  EXPECT_NEAR(r->sliceAngles[0], kPiePi / 2, 1e-9);
  EXPECT_NEAR(r->sliceAngles[1], kPiePi, 1e-9);
  const int cx = r->plotLeft + r->description.xAxis.count * r->rowWidth / 2;
  const int cy = r->plotBottom - r->description.yAxis.count * r->divisionHeight / 2;
  double start = 0;
  for (int k = 0; k < 3; ++k) {
    const double mid = (start + r->sliceAngles[k]) / 2;
    const int x = cx + static_cast<int>(std::cos(mid) * r->pieRadius * 0.6);
    const int y = cy - static_cast<int>(std::sin(mid) * r->pieRadius * 0.6);
    EXPECT_EQ(canvas.at(x, y), kPalette[k]) << "slice " << k;
    start = r->sliceAngles[k];
  }
  EXPECT_NE(canvas.at(cx + r->pieRadius + 4, cy), kPalette[2]) << "outside the pie";
}

// ---- the tilted pie ------------------------------------------------------------------------

constexpr double kCos45 = 0.70710678118;
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
// Face and side colours of the first four series.
const COLORREF kFace[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
const COLORREF kSide[4] = {RGB(255, 192, 0), RGB(192, 255, 0), RGB(192, 0, 255), RGB(255, 255, 192)};

// A pie of one row of `values` (tilted by default) with the pie mode and the exploded slices;
// drawn into `canvas`.
struct PieSetup {
  std::vector<std::int32_t> values;
  int mode = 0;
  std::vector<int> exploded;
  int type = CT_PIE3D;
};

class TiltedPieTest : public ChartPaintTest {
 protected:
  void MakePie(const PieSetup& p) {
    if (IsWindow(chart)) DestroyWindow(chart);
    chart = CreateWindowA(kChartClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, kWidth, kHeight, parent, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
    ChartDescription d = Describe(p.type, static_cast<int>(p.values.size()), 6);
    d.zAxis.labelMode = CLM_NUMBERS;
    d.zAxis.step.i = 1;
    ASSERT_EQ(Create(d), 0);
    std::int32_t x = 0;
    std::vector<std::int32_t> values = p.values;
    ChartRow row{&x, values.data(), const_cast<char*>("Mon"), 0};
    ASSERT_EQ(Send(CWM_CHART_ADDROW, 0, reinterpret_cast<LPARAM>(&row)), 0);
    ASSERT_EQ(Send(CWM_CHART_SETPIEMODE, 0, p.mode), 0);
    for (int k : p.exploded) ASSERT_EQ(Send(CWM_CHART_SETSLICEEXPLODED, k, 1), 0);
  }
  // Geometry of the last paint.
  struct Geometry {
    int cx, cy, R, ry, h;
    double angle[8];
  };
  Geometry Measure() const {
    const ChartRecord* r = Record();
    Geometry g{};
    g.cx = r->plotLeft;
    g.cy = r->plotBottom;
    g.R = r->pieRadius;
    g.ry = static_cast<int>(kCos45 * g.R);
    g.h = r->pieMode == 1 ? g.R / 8 : g.R / 5;
    for (int k = 0; k < r->description.seriesCount && k < 8; ++k) g.angle[k] = r->sliceAngles[k];
    return g;
  }
};

TEST_F(TiltedPieTest, SlicesAreDrawnBackToFrontAndAnExplodedSliceShowsItsCutFace) {
  // Quarter, quarter, half: slice 2 fills the front and is drawn after the back slices, so its
  // top face covers the start cut face of slice 0 (3 o'clock) that lies behind it.
  MakePie({{1, 1, 2}, 0, {1}});
  Canvas canvas(kWidth, kHeight);
  Draw(canvas);
  const Geometry g = Measure();
  ASSERT_GT(g.R, 60);
  EXPECT_EQ(canvas.at(g.cx + g.R / 2, g.cy - g.h + 3), kFace[2]) << "the front slice lies over the back one";
  EXPECT_EQ(canvas.at(g.cx + g.R / 2, g.cy - g.h - g.ry / 2), kFace[0]);
  // Slice 1 is pulled out by 3/10 of the radius along its bisector (up and to the left).
  const int e = 3 * g.R / 10;
  const double mid = 3 * kPiePi / 4;
  const int ox = g.cx + static_cast<int>(std::cos(mid) * e), oy = g.cy - static_cast<int>(std::sin(mid) * e);
  EXPECT_EQ(canvas.at(ox + static_cast<int>(std::cos(mid) * g.R / 2),
                      oy - g.h - static_cast<int>(std::sin(mid) * g.R / 2 * kCos45)),
            kFace[1]);
  // Its end cut face (9 o'clock, facing the viewer) is filled with its side colour, above the
  // front slice; the place it left is empty.
  EXPECT_EQ(canvas.at(ox - g.R / 2, oy - g.h / 2), kSide[1]);
  EXPECT_EQ(canvas.at(g.cx - g.R / 14, g.cy - g.h - g.R / 20), kWhite);
  // Its start radius (12 o'clock, no cut face there) is stroked: a line with its face on the
  // left and the gap on the right.
  const int y = oy - g.h - g.ry / 2;
  EXPECT_EQ(canvas.at(ox, y), kBlack);
  EXPECT_EQ(canvas.at(ox - 2, y), kFace[1]);
  EXPECT_EQ(canvas.at(ox + 2, y), kWhite);
}

TEST_F(TiltedPieTest, TheSliceDrawnFirstIsDrawnAgainOnlyBelowItsClipLine) {
  // Slice 1 runs from 1/8 of the turn past 3/4: drawn first and last. In pie mode 1 the slices
  // stand 3h, 2h and h tall.
  MakePie({{1, 6, 1}, 1, {}});
  Canvas canvas(kWidth, kHeight);
  Draw(canvas);
  const Geometry g = Measure();
  ASSERT_GT(g.h, 8);
  // Above the clip line (2h over the base) slice 1's top face stays behind the start cut face
  // of the taller slice 0, drawn after it.
  EXPECT_EQ(canvas.at(g.cx + g.R / 20, g.cy - 2 * g.h - g.h / 2), kSide[0]);
  // Below the line its last pass covers the front slice 2, drawn in between.
  EXPECT_EQ(canvas.at(g.cx + g.R / 10, g.cy - 2 * g.h + static_cast<int>(0.2 * g.R * kCos45)), kFace[1]);
}

int CALLBACK collectExclusions(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  if (record->iType == EMR_EXCLUDECLIPRECT) {
    const RECTL& c = reinterpret_cast<const EMREXCLUDECLIPRECT*>(record)->rclClip;
    reinterpret_cast<std::vector<RECT>*>(data)->push_back(RECT{c.left, c.top, c.right, c.bottom});
  }
  return 1;
}

TEST_F(TiltedPieTest, TheClipLineUsesTheStaircaseHeightInEveryMode) {
  // Seven eighths then one eighth: slice 0 is drawn first and last; before its last pass
  // everything above 3h over the base is excluded, also in pie mode 0.
  for (int mode : {0, 1}) {
    MakePie({{7, 1}, mode, {}});
    Canvas reference(kWidth, kHeight);
    HDC meta = CreateEnhMetaFileA(reference.dc(), nullptr, nullptr, nullptr);
    ASSERT_EQ(Send(CWM_CHART_DRAW, reinterpret_cast<WPARAM>(meta)), 0);
    HENHMETAFILE emf = CloseEnhMetaFile(meta);
    std::vector<RECT> excluded;
    EnumEnhMetaFile(nullptr, emf, collectExclusions, &excluded, nullptr);
    DeleteEnhMetaFile(emf);
    const Geometry g = Measure();
    ASSERT_EQ(excluded.size(), 1u) << "mode " << mode;
    EXPECT_EQ(excluded[0].bottom, g.cy - 3 * g.h - 1) << "mode " << mode;
  }
}

TEST_F(TiltedPieTest, TheBaseArcIsDrawnUnderFrontSlicesOfATenthOfARadianOrMore) {
  // Slice 1 lies in the front, just before 6 o'clock: 2/79 of the turn (0.16 rad) gets its
  // stretch of the base edge, 1/79 (0.08 rad) does not.
  const struct {
    std::int32_t middle;
    bool arc;
  } cases[] = {{2, true}, {1, false}};
  for (const auto& c : cases) {
    MakePie({{58, c.middle, 20}, 0, {}});
    Canvas canvas(kWidth, kHeight);
    Draw(canvas);
    const Geometry g = Measure();
    const double mid = (g.angle[0] + g.angle[1]) / 2;
    const int x = g.cx + static_cast<int>(std::cos(mid) * g.R);
    const int edge = g.cy - static_cast<int>(std::sin(mid) * g.ry);
    bool black = false;
    for (int y = edge - 3; y <= edge + 3; ++y) black = black || canvas.at(x, y) == kBlack;
    EXPECT_EQ(black, c.arc) << "slice of " << c.middle << "/79";
    EXPECT_EQ(canvas.at(x, edge - 4), kSide[1]) << "the wall stands above the edge";
  }
}

TEST_F(TiltedPieTest, TheSheetOfPiesIsSaved) {
  const PieSetup setups[] = {
      {{1, 1, 2}, 0, {}},       {{1, 1, 2}, 0, {1}},        {{5, 4, 3, 2, 1}, 1, {}},  {{5, 4, 3, 2, 1}, 1, {2}},
      {{7, 1}, 0, {}},          {{1, 6, 1}, 1, {}},         {{58, 1, 20}, 0, {0}},     {{1, 1, 2}, 0, {1}, CT_PIE},
  };
  constexpr int kColumns = 4;
  const int count = static_cast<int>(std::size(setups));
  Canvas sheet(kWidth * kColumns, kHeight * ((count + kColumns - 1) / kColumns));
  for (int i = 0; i < count; ++i) {
    MakePie(setups[i]);
    Canvas canvas(kWidth, kHeight);
    Draw(canvas);
    BitBlt(sheet.dc(), (i % kColumns) * kWidth, (i / kColumns) * kHeight, kWidth, kHeight, canvas.dc(), 0, 0, SRCCOPY);
  }
  std::vector<unsigned char> rgb;
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x) {
      const COLORREF c = sheet.at(x, y);
      rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  const char* dir = std::getenv("DVG_RUN_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/chart-pies.png";
  ASSERT_TRUE(WritePng(path, sheet.width(), sheet.height(), rgb));
  std::printf("pie sheet: %s\n", path.c_str());
}

TEST_F(ChartPaintTest, DraggingABoundaryRewritesTheRow) {
  MakeChart(CT_PIE);
  Send(CWM_CHART_SETPIEMODE, 0, 2);
  InvalidateRect(chart, nullptr, TRUE);
  UpdateWindow(chart);
  const ChartRecord* r = Record();
  const int cx = r->plotLeft + r->description.xAxis.count * r->rowWidth / 2;
  const int cy = r->plotBottom - r->description.yAxis.count * r->divisionHeight / 2;
  // Boundary 0 lies at 12 o'clock; drop it at 9 o'clock.
  SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx + 1, cy - r->pieRadius + 1));
  EXPECT_EQ(Count(CCB_SLICEGRAB), 1);
  SendMessageA(chart, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cx - 30, cy - 20));
  SendMessageA(chart, WM_LBUTTONUP, 0, MAKELPARAM(cx - 40, cy));
  EXPECT_EQ(Count(CCB_SLICEMOVED), 1);
  std::int32_t x = 0, values[4] = {};
  ChartRow row{&x, values, nullptr, 0};
  ASSERT_EQ(Send(CWM_CHART_GETROW, 0, reinterpret_cast<LPARAM>(&row)), 0);
  EXPECT_EQ(values[0], 2);
  EXPECT_EQ(values[1], 0);
  EXPECT_EQ(values[2], 2);
}

TEST_F(ChartPaintTest, AnOwnerCanRefuseTheGrabAndTheMove) {
  MakeChart(CT_PIE);
  Send(CWM_CHART_SETPIEMODE, 0, 2);
  InvalidateRect(chart, nullptr, TRUE);
  UpdateWindow(chart);
  const ChartRecord* r = Record();
  const int cx = r->plotLeft + r->description.xAxis.count * r->rowWidth / 2;
  const int cy = r->plotBottom - r->description.yAxis.count * r->divisionHeight / 2;
  answer[CCB_SLICEMOVED] = 1;
  SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy - r->pieRadius));
  SendMessageA(chart, WM_LBUTTONUP, 0, MAKELPARAM(cx - 40, cy));
  std::int32_t x = 0, values[4] = {};
  ChartRow row{&x, values, nullptr, 0};
  ASSERT_EQ(Send(CWM_CHART_GETROW, 0, reinterpret_cast<LPARAM>(&row)), 0);
  EXPECT_EQ(values[0], 1) << "the owner kept the row";
  answer[CCB_SLICEGRAB] = 1;
  SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy - r->pieRadius));
  SendMessageA(chart, WM_LBUTTONUP, 0, MAKELPARAM(cx - 40, cy));
  EXPECT_EQ(Count(CCB_SLICEMOVED), 1) << "a refused grab drags nothing";
}

TEST_F(ChartPaintTest, RotatingTheViewKeepsBoxesDrawn) {
  MakeChart(5, 0, 0);
  for (int dir = 0; dir < 8; ++dir) {
    for (int projection : {1, 2}) {
      Send(CWM_CHART_SETPROJECTION, 0, projection);
      Send(CWM_CHART_SETVIEWANGLE, 0, dir * 45);
      Canvas canvas(kWidth, kHeight);
      Draw(canvas);
      const ChartRecord* r = Record();
      EXPECT_EQ(r->viewDirection, dir);
      const chartgeo::FaceOrderEntry& e = chartgeo::FaceOrder(projection, dir);
      EXPECT_EQ(r->visibleFaces[0], e.valueFace);
      EXPECT_EQ(r->visibleFaces[1], e.depthFace);
      EXPECT_EQ(r->visibleFaces[2], e.sideFace);
      // Face, side and top colours of the series (the side and top ones of the palette).
      const COLORREF colours[] = {RGB(255, 0, 0), RGB(255, 192, 0), RGB(255, 128, 0), RGB(0, 255, 0),
                                  RGB(192, 255, 0), RGB(128, 255, 0), RGB(0, 0, 255), RGB(192, 0, 255),
                                  RGB(128, 0, 255)};
      int painted = 0;
      for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2)
          for (COLORREF c : colours) painted += canvas.at(x, y) == c;
      EXPECT_GT(painted, 300) << "direction " << dir << " projection " << projection;
    }
  }
}

TEST_F(ChartPaintTest, DegenerateSettingsPaintWithoutFault) {
  // One visible row, a Y step of 0, no Y divisions, rows summing to 0: every type still paints
  // (possibly nothing) and the control keeps answering.
  for (int type : kAllTypes) {
    for (int variant = 0; variant < 3; ++variant) {
      if (IsWindow(chart)) DestroyWindow(chart);
      chart = CreateWindowA(kChartClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, kWidth, kHeight, parent, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
      ChartDescription d = Describe(type, 4, variant == 0 ? 1 : 6);
      d.yAxis.labelMode = CLM_NUMBERS;
      if (variant == 1) d.yAxis.step.i = 0;
      if (variant == 2) d.yAxis.count = 0;
      ASSERT_EQ(Create(d), 0) << type;
      for (int i = 0; i < 3; ++i) {
        std::int32_t x = i;
        std::int32_t values[4] = {};
        ChartRow row{&x, values, nullptr, 0};
        Send(CWM_CHART_ADDROW, 0, reinterpret_cast<LPARAM>(&row));
      }
      Canvas canvas(kWidth, kHeight);
      EXPECT_EQ(Send(CWM_CHART_DRAW, reinterpret_cast<WPARAM>(canvas.dc())), 0) << type << "/" << variant;
      EXPECT_EQ(Query(CWM_CHART_GETSERIESCOUNT), 4);
    }
  }
}

}  // namespace
