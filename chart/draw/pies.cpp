// The flat pie (type 38) with its draggable boundaries, the tilted pie (type 10) and the slice
// labels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "chart/core/pie_values.h"
#include "chart/core/row_store.h"
#include "chart/draw/draw_common.h"

namespace {

constexpr double kCos45 = 0.70710678118;

// Slice angles of the first visible row into the record; false when there are none.
bool computeAngles(ChartRecord* r) {
  const int n = r->description.seriesCount;
  if (!r->sliceAngles || n < 1 || r->rowRecordSize <= 0) return false;
  std::vector<unsigned char> row(static_cast<std::size_t>(r->rowRecordSize));
  if (!ReadChartRowRecord(r, r->firstVisibleRow, row.data())) {
    std::fill(r->sliceAngles, r->sliceAngles + n, 0.0);
    return false;
  }
  return ComputeSliceAngles(r, row.data(), r->sliceAngles) != 0;
}

double startAngle(const ChartRecord* r, int k) { return k == 0 ? 0.0 : r->sliceAngles[k - 1]; }
double bisector(const ChartRecord* r, int k) {
  const double s = startAngle(r, k);
  return s + (r->sliceAngles[k] - s) / 2;
}
int explodeOffset(const ChartRecord* r, int k, int radius) {
  return r->exploded ? r->exploded[k] * radius / 10 : 0;
}

// The wedge from a to b round (cx, cy) reaching past a circle of radius `reach`; intersected
// with the circle it is exactly the slice.
std::vector<POINT> wedge(int cx, int cy, double a, double b, double reach, double squash) {
  std::vector<POINT> pts{{cx, cy}};
  const int steps = std::max(2, static_cast<int>((b - a) / 0.15) + 2);
  for (int i = 0; i <= steps; ++i) {
    const double t = a + (b - a) * i / steps;
    pts.push_back(POINT{cx + static_cast<int>(std::cos(t) * reach), cy - static_cast<int>(std::sin(t) * reach * squash)});
  }
  return pts;
}

void fillSlice(HDC dc, int cx, int cy, int radius, double squash, double a, double b, HBRUSH brush) {
  const int ry = static_cast<int>(radius * squash);
  HRGN circle = CreateEllipticRgn(cx - radius, cy - ry, cx + radius + 1, cy + ry + 1);
  const std::vector<POINT> pts = wedge(cx, cy, a, b, radius * 2.0, squash);
  HRGN poly = CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING);
  if (circle && poly && brush) {
    CombineRgn(circle, circle, poly, RGN_AND);
    FillRgn(dc, circle, brush);
  }
  if (circle) DeleteObject(circle);
  if (poly) DeleteObject(poly);
}

void xorLine(HWND window, ChartRecord* r, double angle) {
  HDC dc = GetDC(window);
  if (!dc) return;
  const ChartPointI c = chartgeo::FlatPieCentre(r);
  const int old = SetROP2(dc, R2_NOTXORPEN);
  DrawLine(dc, c.x, c.y, c.x + static_cast<int>(std::cos(angle) * r->pieRadius),
           c.y - static_cast<int>(std::sin(angle) * r->pieRadius));
  SetROP2(dc, old);
  ReleaseDC(window, dc);
}

}  // namespace

void DrawFlatPie(HWND window, HDC dc, ChartRecord* r, const RECT*) {
  if (!dc || !r || r->drawLevel >= 2) return;
  const int n = r->description.seriesCount;
  const ChartPointI c = chartgeo::FlatPieCentre(r);
  const int radius = chartgeo::FlatPieRadius(r);
  r->pieRadius = radius;
  Selected hollow(dc, GetStockObject(NULL_BRUSH));
  if (computeAngles(r) && radius > 0) {
    for (int k = 0; k < n; ++k) {
      const double a = startAngle(r, k), b = r->sliceAngles[k];
      if (a == b) continue;
      const int e = explodeOffset(r, k, radius);
      const int sx = c.x + static_cast<int>(std::cos(bisector(r, k)) * e);
      const int sy = c.y - static_cast<int>(std::sin(bisector(r, k)) * e);
      fillSlice(dc, sx, sy, radius, 1.0, a, b, r->series ? r->series[k].faceBrush : nullptr);
      const POINT ps{sx + static_cast<int>(std::cos(a) * radius), sy - static_cast<int>(std::sin(a) * radius)};
      const POINT pe = k == n - 1 ? POINT{sx + radius, sy}
                                  : POINT{sx + static_cast<int>(std::cos(b) * radius), sy - static_cast<int>(std::sin(b) * radius)};
      DrawLine(dc, sx, sy, ps.x, ps.y);
      DrawLine(dc, sx, sy, pe.x, pe.y);
      if (n == 1) {
        Arc(dc, sx - radius, sy - radius, sx + radius, sy + radius, sx + radius, sy, sx + radius, sy);
      } else {
        Arc(dc, sx - radius, sy - radius, sx + radius, sy + radius, ps.x, ps.y, pe.x, pe.y);
      }
    }
  }
  if (r->sliceLabelFlags) DrawPieLabels(window, dc, r, c.x, c.y);
}

