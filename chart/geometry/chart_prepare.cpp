// Per-paint data preparation: the visible rows turned into model points (3D types) or plot
// points (flat types) in the point buffer, with the face tables of the 3D types.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/core/row_store.h"
#include "chart/geometry/chart_geometry.h"
#include "chart/geometry/chart_prepare.h"

namespace {

// Reads chart rows from the record's store, scales their values to integers and writes the corner
// points of boxes, quadrilaterals or line segments into the point buffer. PlotItemCount estimates
// how many entries the buffers need, so it belongs before the preparing functions, which drop
// whatever does not fit. Each of those works out a row window, then runs series by series, with
// running tops carrying a stack from one series to the next. They share the record: plottedPoints
// goes in as a number of rows and is overwritten with the number of items drawn, or of rows for
// types 33 to 37. A box type also gets its face tables here.
int truncInt(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (!(v < 1e9)) return 1000000000;
  return static_cast<int>(v);
}

// A height stacked on the series below it, held to the same range as every scaled value:
// series of huge values would otherwise sum beyond an int.
int stacked(int base, int height) { return truncInt(static_cast<double>(base) + height); }

// The values of the rows from the first visible row on; `count` rows could be read.
struct VisibleRows {
  // Rows at or past this index were not read and hold zeros, so callers compare with it before
  // trusting a value.
  int count = 0;
  int series = 0;
  std::vector<double> values;  // count x series
  // Row-major and without a range check: with 3 series, row 2 of series 1 is element 7.
  double at(int p, int s) const { return values[static_cast<std::size_t>(p) * series + s]; }
};

// Decodes one row into seriesCount doubles at `out`. The raw record stays in `buffer`, which lets
// PrepareXScaledData take the x value from it without a second read.
bool readRow(const ChartRecord* r, int row, std::vector<unsigned char>& buffer, double* out) {
  if (r->rowRecordSize <= 0) return false;
  buffer.resize(static_cast<std::size_t>(r->rowRecordSize));
  if (!ReadChartRowRecord(r, row, buffer.data())) return false;
  for (int s = 0; s < r->description.seriesCount; ++s) out[s] = RowRecordValue(r, buffer.data(), s);
  return true;
}

// Reads up to `wanted` rows; false when a row that should be there could not be read.
bool readVisible(const ChartRecord* r, int wanted, VisibleRows* rows) {
  // The element address taken in the loop needs at least one series; the callers return early when
  // there is none.
  const int n = std::max(r->description.seriesCount, 0);
  rows->series = n;
  rows->values.assign(static_cast<std::size_t>(std::max(wanted, 0)) * n, 0.0);
  std::vector<unsigned char> buffer;
  for (int p = 0; p < wanted; ++p) {
    // Reading stops at the first failure, so `count` describes an unbroken run from the first
    // visible row and p < count is enough to know that row p is valid.
    if (!readRow(r, r->firstVisibleRow + p, buffer, &rows->values[static_cast<std::size_t>(p) * n])) return false;
    rows->count = p + 1;
  }
  return true;
}

// Number of rows that can be plotted: the requested ones, cut to what the store still holds from
// the first visible row on. Row numbers start at ringOffset, so with ringOffset 100, 50 stored
// rows and first visible row 140, 10 rows are held and a request for 20 gives 10. A window beyond
// the stored rows gives 0.
int visibleLimit(const ChartRecord* r) {
  const int stored = StoredRowCount(r);
  const int held = stored - (r->firstVisibleRow - r->ringOffset);
  return std::max(0, std::min(r->plottedPoints, held));
}

// Writes into the per-paint buffers, never past their end.
class Buffers {
 public:
  // Capacities are taken once, so an instance must not outlive a resize of the buffers. A missing
  // handle counts as capacity 0, which turns the matching writes into no-ops; the flat types can
  // thus run without face tables.
  explicit Buffers(ChartRecord* r)
      : r_(r),
        points_(r->pointBufferHandle ? chartgeo::BufferCapacity(r->pointBufferHandle, sizeof(ChartPoint3)) : 0),
        vertices_(r->faceVerticesHandle ? chartgeo::BufferCapacity(r->faceVerticesHandle, 4) : 0),
        order_(r->faceOrderHandle ? chartgeo::BufferCapacity(r->faceOrderHandle, 4) : 0) {}
  // An index out of range is dropped silently, so callers need no bounds checks of their own.
  void point(long i, int x, int y, int z = 0) {
    if (r_->pointBuffer && i >= 0 && i < points_) r_->pointBuffer[i] = {x, y, z};
  }
  void vertex(long i, int v) {
    if (r_->faceVertices && i >= 0 && i < vertices_) r_->faceVertices[i] = v;
  }
  void order(long i, int v) {
    if (r_->faceOrder && i >= 0 && i < order_) r_->faceOrder[i] = v;
  }

