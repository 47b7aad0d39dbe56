// Slice arithmetic of the pies on one row record: totals in double (a sum of up to 16370
// 32-bit values is exact there and never overflows), slice end angles, and the value moved by
// a dragged boundary. Portable.
#pragma once

#include "chart/chart_records.h"

inline constexpr double kPiePi = 3.1415926535;
inline constexpr double kPieTwoPi = 6.283185307;

// Sum of the absolute values of the row's n series values.
double PieTotal(const ChartRecord* record, const void* stored);

// End angle of each slice (n doubles, radians counter-clockwise from 3 o'clock); with a total of
// 0 every angle is 0 and the result is 0, else 1.
int ComputeSliceAngles(const ChartRecord* record, const void* stored, double* angles);

// Rewrites the row for boundary `boundary` dropped at angle `w` (angles of the current paint):
// the value moved between the two slices that meet there, limited to what they hold, leaving
// only non-negative values in both. 1 when the row changed.
int MoveSliceBoundary(const ChartRecord* record, void* stored, const double* angles, int boundary,
                      double w);