void DrawTiltedPie(HWND window, HDC dc, ChartRecord* r, const RECT* client) {
  if (!dc || !r || r->drawLevel >= 2) return;
  const int n = r->description.seriesCount;
  if (n < 2) return;
  const int cx = r->plotLeft, cy = r->plotBottom;
  const int R = chartgeo::TiltedPieRadius(r);
  r->pieRadius = R;
  const int h = r->pieMode == 1 ? R / 8 : R / 5;
  if (!computeAngles(r) || R <= 0) return;
  std::vector<int> order(static_cast<std::size_t>(n) + 1);
  int clipSlice = -1;
  const int count = chartgeo::TiltedPieOrder(r->sliceAngles, n, order.data(), &clipSlice);
  const int saved = SaveDC(dc);
  auto screen = [&](int ox, int oy, double angle, int height) {
    return POINT{ox + static_cast<int>(R * std::cos(angle)),
                 oy - static_cast<int>(kCos45 * R * std::sin(angle) + height)};
  };
  for (int pass = 0; pass < count; ++pass) {
    const int k = order[static_cast<std::size_t>(pass)];
    const double a = startAngle(r, k), b = r->sliceAngles[k];
    if (a == b) continue;
    const int d = chartgeo::TiltedSliceHeight(h, r->pieMode, k, n);
    if (clipSlice >= 0 && pass == count - 1 && client) {
      const int y = r->plotBottom - chartgeo::TiltedSliceHeight(h, r->pieMode, clipSlice, n) - 1;
      ExcludeClipRect(dc, client->left, client->top, client->right, y);
    }
    const int e = explodeOffset(r, k, R);
    const int ox = cx + static_cast<int>(std::cos(bisector(r, k)) * e);
    const int oy = cy - static_cast<int>(std::sin(bisector(r, k)) * e);
    const ChartSeries* style = r->series ? &r->series[k] : nullptr;
    HBRUSH side = style ? style->sideBrush : nullptr;
    HBRUSH face = style ? style->faceBrush : nullptr;
    // Wall of the front half: the band between the top and base ellipses across the slice.
    if (b > kPiePi) {
      const double from = std::max(a, kPiePi);
      std::vector<POINT> band;
      const int steps = std::max(2, static_cast<int>((b - from) / 0.1) + 2);
      for (int i = 0; i <= steps; ++i) band.push_back(screen(ox, oy, from + (b - from) * i / steps, d));
      for (int i = steps; i >= 0; --i) band.push_back(screen(ox, oy, from + (b - from) * i / steps, 0));
      Selected brush(dc, side);
      Polygon(dc, band.data(), static_cast<int>(band.size()));
    }
    // Cut faces.
    const POINT S = screen(ox, oy, a, d), E = k == n - 1 ? screen(ox, oy, 0, d) : screen(ox, oy, b, d);
    const POINT topCentre{ox, oy - d}, baseCentre{ox, oy};
    {
      Selected brush(dc, side);
      if (pass < n && (a < kPiePi / 2 || a > 3 * kPiePi / 2)) {
        POINT q[4] = {S, {S.x, S.y + d}, baseCentre, topCentre};
        Polygon(dc, q, 4);
      }
      if (!(b <= kPiePi / 2 || b >= 3 * kPiePi / 2)) {
        POINT q[4] = {{E.x - 1, E.y}, {E.x - 1, E.y + d}, baseCentre, topCentre};
        Polygon(dc, q, 4);
      }
    }
    // Top face: the wedge of the top ellipse.
    {
      std::vector<POINT> top{topCentre};
      const int steps = std::max(2, static_cast<int>((b - a) / 0.05) + 2);
      for (int i = 0; i <= steps; ++i) top.push_back(screen(ox, oy, a + (b - a) * i / steps, d));
      Selected brush(dc, face);
      Polygon(dc, top.data(), static_cast<int>(top.size()));
    }
  }
  if (saved) RestoreDC(dc, saved);
  if (r->sliceLabelFlags) DrawPieLabels(window, dc, r, cx, cy - h);
}

