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

// A region handle deleted with its owner (0 when it could not be made).
class Region {
 public:
  explicit Region(HRGN region) : region_(region) {}
  ~Region() {
    if (region_) DeleteObject(region_);
  }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  HRGN get() const { return region_; }
  explicit operator bool() const { return region_ != nullptr; }

 private:
  HRGN region_;
};

// The polygon through a slice's centre c, its start point s, corners of the box round its
// ellipse and its end point e; cut by the ellipse it is exactly the slice from angle a to b.
int slicePolygon(POINT c, POINT s, POINT e, double a, double b, const RECT& box, POINT out[7]) {
  int k = 0;
  out[k++] = c;
  out[k++] = s;
  if (a > kPiePi) {  // all in the lower half
    out[k++] = POINT{s.x, box.bottom};
    out[k++] = POINT{e.x, box.bottom};
  } else if (b <= kPiePi) {  // all in the upper half
    out[k++] = POINT{s.x, box.top};
    out[k++] = POINT{e.x, box.top};
  } else {  // from the upper into the lower half, round the left
    out[k++] = POINT{s.x, box.top};
    out[k++] = POINT{box.left, box.top};
    out[k++] = POINT{box.left, box.bottom};
    out[k++] = POINT{e.x, box.bottom};
  }
  out[k++] = e;
  return k;
}

// Fills the slice of the ellipse in `box` (right and bottom exclusive, as for a region; the arcs
// round it take the box one pixel smaller, which puts them on the fill's edge) from a to b.
void fillEllipseSlice(HDC dc, const RECT& box, POINT c, POINT s, POINT e, double a, double b, HBRUSH brush) {
  if (!brush) return;
  POINT pts[7];
  const int count = slicePolygon(c, s, e, a, b, box, pts);
  Region ellipse(CreateEllipticRgn(box.left, box.top, box.right, box.bottom));
  Region wedge(CreatePolygonRgn(pts, count, WINDING));
  if (!ellipse || !wedge || CombineRgn(ellipse.get(), ellipse.get(), wedge.get(), RGN_AND) == ERROR) return;
  FillRgn(dc, ellipse.get(), brush);
}

// One slice of the tilted pie as drawn: its angles, height and screen points.
struct TiltedSlice {
  double a, b, mid;
  int d;           // height of its top face
  POINT centre;    // base centre, moved by the explode offset
  POINT S, E;      // start and end on the top face
};