 private:
  ChartRecord* r_;
  long points_, vertices_, order_;
};

// Corner numbers follow the order in which box() writes its points: 0 to 3 are the top, 4 to 7 the
// base below them. The faces are top, side at zB, side at xR, side at zA, side at xL, base.
// Changing the order in box() means changing this table too.
constexpr int kFaceCorners[6][4] = {{0, 1, 2, 3}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 3, 7, 4}, {4, 5, 6, 7}};

// One 3D box item k: x range, top heights v (at xL) and v2 (at xR), base heights b and b2, z range.
void box(Buffers& out, long k, int xL, int xR, int v, int v2, int b, int b2, int zA, int zB) {
  const long o = k * 8;
  out.point(o + 0, xL, v, zB);
  out.point(o + 1, xR, v2, zB);
  out.point(o + 2, xR, v2, zA);
  out.point(o + 3, xL, v, zA);
  out.point(o + 4, xL, b, zB);
  out.point(o + 5, xR, b2, zB);
  out.point(o + 6, xR, b2, zA);
  out.point(o + 7, xL, b, zA);
}

// Fills the tables for boxes numbered from 0, with 24 corner entries and 6 order entries per box.
// For box 2, face 1, corner 2, entry 2 * 24 + 4 + 2 = 54 gets point 2 * 8 + 5 = 21. The order
// starts as plain face numbers.
void boxFaces(Buffers& out, long items) {
  for (long k = 0; k < items; ++k) {
    for (int f = 0; f < 6; ++f) {
      for (int c = 0; c < 4; ++c) out.vertex(k * 24 + f * 4 + c, static_cast<int>(k * 8 + kFaceCorners[f][c]));
      out.order(k * 6 + f, static_cast<int>(k * 6 + f));
    }
  }
}

// Corners go in around the outline, so consecutive points form the edges. Polygon k takes points
// 4k to 4k + 3.
void quad(Buffers& out, long k, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  out.point(k * 4 + 0, x0, y0);
  out.point(k * 4 + 1, x1, y1);
  out.point(k * 4 + 2, x2, y2);
  out.point(k * 4 + 3, x3, y3);
}

// Here `i` counts segments, not points: segment 10 starts at point 20.
void segment(Buffers& out, long i, int x0, int y0, int x1, int y1) {
  out.point(i * 2, x0, y0);
  out.point(i * 2 + 1, x1, y1);
}

// Tells whether an item joins row p to row p + 1, which makes one item fewer than there are rows.
bool isSegmentFlat(int t) { return chartgeo::IsCellBoundaryType(t) && t != 34 && t != 35; }

// Shares of a 100 % row: |value| x full / sum, the last series' top exactly at full.
bool shares(const ChartRecord* r, const VisibleRows& rows, int p, int full, std::vector<int>* tops) {
  const int n = rows.series;
  tops->assign(static_cast<std::size_t>(n), 0);
  // Integer types divide in whole numbers to avoid floating-point error in the shares.
  const bool integer = r->description.valueType != CVT_DOUBLE;
  double sum = 0;
  for (int s = 0; s < n; ++s) sum += std::fabs(rows.at(p, s));
  // All values are zero: the division is impossible, and the tops stay at 0 for a caller that
  // carries on.
  if (sum == 0) return false;
  int top = 0;
  for (int s = 0; s < n; ++s) {
    const double a = std::fabs(rows.at(p, s));
    // Each share is cut towards zero, so the sum can fall short of `full`. Values 1, 1, 1 with
    // full = 100 give tops 33 and 66, and the last top is then set to 100 instead of 99.
    const int h = integer ? static_cast<int>(static_cast<long long>(a) * full / static_cast<long long>(sum))
                          : truncInt(a * full / sum);
    top += h;
    (*tops)[static_cast<std::size_t>(s)] = top;
  }
  (*tops)[static_cast<std::size_t>(n - 1)] = full;
  return true;
}

}  // namespace

