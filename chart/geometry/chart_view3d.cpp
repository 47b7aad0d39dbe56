// The 3D view: the face-order and view-grid tables, the rotation by eight azimuths and the
// oblique and perspective projections.
#include <cmath>

#include "chart/core/movable_memory.h"
#include "chart/geometry/chart_geometry.h"

namespace chartgeo {

namespace {

// [projection - 1][direction]
constexpr FaceOrderEntry kFaceOrder[2][8] = {
    {{0, 1, 2, 0, 0, 0, 1}, {0, 1, 4, 0, 1, 2, 0}, {0, 1, 4, 0, 1, 2, 0}, {0, 3, 4, 1, 1, 5, 2},
     {0, 3, 4, 1, 1, 1, 2}, {0, 3, 2, 1, 0, 4, 3}, {0, 3, 2, 1, 0, 4, 3}, {0, 1, 2, 0, 0, 3, 1}},
    {{0, 1, 2, 0, 0, 0, 1}, {0, 1, 4, 0, 1, 2, 0}, {0, 1, 4, 0, 1, 2, 0}, {0, 3, 4, 1, 1, 5, 2},
     {0, 3, 4, 1, 1, 1, 2}, {0, 3, 4, 1, 0, 4, 3}, {0, 3, 2, 1, 0, 4, 3}, {0, 3, 2, 1, 0, 4, 3}},
};
// Both grid tables are read like kFaceOrder: the row comes from projIndex, the column from index8.
constexpr int kGridX[2][8] = {{1, 1, 1, 1, 2, 3, 3, 3}, {1, 1, 1, 1, 2, 4, 4, 3}};
constexpr int kGridY[2][8] = {{3, 4, 4, 4, 4, 3, 2, 2}, {2, 2, 3, 3, 3, 2, 2, 2}};

// sin and cos of k x 45 degrees, and of the three elevations 0, 15 and -5 degrees.
constexpr double kSin45[8] = {0, 0.70710678118, 1, 0.70710678118, 0, -0.70710678118, -1, -0.70710678118};
constexpr double kCos45[8] = {1, 0.70710678118, 0, -0.70710678118, -1, -0.70710678118, 0, 0.70710678118};
constexpr double kSinElev[3] = {0, 0.25881904510, -0.08715574275};
constexpr double kCosElev[3] = {1, 0.96592582629, 0.99619469809};
constexpr double kCos45d = 0.70710678118;

// The % operator keeps the sign of its left operand, so 8 is added before the second one: -1 gives
// -1, then 7, and 8 gives 0.
int index8(int direction) { return ((direction % 8) + 8) % 8; }
// Only projection 2 picks the second row of the tables; any other value falls back to the first.
int projIndex(int projection) { return projection == 2 ? 1 : 0; }

// Drops the fraction towards zero and limits the result to one billion either way, because casting
// a double outside the range of int is undefined. The tests are negated so that NaN fails the
// first one and gives -1000000000.
int truncClamp(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (!(v < 1e9)) return 1000000000;
  return static_cast<int>(v);
}

}  // namespace

const FaceOrderEntry& FaceOrder(int projection, int direction) {
  return kFaceOrder[projIndex(projection)][index8(direction)];
}

ChartPointI ViewGrid(int projection, int direction) {
  return {kGridX[projIndex(projection)][index8(direction)], kGridY[projIndex(projection)][index8(direction)]};
}

// A 3D pie ignores both direction fields. For other types a rotationStep of -1 means unset and
// lets viewDirection decide; any other step wins and wraps into 0 to 7.
int EffectiveDirection(const ChartRecord* r) {
  if (r->description.chartType == CT_PIE3D) return 0;
  return index8(r->rotationStep != -1 ? r->rotationStep : r->viewDirection);
}

Rotation RotationMatrix(int elevationIndex, int direction) {
  // An index outside the three elevations falls back to 0, the level view.
  const int e = elevationIndex >= 0 && elevationIndex < 3 ? elevationIndex : 0;
  const int k = index8(direction);
  return {kCos45[k], kSin45[k], kCosElev[e], kSinElev[e]};
}

// Tilts about the x axis first, then turns about the vertical one. At elevation 0 and direction 2
// the point (100, 0, 0) becomes (0, 0, -100).
ChartPoint3 Rotate(const Rotation& m, const ChartPoint3& p) {
  const double x = p.x, y = p.y, z = p.z;
  return {truncClamp(x * m.cosT + y * m.sinP * m.sinT + z * m.cosP * m.sinT),
          truncClamp(y * m.cosP - z * m.sinP),
          truncClamp(-x * m.sinT + y * m.sinP * m.cosT + z * m.cosP * m.cosT)};
}

// Depth shifts a point left and down by 0.707 of z. The point (100, 50, 100) gives offsets 29 and
// -20, so it lands 29 right of plotLeft and 20 below plotBottom, as screen y grows downwards.
ChartPointI ProjectOblique(const ChartRecord* r, const ChartPoint3& p) {
  return {truncClamp(r->plotLeft + std::trunc(p.x - p.z * kCos45d)),
          truncClamp(r->plotBottom - std::trunc(p.y - p.z * kCos45d))};
}

ChartPointI ProjectPerspective(const ChartRecord* r, const ChartPoint3& p) {
  const double ex = r->eyeX, ey = r->eyeY, ez = r->eyeZ;
  // A point at the eye's depth would divide by zero below, so it is placed at the eye's own
  // position.
  if (p.z == r->eyeZ) return {truncClamp(r->plotLeft + ex), truncClamp(r->plotBottom - ey)};
  // Scales the distance from the eye by ez / dz. Points at z = 0 keep their place; with ex = 0 and
  // ez = 1000, a point at x = 100, z = -1000 has dz = -2000 and lands at 50.
  const double dz = p.z - ez;
  return {truncClamp(r->plotLeft + ex - std::trunc((p.x - ex) * ez / dz)),
          truncClamp(r->plotBottom - ey + std::trunc(ez * (p.y - ey) / dz))};
}

ChartPointI ProjectModel(const ChartRecord* r, const ChartPoint3& model) {
  const ChartPoint3 rotated = Rotate(RotationMatrix(r->elevationIndex, EffectiveDirection(r)), model);
  return r->projection == 2 ? ProjectPerspective(r, rotated) : ProjectOblique(r, rotated);
}

// For these types ModelExtent counts one depth slot, whatever the number of series.
bool IsSingleSlotType(int t) { return t == 3 || t == 4 || t == 6 || t == 7 || t == 9 || t == 11; }

int ModelCell(const ChartRecord* r) {
  int w = r->pointWidth;
  const int n = r->description.seriesCount;
  // Type 7 rounds the width down to a multiple of the series count so that it divides evenly: 50
  // with 3 series becomes 48.
  if (r->description.chartType == 7 && n > 0) w -= w % n;
  return w + r->pointGap;
}

ChartPoint3 ModelExtent(const ChartRecord* r) {
  const int slots = IsSingleSlotType(r->description.chartType) ? 1 : r->description.seriesCount;
  return {truncClamp(static_cast<double>(r->description.xAxis.count) * ModelCell(r)),
          truncClamp(static_cast<double>(r->description.yAxis.count) * r->divisionHeight),
          truncClamp(static_cast<double>(r->seriesDepth + r->seriesGap) * slots)};
}

int PointsPerItem(int t) {
  if ((t < 10 && t != 8) || t == 11) return 8;
  if ((t >= 28 && t <= 31) || t == 39 || t == 43) return 2;
  return 4;
}

// Counts whole entries only: 100 bytes with entries of 12 give 8. A null handle or an entry size
// below 1 counts as no room.
long BufferCapacity(ChartMemHandle handle, long entrySize) {
  if (!handle || entrySize <= 0) return 0;
  return static_cast<long>(chartmem::Size(handle) / static_cast<std::size_t>(entrySize));
}

}  // namespace chartgeo
