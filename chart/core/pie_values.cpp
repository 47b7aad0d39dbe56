/*
 * Turns a row's values into slice angles, and a dragged slice boundary back into values. Both
 * directions use absolute values and the same PieTotal, so an angle and the amount it stands for
 * agree.
 */
#include "chart/core/pie_values.h"

#include <algorithm>
#include <cmath>

#include "chart/core/row_store.h"

double PieTotal(const ChartRecord* r, const void* stored) {
  double total = 0;
  for (int k = 0; k < r->description.seriesCount; ++k) total += std::fabs(RowRecordValue(r, stored, k));
  return total;
}

int ComputeSliceAngles(const ChartRecord* r, const void* stored, double* angles) {
  const int n = r->description.seriesCount;
  const double total = PieTotal(r, stored);
  // Written as a negation so that a NaN total is refused too.
  if (!(total > 0) || !std::isfinite(total)) {
    for (int k = 0; k < n; ++k) angles[k] = 0;
    return 0;
  }
  double end = 0;
  for (int k = 0; k < n; ++k) {
    end += std::fabs(RowRecordValue(r, stored, k)) / total * 2 * kPiePi;
    angles[k] = end;
  }
  return 1;
}

int MoveSliceBoundary(const ChartRecord* r, void* stored, const double* angles, int i, double w) {
  const int n = r->description.seriesCount;
  if (n < 2 || i < 0 || i >= n || !std::isfinite(w) || w == angles[i]) return 0;
  const double total = PieTotal(r, stored);
  if (!(total > 0) || !std::isfinite(total)) return 0;
  const bool real = r->description.valueType == CVT_DOUBLE;
  const int from = i;                    // the slice that ends at the boundary
  const int to = i < n - 1 ? i + 1 : 0;  // the slice that starts there
  double m;
  // With integer values 25, 25, 50, boundary 0 moved from pi/2 to 3pi/4 gives 12.5, cut to 12: the
  // slices become 37, 13, 50.
  if (i < n - 1) {
    m = total * (w - angles[i]) / kPieTwoPi;
  } else if (w > angles[n - 2]) {
    // The last boundary lies at both the full turn and angle 0. Beyond the last slice's start the
    // drop shrinks that slice; otherwise it cuts into slice 0.
    m = total * (w - angles[n - 1]) / kPieTwoPi;
  } else {
    m = total * w / kPieTwoPi;
  }
  if (!real) m = std::trunc(m);
  const double a = std::fabs(RowRecordValue(r, stored, from));
  const double b = std::fabs(RowRecordValue(r, stored, to));
  m = std::clamp(m, -a, b);
  SetRowRecordValue(r, stored, from, a + m);
  SetRowRecordValue(r, stored, to, b - m);
  return 1;
}
