// Where the combination types keep their polygons and line segments in the point buffer.
#pragma once

#include "chart/chart_records.h"

namespace chartgeo {

struct CombinationLayout {
  int points;          // visible rows plotted
  bool before, after;  // half segments to the plot's edges
  int areaSegments;    // type 33 to 35: segments of series 0's area
  int polygons;        // four points each, from point 0
  int lineSegments;    // per line series (series 1 to n - 1), two points each
  int firstLinePoint;  // index of the first line point
};
CombinationLayout CombinationShape(const ChartRecord* record);

}  // namespace chartgeo
