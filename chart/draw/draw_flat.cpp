// The flat drawers: plot frame and zero line, polygons (bars and areas), lines with markers and
// ranges, and the combinations.
#include <algorithm>
#include <cmath>

#include "chart/core/row_store.h"
#include "chart/draw/draw_common.h"
#include "chart/geometry/chart_prepare.h"

namespace {

bool ready(HDC dc, ChartRecord* r) {
  return dc && r && r->pointBuffer && r->drawLevel != 3 && r->description.seriesCount > 0;
}

// Shape 1 is a triangle, 2 a cross and any other value a square, each reaching 2 pixels from the
// centre.
void marker(HDC dc, int shape, int x, int y) {
  if (shape == 1) {
    POINT p[3] = {{x, y - 2}, {x - 2, y + 2}, {x + 2, y + 2}};
    Polygon(dc, p, 3);
  } else if (shape == 2) {
    // LineTo leaves out its end point, so the strokes aim one pixel further to cover -2 to +2
    // evenly.
    DrawLine(dc, x - 2, y - 2, x + 3, y + 3);
    DrawLine(dc, x + 2, y - 2, x - 3, y + 3);
  } else {
    POINT p[4] = {{x - 2, y - 2}, {x + 2, y - 2}, {x + 2, y + 2}, {x - 2, y + 2}};
    Polygon(dc, p, 4);
  }
}

// Without a handle the capacity is 0, and the loops that check against it draw nothing.
long capacity(const ChartRecord* r) {
  return r->pointBufferHandle ? chartgeo::BufferCapacity(r->pointBufferHandle, sizeof(ChartPoint3)) : 0;
}

}  // namespace

// Unlike the other drawers this one needs neither points nor series, so an empty chart still gets
// its frame.
void DrawFlatWalls(HDC dc, ChartRecord* r) {
  if (!dc || !r || r->drawLevel == 3) return;
  RECT frame;
  GetPlotFrame(r, &frame);
  DrawBox(dc, r->plotBoxStyle, (r->description.flags & CHF_FILLED) != 0, r->wallBrush, r->plotShadowBrush, &frame);
  const int t = r->description.chartType;
  const double origin = AxisNumber(r, r->description.yAxis.origin);
  if (t == CT_PIE || origin >= 0) return;
  const int shift = static_cast<int>(std::trunc(origin * r->valueScale));
  if (t >= 22 && t <= 24) {
    DrawLine(dc, r->plotLeft - shift, r->plotBottom, r->plotLeft - shift, frame.top);
  } else {
    DrawLine(dc, r->plotLeft, r->plotBottom + shift, frame.right, r->plotBottom + shift);
  }
}

void DrawFlatPolygons(HWND, HDC dc, ChartRecord* r) {
  if (!ready(dc, r)) return;
  const int t = r->description.chartType;
  const int n = r->description.seriesCount;
  const int stored = StoredRowCount(r);
  // In types 20 and 21 a polygon spans two neighbouring rows, so 5 rows give 4 polygons.
  const int limit = (t == 20 || t == 21) ? stored - 1 : stored;
  // c is also the number of polygons per series in the buffer: polygon k belongs to series k / c.
  // If it is 0 the loop does not run, so the modulo below is never reached with 0.
  const int c = std::max(0, std::min(r->plottedPoints, limit));
  const long cap = capacity(r);
  SetPolyFillMode(dc, WINDING);
  SelectedObjects selected(dc);
  // The test on the fourth corner ends the loop before a polygon that is not completely in the
  // buffer.
  for (int k = 0; k < n * c && static_cast<long>(k) * 4 + 3 < cap; ++k) {
    POINT p[4];
    for (int i = 0; i < 4; ++i) p[i] = FlatScreen(r, r->pointBuffer[static_cast<long>(k) * 4 + i]);
    HBRUSH brush = ItemFaceBrush(r, k, c);
    if (!brush) continue;
    selected.Brush(brush);
    // Neighbouring segments form one area, so it is filled without a pen and outlined along its
    // long edges. With c = 4, segment 4 adds the starting edge of series 1 and segment 7 its
    // closing edge.
    if (t == 20) {
      selected.Pen(GetStockObject(NULL_PEN));
      Polygon(dc, p, 4);
      selected.Pen(r->outlinePen);
      DrawLine(dc, p[0].x, p[0].y, p[1].x, p[1].y);
      DrawLine(dc, p[3].x, p[3].y, p[2].x, p[2].y);
      if (k % c == 0) DrawLine(dc, p[0].x, p[0].y, p[3].x, p[3].y);
      if (k % c == c - 1) DrawLine(dc, p[1].x, p[1].y, p[2].x, p[2].y);
    } else {
      selected.Pen(r->outlinePen);
      Polygon(dc, p, 4);
    }
  }
}