namespace chartgeo {

// Computes where polygons and line segments lie, in the same order as PrepareFlatData writes them.
// For type 36 with 5 points and a stored row on both sides there are 5 polygons, so lines start at
// point 20, and each line series has 4 + 1 + 1 = 6 segments.
CombinationLayout CombinationShape(const ChartRecord* r) {
  CombinationLayout c{};
  const int t = r->description.chartType;
  const int n = r->description.seriesCount;
  c.points = visibleLimit(r);
  const int stored = StoredRowCount(r);
  // A half segment needs a stored row just outside the window, to the left here and to the right
  // in the next line.
  c.before = r->firstVisibleRow > r->ringOffset && c.points > 0;
  c.after = c.points > 0 && r->firstVisibleRow + c.points < r->ringOffset + stored;
  if (t == 33) {
    // With 3 series, 5 points and both half segments this gives 6 area segments, then 2 * 5 bars:
    // 16 polygons.
    c.areaSegments = std::max(c.points - 1, 0) + (c.before ? 1 : 0) + (c.after ? 1 : 0);
    c.polygons = c.areaSegments + std::max(n - 1, 0) * c.points;
    c.lineSegments = 0;
  } else if (t == 34 || t == 35) {
    c.areaSegments = std::max(c.points - 1, 0);
    c.polygons = c.areaSegments;
    c.lineSegments = std::max(c.points - 1, 0);
    // Types 34 and 35 place their first point on the left edge, so no half segments lead in or
    // out. Clearing the flags also keeps PrepareFlatData from reading the neighbouring rows.
    c.before = c.after = false;
  } else {
    c.areaSegments = 0;
    c.polygons = c.points;
    c.lineSegments = std::max(c.points - 1, 0) + (c.before ? 1 : 0) + (c.after ? 1 : 0);
  }
  c.firstLinePoint = c.polygons * 4;
  return c;
}

}  // namespace chartgeo

// `which` selects the unit: 0 for points, 1 for face corners, anything else for face order
// entries. Returns 0 and sets drawLevel to 3 if a row cannot be read or no items result.
int PlotItemCount(ChartRecord* r, int which) {
  const ChartDescription& d = r->description;
  const int t = d.chartType;
  long long n;
  if (IsXScaledType(t)) {
    const int stored = StoredRowCount(r);
    const double x0 = AxisNumber(r, d.xAxis.origin);
    const double x1 = x0 + AxisNumber(r, d.xAxis.step) * d.xAxis.count;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::max(r->rowRecordSize, 1)));
    int f = -1, e = stored;
    for (int i = 0; i < stored; ++i) {
      if (r->rowRecordSize <= 0 || !ReadChartRowRecord(r, i + r->ringOffset, buffer.data())) {
        r->drawLevel = 3;
        return 0;
      }
      const double x = RowRecordX(r, buffer.data());
      // `f` becomes the first row at or past the axis start and `e` the first from there at or
      // past its end. If no row reaches the start, both equal `stored` and the spare items alone
      // remain.
      if (f < 0 && x >= x0) f = i;
      if (f >= 0 && x >= x1) {
        e = i;
        break;
      }
    }
    if (f < 0) f = stored;
    // The 5 spare items per series cover the segments cut at the axis ends: PrepareXScaledData
    // starts one row before the first one past the origin, a row this difference may not count.
    n = static_cast<long long>(d.seriesCount) * (e - f + 5);
  } else {
    // The spare items leave room for the half segments of the combination types. With 3 series and
    // 5 points this gives 20 items, where type 33 uses at most 16 polygons.
    n = static_cast<long long>(d.seriesCount) * std::max(r->plottedPoints, 0) + 5;
  }
  if (n <= 0) {
    r->drawLevel = 3;
    return 0;
  }
  long long result;
  switch (which) {
    case 0: result = n * chartgeo::PointsPerItem(t); break;
    case 1: result = n * 24; break;
    default: result = n * 6; break;
  }
  // The products are formed in 64 bits and capped here, so a huge chart cannot wrap to a small or
  // negative size.
  return result > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(result);
}

