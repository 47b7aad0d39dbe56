// Pie geometry: centre and radius, the boundary hit test, the angle of a dragged boundary and
// the back-to-front order of the tilted pie's slices.
#include <algorithm>
#include <cmath>

#include "chart/core/pie_values.h"
#include "chart/geometry/chart_geometry.h"

namespace chartgeo {

// The middle of the plot area, measured right from plotLeft and up from plotBottom. Products are
// formed in long long so that large counts do not overflow before the halving.
ChartPointI FlatPieCentre(const ChartRecord* r) {
  const long long w = static_cast<long long>(r->description.xAxis.count) * r->rowWidth;
  const long long h = static_cast<long long>(r->description.yAxis.count) * r->divisionHeight;
  return {static_cast<int>(r->plotLeft + w / 2), static_cast<int>(r->plotBottom - h / 2)};
}

namespace {
// The shorter side of the plot area, never below 0, so a radius cannot turn negative.
long long pieSpan(const ChartRecord* r) {
  const long long w = static_cast<long long>(r->description.xAxis.count) * r->rowWidth;
  const long long h = static_cast<long long>(r->description.yAxis.count) * r->divisionHeight;
  return std::max(0LL, std::min(w, h));
}
}  // namespace

// A span of 300 gives a flat radius of 100 and a tilted one of 240; both stop at 1000000.
int FlatPieRadius(const ChartRecord* r) { return static_cast<int>(std::min(pieSpan(r) / 3, 1000000LL)); }
int TiltedPieRadius(const ChartRecord* r) { return static_cast<int>(std::min(pieSpan(r) * 4 / 5, 1000000LL)); }

// Turns the mouse position into an angle from 0 up to a full turn, counter-clockwise from the
// right, and accepts it only between the neighbouring boundaries. Otherwise the previous dragAngle
// is returned, so slices cannot change places.
double PointAngle(const ChartRecord* r, int x, int y) {
  const ChartPointI c = FlatPieCentre(r);
  const double dx = x - c.x, dy = c.y - y;  // y up
  double a;
  if (dx == 0 && dy == 0) {
    a = 0;
  } else if (dx == 0) {
    a = dy > 0 ? kPiePi / 2 : 3 * kPiePi / 2;
  } else if (dy == 0) {
    a = dx < 0 ? kPiePi : 0;
  } else {
    a = std::atan2(dy, dx);
    // atan2 gives negative angles below the centre; adding a full turn makes them comparable with
    // sliceAngles.
    if (a < 0) a += 2 * kPiePi;
  }
  const int n = r->description.seriesCount;
  const int i = r->dragIndex;
  const double* angles = r->sliceAngles;
  if (!angles || i < 0 || i >= n || n < 2) return r->dragAngle;
  bool inside;
  if (i == n - 1) {
    // The last boundary lies on the zero angle, so its allowed range wraps: with four slices it
    // runs from angles[2] through zero to angles[0].
    inside = a <= angles[0] || a >= angles[n - 2];
  } else if (i == 0) {
    inside = a >= 0 && a <= angles[1];
  } else {
    inside = a >= angles[i - 1] && a <= angles[i + 1];
  }
  return inside ? a : r->dragAngle;
}

ChartPointI BoundaryPoint(const ChartRecord* r, int i) {
  const ChartPointI c = FlatPieCentre(r);
  const int radius = r->pieRadius;
  // The last boundary is drawn at angle zero whatever its stored angle. The other boundaries need
  // sliceAngles to be set, which BoundaryAt checks first.
  if (i == r->description.seriesCount - 1) return {c.x + radius, c.y};
  const double a = r->sliceAngles[i];
  return {c.x + static_cast<int>(std::cos(a) * radius), c.y - static_cast<int>(std::sin(a) * radius)};
}

int BoundaryAt(const ChartRecord* r, int x, int y) {
  const int n = r->description.seriesCount;
  if (r->description.chartType != CT_PIE || r->pieMode != 2 || n < 2 || !r->sliceAngles) return -1;
  for (int i = 0; i < n; ++i) {
    const ChartPointI p = BoundaryPoint(r, i);
    // The target is a square reaching 3 units each way; where two overlap, the lower index wins.
    if (x >= p.x - 3 && x <= p.x + 3 && y >= p.y - 3 && y <= p.y + 3) return i;
  }
  return -1;
}

int TiltedSliceHeight(int h, int pieMode, int slice, int count) {
  if (pieMode != 1 || count < 2) return h;
  // Integer percent per slice, so heights fall from 3h to about h: five slices step by 50 and end
  // at h, four step by 66 and end at 1.02h.
  const int per = 200 / (count - 1);
  return static_cast<int>(h * (3 - (per * slice) / 100.0));
}

int TiltedClipHeight(int h, int slice, int count) { return TiltedSliceHeight(h, 1, slice, count); }

// Slice k runs from angles[k - 1] to angles[k]. u is the first slice starting past a quarter turn,
// t the first one ending past three quarters. Returns the number of entries written, which can be
// n + 1, so order needs that much room.
int TiltedPieOrder(const double* angles, int n, int* order, int* clipSlice) {
  *clipSlice = -1;
  if (n < 1) return 0;
  int u = -1, t = -1;
  for (int k = 0; k < n; ++k) {
    const double start = k == 0 ? 0.0 : angles[k - 1];
    if (u < 0 && start > kPiePi / 2) u = k;
    if (t < 0 && angles[k] > 4.71238898025) t = k;
  }
  if (t < 0) t = n - 1;
  int count = 0;
  if (u >= 0 && u <= t) {
    // Walks down from u - 1, wrapping, until t, then up from u to t. End angles 1, 2, 4 and 6.28
    // give u = 2 and t = 3, hence the order 1, 0, 2, 3.
    for (int k = u - 1;; --k) {
      if (k < 0) k = n - 1;
      if (k == t || count >= n) break;
      order[count++] = k;
    }
    for (int k = u; k <= t && count < n; ++k) order[count++] = k;
    return count;
  }
  // Here no slice starts between the two limits, so t is written first and again last, and
  // clipSlice reports it. End angles 1, 5 and 6.28 give t = 1 and the order 1, 0, 2, 1.
  for (int i = 0, k = t; i <= n; ++i) {
    order[count++] = k;
    k = k == 0 ? n - 1 : k - 1;
  }
  *clipSlice = t;
  return count;
}

}  // namespace chartgeo