void DrawFlatLines(HWND, HDC dc, ChartRecord* r) {
  if (!ready(dc, r)) return;
  const int t = r->description.chartType;
  const int n = r->description.seriesCount;
  // A segment joins two rows, so there is one fewer than rows. It is stored as two points of its
  // own: with c = 4, the end of segment 2 in series 1 is at (4 + 2) * 2 + 1 = 13.
  const int c = std::max(0, std::min(r->plottedPoints, StoredRowCount(r) - 1));
  const int last = t == 39 ? std::min(2, n - 1) : n - 1;
  const long cap = capacity(r);
  // The gap value is brought to the pixel scale of the buffer and compared there as a whole
  // number, so it matches just when the stored heights were cut off in the same way.
  const int gapY = static_cast<int>(std::trunc(AxisNumber(r, r->gapValue) * r->valueScale));
  auto point = [&](int s, int p, int end) -> POINT {
    const long i = (static_cast<long>(s) * c + p) * 2 + end;
    return i < cap ? FlatScreen(r, r->pointBuffer[i]) : POINT{r->plotLeft, r->plotBottom};
  };
  auto rawY = [&](int s, int p, int end) {
    const long i = (static_cast<long>(s) * c + p) * 2 + end;
    return i < cap ? r->pointBuffer[i].y : 0;
  };
  // Objects stay selected from segment to segment; a missing one keeps the current.
  HGDIOBJ pen = nullptr, brush = nullptr;
  auto usePen = [&](HGDIOBJ o) {
    if (o && o != pen && SelectObject(dc, o)) pen = o;
  };
  auto useBrush = [&](HGDIOBJ o) {
    if (o && o != brush && SelectObject(dc, o)) brush = o;
  };
  for (int s = 0; s <= last; ++s) {
    const ChartSeries& style = r->series[s];
    const bool upper = (t == 40 || t == 41) && s >= 3;
    const bool lineType = t == 29 || t == 30 || t == 43 || upper;
    // Joins a series to the next one: type 31 links all of them in a chain, types 39 to 41 the
    // first three. Both conditions keep s + 1 a valid series.
    const bool range = (t == 31 && s < n - 1) || ((t >= 39 && t <= 41) && s <= 1 && s + 1 <= last);
    const bool markers = t == 28 || t == 30 || t == 31 || t == 43 || (t == 40 && s >= 3);
    const bool tick = (t >= 39 && t <= 41) && s == 1;
    for (int p = 0; p < c; ++p) {
      const POINT A = point(s, p, 0), B = point(s, p, 1);
      if (t == 29 || t == 30 || upper) {
        usePen(style.linePen ? style.linePen : r->outlinePen);
      } else {
        if (t != 41) useBrush(style.faceBrush);
        usePen(r->outlinePen);
      }
      if (lineType) {
        const bool gap = r->gapValueSet && (rawY(s, p, 0) == gapY || rawY(s, p, 1) == gapY);
        if (!gap) DrawLine(dc, A.x, A.y, B.x, B.y);
      }
      if (range) {
        // The end of a segment is the start of the next, so the start point is handled for the
        // first segment alone. This draws each link, and below each marker and tick, once per
        // position.
        if (p == 0) {
          const POINT N = point(s + 1, p, 0);
          DrawLine(dc, A.x, A.y, N.x, N.y);
        }
        const POINT N = point(s + 1, p, 1);
        DrawLine(dc, B.x, B.y, N.x, N.y);
      }
      // The line above may have used the series' line pen. Markers and ticks need the outline pen,
      // and markers the face brush.
      if (t != 41) useBrush(style.faceBrush);
      usePen(r->outlinePen);
      if (markers) {
        if (p == 0) marker(dc, r->markerShape, A.x, A.y);
        marker(dc, r->markerShape, B.x, B.y);
      }
      if (tick) {
        DrawLine(dc, A.x, A.y, A.x + 5, A.y);
        if (p == c - 1) DrawLine(dc, B.x, B.y, B.x + 5, B.y);
      }
    }
  }
  // Stock objects replace the record's pens and brushes, which could not be deleted while still
  // selected. The caller's own pen and brush are not brought back.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
}