void DrawPieLabels(HWND window, HDC dc, ChartRecord* r, int cx, int cy) {
  const int n = r->description.seriesCount;
  if (!r->sliceAngles || n < 1) return;
  const int radius = r->pieRadius;
  const int L = r->labelDistance > 0 ? static_cast<int>(r->labelDistance * radius) : radius / 2;
  const bool tilted = r->description.chartType == CT_PIE3D;
  SetTextColor(dc, r->textColor);
  SetBkMode(dc, TRANSPARENT);
  HFONT font = MakeChartFont(r->labelFont);
  Selected f(dc, font);
  for (int k = 0; k < n; ++k) {
    const double a = startAngle(r, k), b = r->sliceAngles[k];
    if (!(b > a)) continue;
    char text[kChartTextSize] = "";
    if (r->sliceLabelFlags & 2) GetChartLabelText(window, r, 2, k, text);
    if (r->sliceLabelFlags & 1) {
      char value[kChartTextSize];
      FormatChartValue((b - a) / (2 * kPiePi) * 100, r, value);
      const std::size_t used = std::strlen(text);
      std::snprintf(text + used, sizeof text - used, " %s%%", value);
    }
    const int len = static_cast<int>(std::strlen(text));
    if (len == 0) continue;
    const double mid = bisector(r, k);
    const int e = explodeOffset(r, k, radius);
    const int ox = static_cast<int>(std::cos(mid) * e);
    int oy = -static_cast<int>(std::sin(mid) * e);
    if (tilted && r->pieMode == 1 && n > 1) oy -= static_cast<int>(radius / 8.0 * (2 - k * 2.0 / (n - 1)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text, len, &size);
    const double Y = std::sin(mid) * L * (tilted ? kCos45 : 1.0);
    const int x = cx + static_cast<int>(std::cos(mid) * L) + ox;
    const int y = cy + oy - static_cast<int>(Y);
    RECT rc{x - size.cx / 2, y - size.cy / 2, x - size.cx / 2 + size.cx, y - size.cy / 2 + size.cy};
    DrawTextA(dc, text, len, &rc, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  if (font) DeleteObject(font);
}

int HitSliceBoundary(HWND window, ChartRecord* r, int x, int y, int* index) {
  if (index) *index = -1;
  const int i = chartgeo::BoundaryAt(r, x, y);
  if (i < 0) return 0;
  if (CallChartOwner(window, r, CCB_SLICEGRAB, i, 0, 0) != 0) return 0;
  if (index) *index = i;
  return 1;
}

int BeginSliceDrag(HWND window, ChartRecord* r, int x, int y) {
  int i = -1;
  if (!HitSliceBoundary(window, r, x, y, &i)) return 0;
  r->dragIndex = i;
  r->dragAngle = r->sliceAngles[i];
  xorLine(window, r, r->dragAngle);
  return 1;
}

void DragSliceBoundary(HWND window, ChartRecord* r, int x, int y) {
  if (r->dragIndex < 0) return;
  const double w = chartgeo::PointAngle(r, x, y);
  if (w == r->dragAngle) return;
  xorLine(window, r, r->dragAngle);
  xorLine(window, r, w);
  r->dragAngle = w;
}

void EndSliceDrag(HWND window, ChartRecord* r, int x, int y) {
  const int i = r->dragIndex;
  if (i < 0 || i >= r->description.seriesCount) return;
  xorLine(window, r, r->dragAngle);
  const double w = chartgeo::PointAngle(r, x, y);
  if (w != r->sliceAngles[i] && r->rowRecordSize > 0) {
    std::vector<unsigned char> row(static_cast<std::size_t>(r->rowRecordSize));
    if (ReadChartRowRecord(r, r->firstVisibleRow, row.data()) &&
        MoveSliceBoundary(r, row.data(), r->sliceAngles, i, w) &&
        CallChartOwner(window, r, CCB_SLICEMOVED, i, 0, 0) == 0) {
      if (WriteChartRowRecord(window, r, r->firstVisibleRow, row.data())) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
      }
    }
  }
  r->dragAngle = 0;
  r->dragIndex = -1;
}