// Builds the 3D items, all of series 0 first, then series 1 and so on. Returns 1 if every visible
// row was read, and 0 if one was missing or there is no point buffer or series.
int Prepare3DData(ChartRecord* r) {
  const ChartDescription& d = r->description;
  const int t = d.chartType;
  const int n = d.seriesCount;
  if (!r->pointBuffer || n < 1) return 0;
  Buffers out(r);
  const int P = visibleLimit(r);
  VisibleRows rows;
  const bool complete = readVisible(r, P, &rows);
  const int w = r->pointWidth, g = r->pointGap;
  const int slot = r->seriesDepth + r->seriesGap;
  const bool segments = t <= 4 || t == 8;
  // Types 1 to 4 and 8 span two neighbouring rows, so P rows make P - 1 items; the others draw one
  // item per row.
  const int items = segments ? std::max(P - 1, 0) : P;
  auto value = [&](int p, int s) -> int {
    if (p >= rows.count) return 0;
    return truncInt(rows.at(p, s) * r->valueScale);
  };
  auto have = [&](int p) { return p < rows.count; };
  // Tops reached so far at the left and right edge of each item. Two are needed because a spanning
  // item can have a different height at each end.
  std::vector<int> prevL(static_cast<std::size_t>(std::max(items, 0)), 0), prevR(prevL);
  std::vector<int> share, shareNext;
  const int full = r->divisionHeight * d.yAxis.count;
  for (int s = 0; s < n; ++s) {
    const int zA = s * slot, zB = zA + r->seriesDepth;
    for (int p = 0; p < items; ++p) {
      // The index counts skipped items as well, so later items keep their slots and agree with the
      // tables from boxFaces.
      const long k = static_cast<long>(s) * items + p;
      const int q = segments ? p + 1 : p;
      if (!have(p) || !have(q)) continue;
      switch (t) {
        case 1: case 2: case 5: {
          // These series stand behind one another, each on height 0 in its own depth range. With w
          // = 20 and g = 4, item 1 runs from x = 26 to 46.
          const int xL = g / 2 + (w + g) * p, xR = (p + 1) * (w + g) - g / 2;
          box(out, k, xL, xR, value(p, s), value(q, s), 0, 0, zA, zB);
          break;
        }
        case 3: case 4: case 6: case 11: {
          const int xL = g / 2 + (w + g) * p, xR = xL + w;
          int v, v2;
          if (t == 11) {
            // A row whose values sum to 0 has no shares: its boxes stay flat at 0.
            if (!shares(r, rows, p, full, &share)) share.assign(static_cast<std::size_t>(n), 0);
            const int base = s > 0 ? share[static_cast<std::size_t>(s - 1)] : 0;
            // The shares are running tops while this branch stacks heights, so the top below is
            // subtracted: tops 33, 66, 100 become heights 33, 33, 34.
            v = v2 = share[static_cast<std::size_t>(s)] - base;
          } else {
            // Stacked values count by size, since a negative height would push the box back into
            // the one below.
            v = std::abs(value(p, s));
            v2 = std::abs(value(q, s));
          }
          const int bL = prevL[static_cast<std::size_t>(p)], bR = prevR[static_cast<std::size_t>(p)];
          box(out, k, xL, xR, stacked(bL, v), stacked(bR, v2), bL, bR, 0, r->seriesDepth);
          prevL[static_cast<std::size_t>(p)] = stacked(bL, v);
          prevR[static_cast<std::size_t>(p)] = stacked(bR, v2);
          break;
        }
        case 7: {
          // Series share the width side by side. The remainder of the division is dropped from the
          // group's pitch too: w = 20 with 3 series gives bars of 6 and groups 18 + g apart.
          const int w7 = w / n;
          const int xL = p * (g + n * w7) + w7 * s + g / 2;
          const int v = value(p, s);
          box(out, k, xL, xL + w7, v, v, 0, 0, 0, r->seriesDepth);
          break;
        }
        case 8: {
          const int v0 = value(p, s), v1 = value(q, s);
          // A ribbon is a single face of 4 points, so its points advance by 4 while its table
          // entries keep the box strides of 24 and 6. Its order entry holds the item number k, not
          // a face number.
          const long o = k * 4;
          out.point(o + 3, w * p, v0, zA);
          out.point(o + 2, w * (p + 1), v1, zA);
          out.point(o + 1, w * (p + 1), v1, zB);
          out.point(o + 0, w * p, v0, zB);
          for (int c = 0; c < 4; ++c) out.vertex(k * 24 + c, static_cast<int>(o + c));
          out.order(k * 6, static_cast<int>(k));
          break;
        }
        default:
          break;
      }
    }
  }
  if (t != 8) boxFaces(out, static_cast<long>(n) * items);
  // From here on the field counts items, so it must be set to a row count again before another
  // run.
  r->plottedPoints = items;
  return complete ? 1 : 0;
}