void DrawCombination(HWND, HDC dc, ChartRecord* r) {
  if (!ready(dc, r)) return;
  const int t = r->description.chartType;
  const int n = r->description.seriesCount;
  if (t == 33 && n < 2) return;
  const chartgeo::CombinationLayout shape = chartgeo::CombinationShape(r);
  const long cap = capacity(r);
  SetPolyFillMode(dc, WINDING);
  // These two guards remember the DC's own brush and pen. The plain SelectObject calls further
  // down rely on them to put both back on return.
  Selected hollow(dc, GetStockObject(NULL_BRUSH));
  Selected nullPen(dc, GetStockObject(NULL_PEN));
  if (r->outlinePen) SelectObject(dc, r->outlinePen);
  // Objects are selected only when they change; a missing one keeps what the set-up selected.
  const HGDIOBJ basePen = r->outlinePen ? r->outlinePen : GetStockObject(NULL_PEN);
  HGDIOBJ pen = basePen, brush = nullptr;
  auto usePen = [&](HGDIOBJ o) {
    if (!o) o = basePen;
    if (o != pen && SelectObject(dc, o)) pen = o;
  };
  for (int k = 0; k < shape.polygons && static_cast<long>(k) * 4 + 3 < cap; ++k) {
    int s = 0;
    // In type 33 the first areaSegments polygons belong to series 0 and the rest come in runs of
    // shape.points. With 4 segments and 5 points, polygon 8 is series 1 and polygon 9 is series 2.
    // In the other types all polygons take the style of series 0.
    if (t == 33 && k >= shape.areaSegments && shape.points > 0) s = 1 + (k - shape.areaSegments) / shape.points;
    POINT p[4];
    for (int i = 0; i < 4; ++i) p[i] = FlatScreen(r, r->pointBuffer[static_cast<long>(k) * 4 + i]);
    HGDIOBJ face = r->series[s].faceBrush;
    if (face && face != brush && SelectObject(dc, face)) brush = face;
    Polygon(dc, p, 4);
  }
  if (t == 33) return;
  for (int s = 1; s < n; ++s) {
    for (int j = 0; j < shape.lineSegments; ++j) {
      // The line points follow from firstLinePoint on, two per segment. With firstLinePoint 20 and
      // 4 segments, segment 1 of series 2 starts at 20 + (4 + 1) * 2 = 30.
      const long i = shape.firstLinePoint + (static_cast<long>(s - 1) * shape.lineSegments + j) * 2;
      // This leaves the inner loop alone, but the indices of later series are higher still, so
      // they stop at once too.
      if (i + 1 >= cap) break;
      const POINT A = FlatScreen(r, r->pointBuffer[i]), B = FlatScreen(r, r->pointBuffer[i + 1]);
      usePen(r->series[s].linePen);
      DrawLine(dc, A.x, A.y, B.x, B.y);
      if (t == 35 || t == 37) {
        usePen(r->outlinePen);
        // In type 37 the outer end of the first or last segment gets no marker when the shape has
        // before or after set.
        const bool halfBefore = t == 37 && shape.before && j == 0;
        const bool halfAfter = t == 37 && shape.after && j == shape.lineSegments - 1;
        if (!halfBefore && j == 0) marker(dc, r->markerShape, A.x, A.y);
        if (!halfAfter) marker(dc, r->markerShape, B.x, B.y);
      }
    }
  }
}
