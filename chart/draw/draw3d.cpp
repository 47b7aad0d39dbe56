// The rotatable 3D drawers: view set-up, walls, floor grid, the box faces and the five drawers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/draw/draw_common.h"

namespace {


// The per-drawer view: rotation, visible faces, the screen points of the point buffer, the
// buffer sizes, and the pen and brush of the items (selected only when they change).
class View3D {
 public:
  // Besides filling its own fields, the constructor writes the three visible faces into the
  // record. The walls and the item drawers read them from there, so a View3D must exist before any
  // of them runs. It uses r unchecked, and the drawers call ready() first.
  View3D(HDC dc, ChartRecord* r) : r_(r), objects_(dc) {
    SetPolyFillMode(dc, WINDING);
    const int direction = chartgeo::EffectiveDirection(r);
    rotation_ = chartgeo::RotationMatrix(r->elevationIndex, direction);
    const chartgeo::FaceOrderEntry& e = chartgeo::FaceOrder(r->projection, direction);
    r->visibleFaces[0] = e.valueFace;
    r->visibleFaces[1] = e.depthFace;
    r->visibleFaces[2] = e.sideFace;
    order3_ = e.order3;
    // order4 is looked up for projection 1 whatever the record's projection is, while order3 and
    // the visible faces follow the real projection.
    order4_ = chartgeo::FaceOrder(1, direction).order4;
    direction_ = direction;
    perspective_ = r->projection == 2;
    const long capacity = r->pointBufferHandle ? chartgeo::BufferCapacity(r->pointBufferHandle, sizeof(ChartPoint3)) : 0;
    // Without a point buffer or its handle the count is 0, and each BufferPoint call then gives
    // its fallback point.
    points_ = r->pointBuffer ? std::max<long>(capacity, 0L) : 0;
    vertices_ = r->faceVertices ? chartgeo::BufferCapacity(r->faceVerticesHandle, 4) : 0;
    screen_.assign(static_cast<std::size_t>(points_), POINT{0, 0});
    projected_.assign(static_cast<std::size_t>(points_), 0);
  }
  // Screen point of buffer point k, rotated and projected once per drawer (a point is used by
  // up to three faces of its item).
  POINT BufferPoint(long k) {
    // An index outside the buffer gives the lower left corner of the plot, so a buffer that is too
    // short yields collapsed polygons instead of a read past its end.
    if (k < 0 || k >= points_) return POINT{r_->plotLeft, r_->plotBottom};
    const std::size_t i = static_cast<std::size_t>(k);
    // A separate flag marks finished points because {0, 0} is also a valid screen position. The
    // cache holds as long as neither the rotation nor the buffer changes during the drawer.
    if (!projected_[i]) {
      const ChartPoint3 c = chartgeo::Rotate(rotation_, r_->pointBuffer[k]);
      screen_[i] = ToPoint(perspective_ ? chartgeo::ProjectPerspective(r_, c) : chartgeo::ProjectOblique(r_, c));
      projected_[i] = 1;
    }
    return screen_[i];
  }
  // For walls, grid lines and zero faces, whose points are not in the buffer. These are projected
  // anew on each call.
  POINT Model(int x, int y, int z) const {
    const ChartPoint3 p = chartgeo::Rotate(rotation_, ChartPoint3{x, y, z});
    return ToPoint(perspective_ ? chartgeo::ProjectPerspective(r_, p) : chartgeo::ProjectOblique(r_, p));
  }
  int order3() const { return order3_; }
  int order4() const { return order4_; }
  int direction() const { return direction_; }
  // Entries of the point buffer and of the face-vertex table of this paint.
  long points() const { return points_; }
  long vertices() const { return vertices_; }
  SelectedObjects& objects() { return objects_; }

 private:
  ChartRecord* r_;
  // When the drawer returns, the destructor of this member gives the DC its own pen and brush
  // back.
  SelectedObjects objects_;
  chartgeo::Rotation rotation_{};
  std::vector<POINT> screen_;
  std::vector<unsigned char> projected_;
  long points_ = 0, vertices_ = 0;
  bool perspective_ = false;
  int order3_ = 0, order4_ = 0, direction_ = 0;
};

// Corner numbers of an item by face. Faces 0 and 5, 1 and 3, and 2 and 4 are opposite pairs that
// share no corner. The order within a row matters: DrawBoxFace takes points 0-1 and 3-2 as the
// long edges of a depth face, and 0-3 and 1-2 as its ends.
constexpr int kFaceCorners[6][4] = {{0, 1, 2, 3}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 3, 7, 4}, {4, 5, 6, 7}};

