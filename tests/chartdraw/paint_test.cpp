// Every chart type painted into a memory DIB through the real control, spot-checked at pixels
// computed from the layout, and a sheet of all types saved as a PNG for people to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  // A chart of `type` with 3 series over 6 rows (values rising per series).
  void MakeChart(int type, int origin = 0, unsigned flags = CHF_FILLED) {
    const int series = 4;
    ChartDescription d = Describe(type, series, 6);
    d.xAxis.gap = 2;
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

TEST_F(ChartPaintTest, EveryTypeDrawsAndTheSheetIsSaved) {
  constexpr int kThumbW = 300, kThumbH = 200, kColumns = 5;
  const int rows = (static_cast<int>(std::size(kAllTypes)) + kColumns - 1) / kColumns;
  Canvas sheet(kThumbW * kColumns, kThumbH * rows);
  RECT all{0, 0, sheet.width(), sheet.height()};
  FillRect(sheet.dc(), &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  SetStretchBltMode(sheet.dc(), HALFTONE);
  int cell = 0;
  for (int type : kAllTypes) {
    if (IsWindow(chart)) DestroyWindow(chart);
    chart = CreateWindowA(kChartClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, kWidth, kHeight, parent, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
    MakeChart(type);
    char xTitle[] = "Day", yTitle[] = "Hits";
    Send(CWM_CHART_SETAXISTITLE, 0, reinterpret_cast<LPARAM>(xTitle));
    Send(CWM_CHART_SETAXISTITLE, 1, reinterpret_cast<LPARAM>(yTitle));
    Send(CWM_CHART_SETGRID, 0, 4);
    Canvas canvas(kWidth, kHeight);
    Draw(canvas);
    const COLORREF background = canvas.at(2, 2);
    EXPECT_GT(canvas.countOtherThan(background), 2000) << "type " << type << " drew almost nothing";
    EXPECT_LT(Record()->drawLevel, 2) << "type " << type;
    // The title box stands centred at the top.
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    StretchBlt(sheet.dc(), (cell % kColumns) * kThumbW, (cell / kColumns) * kThumbH, kThumbW - 2, kThumbH - 2,
               canvas.dc(), 0, 0, kWidth, kHeight, SRCCOPY);
    char name[16];
    std::snprintf(name, sizeof name, "type %d", type);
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