// Places rows by their x value and cuts the first and last segment at the axis ends. With rows at
// 0, 10, 20, 30 and an axis from 5 to 25, the segments are 5 to 10, 10 to 20 and 20 to 25. Returns
// 0 with drawLevel 3 if no segment results.
int PrepareXScaledData(ChartRecord* r) {
  const ChartDescription& d = r->description;
  const int t = d.chartType;
  const int n = d.seriesCount;
  if (n < 1) return 0;
  const int stored = StoredRowCount(r);
  const double X0 = AxisNumber(r, d.xAxis.origin);
  const double X1 = X0 + AxisNumber(r, d.xAxis.step) * d.xAxis.count;
  std::vector<double> xs, vals;
  std::vector<unsigned char> buffer;
  std::vector<double> one(static_cast<std::size_t>(n));
  for (int i = 0; i < stored; ++i) {
    // An unreadable row ends the data; the rows before it are still drawn.
    if (!readRow(r, i + r->ringOffset, buffer, one.data())) break;
    xs.push_back(RowRecordX(r, buffer.data()));
    vals.insert(vals.end(), one.begin(), one.end());
  }
  const int rowsRead = static_cast<int>(xs.size());
  int j = -1;
  for (int i = 0; i < rowsRead; ++i) {
    if (xs[static_cast<std::size_t>(i)] > X0) {
      // Steps back one row so that the segment crossing the origin is included; row 0 has no
      // predecessor and stays.
      j = std::max(i - 1, 0);
      break;
    }
  }
  if (j < 0) {
    r->drawLevel = 3;
    return 0;
  }
  int f = rowsRead - 1;
  // The search for the end starts at j; without a row at or past X1 the last row read closes the
  // plot and nothing is cut there.
  for (int i = j; i < rowsRead; ++i) {
    if (xs[static_cast<std::size_t>(i)] >= X1) {
      f = i;
      break;
    }
  }
  if (j >= f) {
    r->drawLevel = 3;
    return 0;
  }
  r->plottedPoints = f - j + 1;
  const int segs = f - j;
  const bool clipEnd = xs[static_cast<std::size_t>(f)] >= X1;
  auto absValue = [&](int row, int s) { return std::fabs(vals[static_cast<std::size_t>(row) * n + s]); };
  // Height at x between rows a and a + 1, linearly.
  auto heightAt = [&](int a, int s, double x) {
    const double xa = xs[static_cast<std::size_t>(a)], xb = xs[static_cast<std::size_t>(a + 1)];
    const double va = absValue(a, s), vb = absValue(a + 1, s);
    // Rows with equal x would divide by zero below, and an exact hit on a row returns its value
    // without rounding error.
    if (x == xa || xa == xb) return va;
    if (x == xb) return vb;
    return va + (vb - va) * (x - xa) / (xb - xa);
  };
  Buffers out(r);
  std::vector<int> prevL(static_cast<std::size_t>(segs), 0), prevR(prevL);
  for (int s = 0; s < n; ++s) {
    for (int e = 0; e < segs; ++e) {
      const int a = j + e;
      int xL = truncInt((xs[static_cast<std::size_t>(a)] - X0) * r->xScale);
      int xR = truncInt((xs[static_cast<std::size_t>(a + 1)] - X0) * r->xScale);
      double hL = absValue(a, s), hR = absValue(a + 1, s);
      // Moves the left edge to the origin with the height interpolated there: between value 4 at x
      // = 0 and 8 at x = 10, an origin of 5 gives 6.
      if (e == 0 && xs[static_cast<std::size_t>(a)] != X0) {
        xL = 0;
        hL = heightAt(a, s, X0);
      }
      if (e == segs - 1 && clipEnd) {
        xR = truncInt((X1 - X0) * r->xScale);
        hR = heightAt(a, s, X1);
      }
      const int vL = truncInt(hL * r->valueScale), vR = truncInt(hR * r->valueScale);
      const int bL = prevL[static_cast<std::size_t>(e)], bR = prevR[static_cast<std::size_t>(e)];
      const long k = static_cast<long>(s) * segs + e;
      const int tL = stacked(bL, vL), tR = stacked(bR, vR);
      if (t == 9) {
        box(out, k, xL, xR, tL, tR, bL, bR, 0, r->seriesDepth);
      } else {
        quad(out, k, xL, tL, xR, tR, xR, bR, xL, bL);
      }
      prevL[static_cast<std::size_t>(e)] = tL;
      prevR[static_cast<std::size_t>(e)] = tR;
    }
  }
  if (t == 9) boxFaces(out, static_cast<long>(n) * segs);
  r->plottedPoints -= 1;
  return 1;
}