// Negative counts are taken as 0, so DrawBoxFace then rejects each item.
int items(const ChartRecord* r) { return std::max(r->description.seriesCount, 0) * std::max(r->plottedPoints, 0); }

// The vertex table has 24 entries per item, 6 faces of 4 corners. Item 2, face 3, corner 1 is
// entry 48 + 12 + 1 = 61.
void faceCorners(View3D& view, const ChartRecord* r, int item, int face, POINT out[4]) {
  const long vertices = view.vertices();
  for (int c = 0; c < 4; ++c) {
    const long entry = static_cast<long>(item) * 24 + face * 4 + c;
    // Table values are indices into the whole point buffer, not relative to the item. Without a
    // table entry the corners are taken as 8 consecutive points per item: for the same example 2 *
    // 8 + kFaceCorners[3][1] = 19.
    const long corner = r->faceVertices && entry < vertices ? r->faceVertices[entry]
                                                            : static_cast<long>(item) * 8 + kFaceCorners[face][c];
    out[c] = view.BufferPoint(corner);
  }
}

// Gives null when there is no style, and the callers then skip the fill or the item. The series
// array must hold at least kChartMinSeriesStyles entries, even for a chart with fewer series.
const ChartSeries* itemStyles(const ChartRecord* r, int item) {
  if (!r->series) return nullptr;
  const int P = std::max(r->plottedPoints, 1);
  // A single series coloured by point goes through the first kChartMinSeriesStyles styles and
  // starts over after the last.
  if (r->colorByPoint && r->description.seriesCount < 2) return &r->series[item % kChartMinSeriesStyles];
  // Items are numbered series by series: with 4 points per series, item 9 belongs to series 2.
  const int s = item / P;
  return s < std::max(r->description.seriesCount, kChartMinSeriesStyles) ? &r->series[s] : nullptr;
}