// The wall of a slice that reaches the front half: the band between the lower halves of the
// top and base ellipses over the slice's horizontal span, with its two vertical edges.
void drawWall(HDC dc, const TiltedSlice& s, int R, int ry, HBRUSH side) {
  const int ox = s.centre.x, oy = s.centre.y;
  const int left = s.a > kPiePi ? s.S.x : ox - R + 1;
  Region band(CreateEllipticRgn(ox - R, oy - ry, ox + R + 1, oy + ry + 1));
  Region between(CreateRectRgn(ox - R, oy - s.d, ox + R + 1, oy + 1));
  Region top(CreateEllipticRgn(ox - R, oy - s.d - ry, ox + R + 1, oy - s.d + ry + 1));
  Region span(CreateRectRgn(left, oy - s.d - ry, s.E.x, oy + ry + 1));
  if (band && between && top && span && side && CombineRgn(band.get(), band.get(), between.get(), RGN_OR) != ERROR &&
      CombineRgn(band.get(), band.get(), top.get(), RGN_DIFF) != ERROR &&
      CombineRgn(band.get(), band.get(), span.get(), RGN_AND) != ERROR) {
    FillRgn(dc, band.get(), side);
  }
  DrawLine(dc, s.E.x - 1, s.E.y, s.E.x - 1, s.E.y + s.d);
  if (s.a > kPiePi) {
    DrawLine(dc, s.S.x, s.S.y, s.S.x, s.S.y + s.d);
  } else {
    DrawLine(dc, ox - R, oy - s.d, ox - R, oy);
  }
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
      const POINT ps{sx + static_cast<int>(std::cos(a) * radius), sy - static_cast<int>(std::sin(a) * radius)};
      const POINT pe = k == n - 1 ? POINT{sx + radius, sy}
                                  : POINT{sx + static_cast<int>(std::cos(b) * radius), sy - static_cast<int>(std::sin(b) * radius)};
      const RECT box{sx - radius, sy - radius, sx + radius + 1, sy + radius + 1};
      fillEllipseSlice(dc, box, POINT{sx, sy}, ps, pe, a, b, r->series ? r->series[k].faceBrush : nullptr);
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
  const int ry = static_cast<int>(kCos45 * R);  // the depth axis shortened by cos 45 degrees
  const long capacity = r->pointBuffer ? chartgeo::BufferCapacity(r->pointBufferHandle, sizeof(ChartPoint3)) : 0;

  // The slices' start and end points, kept in the point buffer as (x, height, y) pairs.
  std::vector<TiltedSlice> slices(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    TiltedSlice& s = slices[static_cast<std::size_t>(k)];
    s.a = startAngle(r, k);
    s.b = r->sliceAngles[k];
    s.mid = bisector(r, k);
    s.d = chartgeo::TiltedSliceHeight(h, r->pieMode, k, n);
    const int e = explodeOffset(r, k, R);
    s.centre = POINT{cx + static_cast<int>(std::cos(s.mid) * e), cy - static_cast<int>(std::sin(s.mid) * e)};
    const ChartPoint3 start{static_cast<int>(std::cos(s.a) * R), s.d, static_cast<int>(std::sin(s.a) * R)};
    const ChartPoint3 end = k == n - 1 ? ChartPoint3{R, s.d, 0}
                                       : ChartPoint3{static_cast<int>(std::cos(s.b) * R), s.d,
                                                     static_cast<int>(std::sin(s.b) * R)};
    if (2L * k + 1 < capacity) {
      r->pointBuffer[2 * k] = start;
      r->pointBuffer[2 * k + 1] = end;
    }
    auto screen = [&](const ChartPoint3& p) {
      return POINT{s.centre.x + p.x, s.centre.y - static_cast<int>(kCos45 * p.z + p.y)};
    };
    s.S = screen(start);
    s.E = screen(end);
  }

  std::vector<int> order(static_cast<std::size_t>(n) + 1);
  int clipSlice = -1;
  const int count = chartgeo::TiltedPieOrder(r->sliceAngles, n, order.data(), &clipSlice);
  const int saved = SaveDC(dc);
  for (int pass = 0; pass < count; ++pass) {
    const int k = order[static_cast<std::size_t>(pass)];
    if (clipSlice >= 0 && pass == count - 1 && client) {
      // Only the front part of the slice drawn first goes over its neighbours again.
      const int y = r->plotBottom - chartgeo::TiltedClipHeight(h, clipSlice, n) - 1;
      ExcludeClipRect(dc, client->left, client->top, client->right, y);
    }
    const TiltedSlice& s = slices[static_cast<std::size_t>(k)];
    if (s.a == s.b) continue;
    const ChartSeries* style = r->series ? &r->series[k] : nullptr;
    HBRUSH side = style ? style->sideBrush : nullptr;
    HBRUSH face = style ? style->faceBrush : nullptr;
    const POINT base = s.centre;
    const POINT top{s.centre.x, s.centre.y - s.d};
    const RECT topBox{top.x - R, top.y - ry, top.x + R + 1, top.y + ry + 1};
    const RECT baseBox{base.x - R, base.y - ry, base.x + R + 1, base.y + ry + 1};
    if (s.b > kPiePi) drawWall(dc, s, R, ry, side);
    fillEllipseSlice(dc, topBox, top, s.S, s.E, s.a, s.b, face);
    if (s.S.x != s.E.x || s.S.y != s.E.y) {
      Arc(dc, topBox.left, topBox.top, topBox.right - 1, topBox.bottom - 1, s.S.x, s.S.y, s.E.x, s.E.y);
    }
    // Cut faces where they face the viewer, else the radius on the top face.
    if (pass < n) {
      if (side) SelectObject(dc, side);
      if (s.a < kPiePi / 2 || s.a > 3 * kPiePi / 2) {
        POINT q[4] = {s.S, {s.S.x, s.S.y + s.d}, base, top};
        Polygon(dc, q, 4);
      } else {
        DrawLine(dc, top.x, top.y, s.S.x, s.S.y);
      }
    }
    if (s.b <= kPiePi / 2 || s.b >= 3 * kPiePi / 2) {
      DrawLine(dc, top.x, top.y, s.E.x, s.E.y);
    } else {
      POINT q[4] = {{s.E.x - 1, s.E.y}, {s.E.x - 1, s.E.y + s.d}, base, top};
      Polygon(dc, q, 4);
    }
    // The visible lower edge of the base; an arc between two points that nearly meet would be
    // drawn as the whole ellipse.
    if (s.b > kPiePi) {
      const POINT endBelow{s.E.x, s.E.y + s.d};
      if (s.a > kPiePi) {
        const bool distinct = s.S.x != s.E.x || s.S.y != s.E.y;
        if (s.b - s.a >= 0.1 && distinct) {
          Arc(dc, baseBox.left, baseBox.top, baseBox.right - 1, baseBox.bottom - 1, s.S.x, s.S.y + s.d, endBelow.x,
              endBelow.y);
        }
      } else if (s.b - kPiePi >= 0.1) {
        Arc(dc, baseBox.left, baseBox.top, baseBox.right - 1, baseBox.bottom - 1, base.x - R, base.y, endBelow.x,
            endBelow.y);
      }
    }
  }
  if (saved) RestoreDC(dc, saved);
  if (r->sliceLabelFlags) DrawPieLabels(window, dc, r, cx, cy - h);
}

void DrawPieLabels(HWND window, HDC dc, ChartRecord* r, int cx, int cy) {
  const int n = r->description.seriesCount;
  if (!r->sliceAngles || n < 1) return;
  const int radius = r->pieRadius;
  // Any finite distance is accepted; beyond a few million pixels a label is off the window anyway.
  const int L = r->labelDistance > 0 ? static_cast<int>(std::min(r->labelDistance * radius, 4e6)) : radius / 2;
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