// Builds the flat items. Types 33 to 37 mix polygons and lines and are finished in their own
// branch; the rest use one item shape throughout. Returns 0 when a visible row is missing, though
// the readable ones are still written.
int PrepareFlatData(ChartRecord* r) {
  const ChartDescription& d = r->description;
  const int t = d.chartType;
  const int n = d.seriesCount;
  if (!r->pointBuffer || n < 1) return 0;
  if (t == 33 && n < 2) return 0;  // the bar width divides by n - 1
  Buffers out(r);
  const int c = visibleLimit(r);
  VisibleRows rows;
  bool ok = readVisible(r, c, &rows);
  const int w = r->pointWidth, g = r->pointGap;
  const bool segments = isSegmentFlat(t);
  const int items = segments ? std::max(c - 1, 0) : c;
  auto value = [&](int p, int s) { return p < rows.count ? truncInt(rows.at(p, s) * r->valueScale) : 0; };
  auto have = [&](int p) { return p < rows.count; };
  std::vector<int> prevL(static_cast<std::size_t>(std::max(items, 0)), 0), prevR(prevL);
  std::vector<int> share;
  const int full = r->divisionHeight * d.yAxis.count;

  if (t >= 33 && t <= 37) {
    const chartgeo::CombinationLayout shape = chartgeo::CombinationShape(r);
    std::vector<unsigned char> buffer;
    std::vector<double> before(static_cast<std::size_t>(n)), after(static_cast<std::size_t>(n));
    // Neighbouring rows serve just the half segments: if one cannot be read, its edge height falls
    // to 0 and the return value is not affected.
    const bool hasBefore = shape.before && readRow(r, r->firstVisibleRow - 1, buffer, before.data());
    const bool hasAfter = shape.after && readRow(r, r->firstVisibleRow + c, buffer, after.data());
    auto mid = [&](double a, double b) { return truncInt((a + b) / 2 * r->valueScale); };
    long poly = 0;
    if (t == 33) {
      // Whole-pixel bars set the pitch, not w itself. For w = 20, g = 4 and 3 series, b is 10, a
      // cell is 24, and the area's points lie at 10, 34 and so on.
      const int b = w / (n - 1);
      const int cell = b * (n - 1) + g;
      auto centre = [&](int p) { return p * cell + b * (n - 1) / 2; };
      // Carries the area to the left edge at the average of the first row and the one before it,
      // so it does not break off at the first centre.
      if (shape.before) {
        const int h = hasBefore && have(0) ? mid(before[0], rows.at(0, 0)) : 0;
        quad(out, poly++, 0, h, centre(0), value(0, 0), centre(0), 0, 0, 0);
      }
      for (int p = 0; p + 1 < c; ++p) {
        quad(out, poly++, centre(p), value(p, 0), centre(p + 1), value(p + 1, 0), centre(p + 1), 0, centre(p), 0);
      }
      if (shape.after) {
        const int last = c - 1;
        const int h = hasAfter && have(last) ? mid(rows.at(last, 0), after[0]) : 0;
        quad(out, poly++, centre(last), value(last, 0), c * cell, h, c * cell, 0, centre(last), 0);
      }
      for (int s = 1; s < n; ++s) {
        for (int p = 0; p < c; ++p) {
          const int x = p * cell + b * (s - 1);
          const int v = value(p, s);
          quad(out, poly++, x, v, x + b, v, x + b, 0, x, 0);
        }
      }
    } else {
      const int cell = w + g;
      if (t == 34 || t == 35) {
        for (int p = 0; p + 1 < c; ++p) {
          quad(out, poly++, p * cell, value(p, 0), (p + 1) * cell, value(p + 1, 0), (p + 1) * cell, 0, p * cell, 0);
        }
      } else {
        for (int p = 0; p < c; ++p) {
          const int v = value(p, 0);
          quad(out, poly++, p * cell, v, p * cell + w, v, p * cell + w, 0, p * cell, 0);
        }
      }
      // Line points sit over the middle of the bars for types 36 and 37, and on the cell
      // boundaries for 34 and 35.
      const int x0 = (t == 36 || t == 37) ? w / 2 : 0;
      // Halved because segment() doubles its index again. The lines must begin right behind the
      // polygons counted by CombinationShape.
      long seg = shape.firstLinePoint / 2;
      for (int s = 1; s < n; ++s) {
        if (shape.before) {
          const int h = hasBefore && have(0) ? mid(before[static_cast<std::size_t>(s)], rows.at(0, s)) : 0;
          segment(out, seg++, 0, h, x0, value(0, s));
        }
        for (int p = 0; p + 1 < c; ++p) {
          segment(out, seg++, x0 + p * cell, value(p, s), x0 + (p + 1) * cell, value(p + 1, s));
        }
        if (shape.after) {
          const int last = c - 1;
          const int h = hasAfter && have(last) ? mid(rows.at(last, s), after[static_cast<std::size_t>(s)]) : 0;
          segment(out, seg++, x0 + last * cell, value(last, s), c * cell, h);
        }
      }
    }
    // Stays a row count here, so CombinationShape returns the same layout when called after this
    // function.
    r->plottedPoints = c;
    return ok ? 1 : 0;
  }

  if ((t == 23 || t == 24 || t == 26 || t == 27) && n == 0) return 0;
  for (int s = 0; s < n; ++s) {
    for (int p = 0; p < items; ++p) {
      const long k = static_cast<long>(s) * items + p;
      const int q = segments ? p + 1 : p;
      if (!have(p) || !have(q)) continue;
      switch (t) {
        case 23: case 24: case 26: case 27: {
          const int b = w / n;
          const int cell = b * n + g;
          // Types 24 and 27 advance by three quarters of a bar, so neighbours overlap: bars 20
          // wide start at 0, 15 and 30.
          const int pos = (t == 23 || t == 26) ? p * cell + s * b : truncInt(0.75 * s * b + p * cell);
          const int v = value(p, s);
          if (t >= 26) {
            quad(out, k, pos, v, pos + b, v, pos + b, 0, pos, 0);
          } else {
            // Types 23 and 24 lie on their side: the value runs along x and the position along y.
            quad(out, k, v, pos, v, pos + b, 0, pos + b, 0, pos);
          }
          break;
        }
        case 22: {
          const int y0 = p * (w + g), y1 = y0 + w;
          // Horizontal bars have one length per row, so prevL alone carries the stack.
          const int start = prevL[static_cast<std::size_t>(p)];
          const int end = stacked(start, std::abs(value(p, s)));
          quad(out, k, end, y0, end, y1, start, y1, start, y0);
          prevL[static_cast<std::size_t>(p)] = end;
          break;
        }
        case 20: case 21: case 25: case 42: {
          const int xL = p * (w + g), xR = xL + w;
          const int bL = prevL[static_cast<std::size_t>(p)], bR = prevR[static_cast<std::size_t>(p)];
          int tL, tR;
          if (t == 42) {
            // Leaves before plottedPoints is updated, unlike type 11, which draws such a row flat.
            if (!shares(r, rows, p, full, &share)) return 0;  // a row summing to 0 has no shares
            // The shares are already running tops, so they are used directly, without adding the
            // base.
            tL = tR = share[static_cast<std::size_t>(s)];
          } else {
            tL = stacked(bL, std::abs(value(p, s)));
            tR = stacked(bR, std::abs(value(q, s)));
          }
          quad(out, k, xL, tL, xR, tR, xR, bR, xL, bL);
          prevL[static_cast<std::size_t>(p)] = tL;
          prevR[static_cast<std::size_t>(p)] = tR;
          break;
        }
        case 28: case 29: case 30: case 31: case 39: case 40: case 41:
          segment(out, k, w * p, value(p, s), w * (p + 1), value(q, s));
          break;
        case 43: {
          // Values below 1 are raised to 1 and land on the base line, since their logarithm would
          // be negative or undefined. Each decade is one division high: 1000 with a division of 40
          // gives 120.
          auto logY = [&](int row) {
            // Exact decades stay exact: some C libraries give log10(10) a hair below 1.
            double l = std::log10(std::max(rows.at(row, s), 1.0));
            if (std::fabs(l - std::round(l)) < 1e-9) l = std::round(l);
            return truncInt(l * r->divisionHeight);
          };
          segment(out, k, w * p, logY(p), w * (p + 1), logY(q));
          break;
        }
        default:
          break;
      }
    }
  }
  r->plottedPoints = items;
  return ok ? 1 : 0;
}