// Fills one face of an item: kind 0 value, 1 depth, 2 side.
void DrawBoxFace(HDC dc, View3D& v, ChartRecord* r, POINT pts[4], int item, int kind) {
  if (item >= items(r)) return;
  const ChartSeries* style = itemStyles(r, item);
  if (!style) return;
  HBRUSH brush = kind == 0 ? style->faceBrush : (kind == 1 ? style->sideBrush : style->topBrush);
  if (!brush) return;
  const int t = r->description.chartType;
  SelectedObjects& selected = v.objects();
  selected.Brush(brush);
  // In these types the depth faces of neighbouring items join into one strip. The face is filled
  // without a pen and just its two long edges are drawn, because a full outline would put a seam
  // at each point.
  if (kind == 1 && (t == 1 || t == 3 || t == 9)) {
    selected.Pen(GetStockObject(NULL_PEN));
    Polygon(dc, pts, 4);
    selected.Pen(r->outlinePen);
    DrawLine(dc, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
    DrawLine(dc, pts[3].x, pts[3].y, pts[2].x, pts[2].y);
    const int P = std::max(r->plottedPoints, 1);
    const bool first = item % P == 0, last = item % P == P - 1;
    const int depthFace = r->visibleFaces[1];
    // The strip is closed at the ends of a series. Face 3 lists its corners in the opposite
    // direction to face 1, so the same end is points 0-3 on one and 1-2 on the other. With 4
    // points, item 4 starts series 1: face 1 closes corners 0-4, face 3 closes corners 3-7.
    if ((first && depthFace == 1) || (last && depthFace == 3)) DrawLine(dc, pts[0].x, pts[0].y, pts[3].x, pts[3].y);
    if ((first && depthFace == 3) || (last && depthFace == 1)) DrawLine(dc, pts[1].x, pts[1].y, pts[2].x, pts[2].y);
    return;
  }
  selected.Pen(r->outlinePen);
  Polygon(dc, pts, 4);
}

void drawFace(HDC dc, View3D& view, ChartRecord* r, int item, int face) {
  POINT pts[4];
  faceCorners(view, r, item, face, pts);
  // Opposite faces share a kind and so a brush, which means that swapping 0 and 5 in valueFaceOf
  // changes the position of the face but not its colour.
  const int kind = (face == 0 || face == 5) ? 0 : ((face == 1 || face == 3) ? 1 : 2);
  DrawBoxFace(dc, view, r, pts, item, kind);
}

// Whether the point buffer holds the 8 corners of an item (an axis count changed since the
// buffers were sized leaves fewer).
bool holdsItem(const View3D& v, int item) { return (static_cast<long>(item) + 1) * 8 <= v.points(); }

// An item whose corner 0 is at or below the zero level has its value end on the other side, so
// faces 0 and 5 change places. A height of exactly 0 counts as below.
int valueFaceOf(const View3D& v, const ChartRecord* r, int item) {
  const int vf = r->visibleFaces[0];
  if (!holdsItem(v, item)) return vf;
  const ChartPoint3& top = r->pointBuffer[static_cast<long>(item) * 8];
  return top.y > 0 ? vf : (vf == 0 ? 5 : 0);
}

// The null brush leaves just the outline of a wall, so whatever is behind it stays visible.
HBRUSH wallBrush(const ChartRecord* r) {
  return ((r->description.flags & CHF_FILLED) || (r->plotBoxStyle & 2)) ? r->wallBrush
                                                                          : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void polygon4(HDC dc, const View3D& v, const int (*p)[3]) {
  POINT pts[4];
  for (int i = 0; i < 4; ++i) pts[i] = v.Model(p[i][0], p[i][1], p[i][2]);
  Polygon(dc, pts, 4);
}

void modelLine(HDC dc, const View3D& v, int x0, int y0, int z0, int x1, int y1, int z1) {
  const POINT a = v.Model(x0, y0, z0), b = v.Model(x1, y1, z1);
  DrawLine(dc, a.x, a.y, b.x, b.y);
}

// Kind 0 is the wall at z = 0, 1 the wall at x = 0 and 2 the floor. Kinds 3 and 4 are single floor
// edges at z = Z and x = X, and 5 is the grid on the floor. The inner guards for grid pen and rim
// brush end with their blocks, so the pieces after them use the frame pen and wall brush again.
void DrawWall3D(HDC dc, ChartRecord* r, View3D& v, int kind) {
  Selected pen(dc, r->framePen);
  Selected brush(dc, wallBrush(r));
  const ChartPoint3 e = chartgeo::ModelExtent(r);
  const int X = e.x, Y = e.y, Z = e.z;
  const int divisions = std::max(r->description.yAxis.count, 1);
  const POINT o = v.Model(0, 0, 0), top = v.Model(0, Y, 0);
  const double h = std::hypot(top.x - o.x, top.y - o.y) / divisions;
  const bool slab = (r->plotBoxStyle & 2) != 0;
  const bool gridAcross = r->gridStyle == 2 || r->gridStyle == 4;
  // The rims give a slab its thickness: they reach from the wall's edge to -5 in model units,
  // outside the space of the items.
  auto rim = [&](const int (*p)[3]) {
    Selected b(dc, r->plotBoxBrush ? r->plotBoxBrush : wallBrush(r));
    polygon4(dc, v, p);
  };
  switch (kind) {
    case 0: {
      const int p[4][3] = {{0, 0, 0}, {0, Y, 0}, {X, Y, 0}, {X, 0, 0}};
      polygon4(dc, v, p);
      if (gridAcross) {
        Selected g(dc, r->gridPen);
        // The loop leaves out 0 and the last division, as the wall's outline is already there: 5
        // divisions give 4 lines.
        for (int i = 1; i < divisions; ++i) modelLine(dc, v, 0, static_cast<int>(i * h), 0, X, static_cast<int>(i * h), 0);
      }
      if (slab) {
        const int a[4][3] = {{0, Y, 0}, {-5, Y, -5}, {X, Y, -5}, {X, Y, 0}};
        const int b[4][3] = {{X, 0, 0}, {X, -5, -5}, {X, Y, -5}, {X, Y, 0}};
        rim(a);
        rim(b);
      }
      break;
    }
    case 1: {
      const int p[4][3] = {{0, 0, 0}, {0, 0, Z}, {0, Y, Z}, {0, Y, 0}};
      polygon4(dc, v, p);
      if (gridAcross) {
        Selected g(dc, r->gridPen);
        for (int i = 1; i < divisions; ++i) modelLine(dc, v, 0, static_cast<int>(i * h), 0, 0, static_cast<int>(i * h), Z);
      }
      if (slab) {
        const int a[4][3] = {{0, Y, 0}, {0, Y, Z}, {-5, Y, Z}, {-5, Y, -5}};
        const int b[4][3] = {{0, 0, Z}, {0, Y, Z}, {-5, Y, Z}, {-5, -5, Z}};
        rim(a);
        rim(b);
      }
      break;
    }
    case 2:
      // An unfilled chart gets no floor polygon, but the slab rims below do not depend on that
      // flag.
      if (r->description.flags & CHF_FILLED) {
        const int p[4][3] = {{0, 0, 0}, {0, 0, Z}, {X, 0, Z}, {X, 0, 0}};
        polygon4(dc, v, p);
      }
      if (slab) {
        const int a[4][3] = {{0, 0, Z}, {X, 0, Z}, {X, -5, Z}, {-5, -5, Z}};
        const int b[4][3] = {{X, 0, 0}, {X, 0, Z}, {X, -5, Z}, {X, -5, -5}};
        rim(a);
        rim(b);
      }
      break;
    case 3:
      modelLine(dc, v, X, 0, Z, 0, 0, Z);
      break;
    case 4:
      if (!slab) modelLine(dc, v, X, 0, Z, X, 0, 0);
      break;
    case 5: {
      Selected g(dc, r->gridPen);
      const int cell = chartgeo::ModelCell(r);
      // One line for each boundary between cells: an axis count of 4 gives lines at 1, 2 and 3
      // cells.
      for (int i = 1; i < r->description.xAxis.count; ++i) modelLine(dc, v, i * cell, 0, 0, i * cell, 0, Z);
      break;
    }
    default:
      break;
  }
}

// Each drawer calls this with pass 1 before its items and pass 0 after them, so that pieces behind
// the items are covered by them and pieces in front cover the items. With depth face 1 and side
// face 2, pass 1 draws both walls and the floor, and pass 0 adds the two floor edges. With faces 3
// and 4 it is the other way round.
void DrawWalls3D(HDC dc, ChartRecord* r, View3D& v, int pass) {
  v.objects().Restore();  // the walls draw with the DC's own objects where theirs are missing
  if (r->drawLevel >= 2) return;
  const int vf = r->visibleFaces[0], df = r->visibleFaces[1], sf = r->visibleFaces[2];
  const bool floorGrid = chartgeo::IsSingleSlotType(r->description.chartType) && (r->gridStyle == 3 || r->gridStyle == 4);
  if (floorGrid && vf == (pass == 1 ? 0 : 5)) DrawWall3D(dc, r, v, 5);
  DrawWall3D(dc, r, v, df == (pass == 1 ? 1 : 3) ? 0 : 3);
  if (sf == (pass == 1 ? 2 : 4)) {
    DrawWall3D(dc, r, v, 2);
    DrawWall3D(dc, r, v, 1);
  } else {
    DrawWall3D(dc, r, v, 4);
  }
}

// Draws the floor grid piece by piece between the items, so that later items can cover it. Codes
// below 10 belong to plotted items, codes from 10 to the empty columns after them. The last digit
// is the place in the drawing order: 0 and 1 come before and after an item in the first branch of
// drawInOrder, 2 and 3 in the second.
void DrawGridSegment3D(HDC dc, ChartRecord* r, View3D& v, int item, int code) {
  if ((r->gridStyle != 3 && r->gridStyle != 4) || r->drawLevel > 1) return;
  const int P = std::max(r->plottedPoints, 0);
  const int visible = r->description.xAxis.count;
  // Column P is left out of the empty ones because the last plotted item draws its row line. With
  // 6 columns and 3 points, columns 4 and 5 remain, so empty item 3 is series 1, p = 1 and j = 5.
  const int c = code < 10 ? P : visible - P - 1;
  if (c <= 0) return;
  const int s = item / c, p = item % c;
  const int cell = r->description.chartType == 5 ? r->pointWidth + r->pointGap : r->rowWidth;
  const int j = code < 10 ? p : p + P + 1;
  const int slot = r->seriesDepth + r->seriesGap;
  const int z = s * slot;
  auto depthLine = [&]() {
    const int x = code < 10 ? (p + 1) * cell : j * cell;
    modelLine(dc, v, x, 0, z, x, 0, z + slot);
  };
  auto rowLine = [&](int cellIndex) {
    // Row lines run along the far side of the series' slot, one cell long.
    modelLine(dc, v, cellIndex * cell, 0, (s + 1) * slot, (cellIndex + 1) * cell, 0, (s + 1) * slot);
  };
  const int dir = v.direction();
  const int m = code % 10;
  v.objects().Pen(r->gridPen);
  if (m == 0 && (dir == 5 || dir == 6)) rowLine(j);
  if (m == 1 || m == 2) {
    depthLine();
    if ((m == 1 && (dir == 0 || dir == 7)) || (m == 2 && (dir == 3 || dir == 4))) rowLine(j);
    const bool allPlotted = P >= visible;
    // The last plotted item also draws the row line of column P. For type 5 with all columns
    // plotted, that column would lie beyond the end of the axis.
    if (code < 10 && p == P - 1 && !(r->description.chartType == 5 && allPlotted)) rowLine(j + 1);
  }
  if (m == 3 && (dir == 1 || dir == 2)) rowLine(j);
}

// The gate of all five drawers. The series styles and the vertex table may still be null here,
// which itemStyles and faceCorners handle.
bool ready(HDC dc, ChartRecord* r) {
  return dc && r && r->pointBuffer && r->drawLevel != 3 && r->description.seriesCount > 0;
}

// Items in the order of the boxes, ribbons and bands, with the grid pieces around them.
template <typename DrawItem>
void drawInOrder(HDC dc, ChartRecord* r, View3D& v, DrawItem drawItem) {
  const int n = r->description.seriesCount;
  const int P = std::max(r->plottedPoints, 0);
  const int empty = std::max((r->description.xAxis.count - P - 1) * n, 0);
  // Nothing tests depth, so the order alone decides what is hidden: later items paint over earlier
  // ones. Groups run from last to first here, with the items inside a group ascending. For 2
  // series of 3 points the order is 3 4 5 0 1 2 when order3 is set, and 0 to 5 otherwise.
  if (v.order4() == 0) {
    const int G = v.order3() ? P : P * n;
    if (G > 0) {
      // The start is the first item of the last group: 6 items in groups of 3 give (5 / 3) * 3 =
      // 3.
      for (int start = ((P * n - 1) / G) * G; start >= 0; start -= G) {
        for (int k = start; k < std::min(start + G, P * n); ++k) {
          DrawGridSegment3D(dc, r, v, k, 0);
          drawItem(k);
          DrawGridSegment3D(dc, r, v, k, 1);
        }
      }
    }
    // The empty columns follow the plotted ones on the axis. They come last where the points
    // ascend, and first in the other branch, where the points descend.
    for (int k = 0; k < empty; ++k) {
      DrawGridSegment3D(dc, r, v, k, 10);
      DrawGridSegment3D(dc, r, v, k, 11);
    }
  } else {
    for (int k = 0; k < empty; ++k) {
      DrawGridSegment3D(dc, r, v, k, 12);
      DrawGridSegment3D(dc, r, v, k, 13);
    }
    // The mirror image of the branch above: groups ascend and the items inside them descend. 2
    // series of 3 points give 5 to 0 when order3 is set, and 2 1 0 5 4 3 otherwise.
    const int G = v.order3() ? P * n : P;
    if (G > 0) {
      for (int start = 0; start < P * n; start += G) {
        for (int k = std::min(start + G, P * n) - 1; k >= start; --k) {
          DrawGridSegment3D(dc, r, v, k, 2);
          drawItem(k);
          DrawGridSegment3D(dc, r, v, k, 3);
        }
      }
    }
  }
}

// The zero-level face of a ribbon segment below 0.
void zeroFace(HDC dc, ChartRecord* r, View3D& v, int k) {
  if (!holdsItem(v, k)) return;
  const ChartPoint3* c = r->pointBuffer + static_cast<long>(k) * 8;
  const int y0 = c[0].y, y1 = c[1].y;
  if (y0 >= 0 && y1 >= 0) return;
  int xa = c[0].x, xb = c[1].x;
  // A segment that crosses zero keeps just the part below it. From y -10 to 30 over x 0 to 40, the
  // face ends at 40 * 10 / 40 = 10; from 30 to -10 it starts at 30. The two heights have different
  // signs here, so the divisor cannot be 0.
  if (y0 < 0 && y1 >= 0) xb = xa + static_cast<int>((xb - xa) * (0.0 - y0) / (y1 - y0));
  if (y0 >= 0 && y1 < 0) xa = xa + static_cast<int>((xb - xa) * static_cast<double>(y0) / (y0 - y1));
  POINT pts[4] = {v.Model(xa, 0, c[0].z), v.Model(xb, 0, c[0].z), v.Model(xb, 0, c[3].z), v.Model(xa, 0, c[3].z)};
  DrawBoxFace(dc, v, r, pts, k, 0);
}

}  // namespace

void ProjectSegment3D(ChartRecord* r, const ChartPoint3 model[2], POINT screen[2]) {
  for (int i = 0; i < 2; ++i) screen[i] = ToPoint(chartgeo::ProjectModel(r, model[i]));
}

void DrawBoxes3D(HWND, HDC dc, ChartRecord* r) {
  if (!ready(dc, r)) return;
  View3D v(dc, r);
  DrawWalls3D(dc, r, v, 1);
  drawInOrder(dc, r, v, [&](int k) {
    drawFace(dc, v, r, k, valueFaceOf(v, r, k));
    drawFace(dc, v, r, k, r->visibleFaces[1]);
    drawFace(dc, v, r, k, r->visibleFaces[2]);
  });
  DrawWalls3D(dc, r, v, 0);
}

void DrawRibbons3D(HWND, HDC dc, ChartRecord* r) {
  if (!ready(dc, r)) return;
  View3D v(dc, r);
  const int P = std::max(r->plottedPoints, 1);
  DrawWalls3D(dc, r, v, 1);
  drawInOrder(dc, r, v, [&](int k) {
    const int vf = r->visibleFaces[0];
    // When face 5 is the visible one, face 0 is laid down first as a plain fill without outline.
    // Face 5 and the zero face then paint over it.
    if (vf == 5) {
      POINT pts[4];
      faceCorners(v, r, k, 0, pts);
      const ChartSeries* s = itemStyles(r, k);
      if (s && s->faceBrush) {
        v.objects().Brush(s->faceBrush);
        v.objects().Pen(GetStockObject(NULL_PEN));
        Polygon(dc, pts, 4);
      }
    }
    drawFace(dc, v, r, k, vf);
    zeroFace(dc, r, v, k);
    drawFace(dc, v, r, k, r->visibleFaces[1]);
    const int sf = r->visibleFaces[2];
    // Side faces inside a ribbon would be covered by the neighbouring segment, so just the end of
    // the series on the visible side gets one.
    if ((sf == 2 && k % P == P - 1) || (sf == 4 && k % P == 0)) drawFace(dc, v, r, k, sf);
  });
  DrawWalls3D(dc, r, v, 0);
}

void DrawStackedRibbons3D(HWND, HDC dc, ChartRecord* r) {
  if (!ready(dc, r)) return;
  View3D v(dc, r);
  const int n = r->description.seriesCount;
  const int P = std::max(r->plottedPoints, 0);
  DrawWalls3D(dc, r, v, 1);
  auto item = [&](int k) {
    const int s = P > 0 ? k / P : 0;
    drawFace(dc, v, r, k, r->visibleFaces[1]);
    const int sf = r->visibleFaces[2];
    if ((sf == 2 && k % P == P - 1) || (sf == 4 && k % P == 0)) drawFace(dc, v, r, k, sf);
    // Inside a stack the value faces touch the next series. Face 0 is drawn for the last series
    // and face 5 for the first.
    if (r->visibleFaces[0] == 0 && s == n - 1) drawFace(dc, v, r, k, 0);
    if (r->visibleFaces[0] == 5) {
      if (s == 0) drawFace(dc, v, r, k, 5);
      if (s == n - 1) drawFace(dc, v, r, k, 0);
    }
  };
  if (P > 0) {
    if (v.order4() == 1) {
      for (int k = n * P - 1; k >= 0; --k) item(k);
    } else {
      // The series go from last to first in both orders, and order4 sets the direction of the
      // points. For 2 series of 3 points this branch gives 3 4 5 0 1 2, the one above 5 to 0.
      for (int s = n - 1; s >= 0; --s)
        for (int p = 0; p < P; ++p) item(s * P + p);
    }
  }
  DrawWalls3D(dc, r, v, 0);
}

void DrawStackedBoxes3D(HWND, HDC dc, ChartRecord* r) {
  if (!ready(dc, r)) return;
  View3D v(dc, r);
  const int n = r->description.seriesCount;
  const int P = std::max(r->plottedPoints, 0);
  const int t = r->description.chartType;
  DrawWalls3D(dc, r, v, 1);
  auto item = [&](int s, int p) {
    const int k = s * P + p;
    const int vf = valueFaceOf(v, r, k);
    // Except in type 7, a value face shows just at the outer end of a stack: on the last series
    // for face 0, on the first for face 5.
    const bool showValue = t == 7 || (r->visibleFaces[0] == 0 ? s == n - 1 : s == 0);
    if (showValue) drawFace(dc, v, r, k, vf);
    drawFace(dc, v, r, k, r->visibleFaces[1]);
    drawFace(dc, v, r, k, r->visibleFaces[2]);
  };
  // A stack is finished before the next one begins, so the points form the outer loop. For 2
  // series of 3 points the items come as 5 2 4 1 3 0, or as 0 3 1 4 2 5 in the other order.
  if (v.order4() == 1) {
    for (int p = P - 1; p >= 0; --p)
      for (int s = n - 1; s >= 0; --s) item(s, p);
  } else {
    for (int p = 0; p < P; ++p)
      for (int s = 0; s < n; ++s) item(s, p);
  }
  DrawWalls3D(dc, r, v, 0);
}

void DrawBands3D(HWND, HDC dc, ChartRecord* r) {
  if (!ready(dc, r)) return;
  View3D v(dc, r);
  DrawWalls3D(dc, r, v, 1);
  const int dir = v.direction();
  drawInOrder(dc, r, v, [&](int k) {
    POINT p[4];
    // A band has 4 buffer points, not the 8 of a box, so faceCorners and holdsItem do not apply to
    // it.
    for (int c = 0; c < 4; ++c) p[c] = v.BufferPoint(static_cast<long>(k) * 4 + c);
    const ChartSeries* s = itemStyles(r, k);
    if (!s) return;
    bool face;
    // The band shows its face or its reverse, and each has its own brush. With a level front edge
    // the test below would divide by 0, so the view direction decides, reversed when point 2 is
    // higher on the screen than point 0.
    if (p[0].y == p[1].y) {
      const bool sideDirs = r->projection == 2 ? (dir <= 3) : (dir <= 2 || dir == 7);
      face = !sideDirs;
      if (p[2].y < p[0].y) face = !face;
    } else {
      // u is the x of the line through points 0 and 1 at the height of point 2, which tells the
      // side that point 2 lies on. With points (0, 100), (50, 0) and (40, 50), u is 25. Point 2 is
      // to the right of it and point 1 is above point 0, so the side brush is used.
      const double u = p[0].x + static_cast<double>(p[1].x - p[0].x) * (p[2].y - p[0].y) / (p[1].y - p[0].y);
      const bool p1Above = p[1].y < p[0].y;
      face = (p[2].x < u && p1Above) || (p[2].x > u && !p1Above);
    }
    HBRUSH brush = face ? s->faceBrush : s->sideBrush;
    if (!brush) return;
    v.objects().Brush(brush);
    v.objects().Pen(r->outlinePen);
    Polygon(dc, p, 4);
  });
  DrawWalls3D(dc, r, v, 0);
}
