// The chart's drawing geometry, portable: value and label texts, the layout of the plot, the
// plot frame, label thinning, the 3D view (rotation, the two projections, the face-order and
// view-grid tables) and the per-paint data preparation. The GDI layer (chart/draw) measures
// text through ChartTextMeasure and turns the numbers computed here into pixels.
#pragma once

#include <cstdint>

#include "chart/chart_records.h"

// What the layout needs of the device context it measures on.
class ChartTextMeasure {
 public:
  virtual ~ChartTextMeasure() = default;
  virtual int TextWidth(const char* text, int length) const = 0;
  virtual int IconWidth() const { return 32; }
  virtual int IconHeight() const { return 32; }
};

struct ChartRectI {
  int left, top, right, bottom;
};

struct ChartPointI {
  int x, y;
};

// ---- texts ----------------------------------------------------------------------------------

// Label text of kind 0 (X label of row index), 1 (value label of division index), 2 (series
// label), 3 (fourth-axis label) into text (room for kChartTextSize); returns its length. The
// owner callback is asked for mode 4 labels with `window` as its first argument.
int GetChartLabelText(ChartHwnd window, ChartRecord* record, int kind, int index, char* text);

// Value as text by the record's significant digits and decimals (text has room for
// kChartTextSize); returns text.
char* FormatChartValue(double value, const ChartRecord* record, char* text);

// The value extent in Y steps (truncated); both 0 gives (Y division count, 0).
void ValueExtentDivisions(const ChartRecord* record, int* above, int* below);

// ---- layout ---------------------------------------------------------------------------------

namespace chartgeo {

// Bar gap ratio of a gap setting: (g - 1) * 0.2, within 0 .. 0.6.
double GapRatio(int setting);

// Types whose points lie on cell boundaries (count - 1 cells).
bool IsCellBoundaryType(int type);
// Flat types whose legend keys are lines.
bool HasLineKeys(int type, int seriesCount);

// Plot geometry of the record for the client rectangle; widths measured through `measure`.
void LayoutChart(ChartHwnd window, const ChartTextMeasure& measure, ChartRecord* record,
                 const ChartRectI& client);

// Widest label of a kind over indices first .. last (inclusive), at least `atLeast`.
int WidestLabel(ChartHwnd window, const ChartTextMeasure& measure, ChartRecord* record, int kind,
                int first, int last, int atLeast);

// The flat plot frame (left = plotLeft, bottom = plotBottom).
ChartRectI PlotFrame(const ChartRecord* record);

// Which side the legend is drawn on: true for the left edge.
bool LegendAtLeft(const ChartRecord* record);

// Label thinning of an axis with `steps` steps of `stepPixels` each: labels at the multiples of
// `every` (0: none); `twoLabels` when only the first and the last are drawn.
struct LabelThinning {
  int every;
  bool twoLabels;
};
LabelThinning ThinLabels(int steps, int stepPixels, int threshold);
// The usual threshold: trunc(1.1 * label height).
inline int ThinThreshold(int labelHeight) { return static_cast<int>(1.1 * labelHeight); }

// ---- 3D view --------------------------------------------------------------------------------

struct FaceOrderEntry {
  std::uint8_t valueFace, depthFace, sideFace, order3, order4, categoryEdge, valueCorner;
};
// Entry for projection 1 (oblique) or 2 (perspective), elevation index 0 and direction 0..7.
const FaceOrderEntry& FaceOrder(int projection, int direction);
// Origin position in fifths for the view grid: x and y.
ChartPointI ViewGrid(int projection, int direction);

struct Rotation {
  double cosT, sinT, cosP, sinP;
};
Rotation RotationMatrix(int elevationIndex, int direction);
ChartPoint3 Rotate(const Rotation& m, const ChartPoint3& p);
// Screen point of a rotated point.
ChartPointI ProjectOblique(const ChartRecord* record, const ChartPoint3& rotated);
ChartPointI ProjectPerspective(const ChartRecord* record, const ChartPoint3& rotated);
// Rotation and projection of the record's current view.
ChartPointI ProjectModel(const ChartRecord* record, const ChartPoint3& model);
int EffectiveDirection(const ChartRecord* record);

// Model extents of the 3D plot: X, Y and Z.
int ModelCell(const ChartRecord* record);
ChartPoint3 ModelExtent(const ChartRecord* record);
bool IsSingleSlotType(int type);

// Points per item in the point buffer for a type (8, 4 or 2).
int PointsPerItem(int type);
// Entries the buffer behind a handle holds (0 for no handle).
long BufferCapacity(ChartMemHandle handle, long entrySize);

// ---- pies -----------------------------------------------------------------------------------

// The flat pie's centre and radius from the layout.
ChartPointI FlatPieCentre(const ChartRecord* record);
int FlatPieRadius(const ChartRecord* record);
int TiltedPieRadius(const ChartRecord* record);
// Angle of (x, y) round the flat pie's centre, kept between the dragged boundary's neighbours
// (the previous drag angle when outside).
double PointAngle(const ChartRecord* record, int x, int y);
// Screen point of boundary i on the flat pie (its last boundary at (r, 0)).
ChartPointI BoundaryPoint(const ChartRecord* record, int i);
// The boundary whose 6 x 6 square holds (x, y), or -1.
int BoundaryAt(const ChartRecord* record, int x, int y);
// Slice height of the tilted pie.
int TiltedSliceHeight(int h, int pieMode, int slice, int count);
// Height above the base of the line above which the last pass of the tilted pie draws nothing:
// the staircase height of that slice, whatever the pie mode.
int TiltedClipHeight(int h, int slice, int count);
// Drawing order of the tilted pie's slices (n or n + 1 entries); *clipSlice the slice whose
// front part is drawn last (-1 when none).
int TiltedPieOrder(const double* angles, int n, int* order, int* clipSlice);

}  // namespace chartgeo

// ---- data preparation (the paint sequence calls these) ----------------------------------------

int PlotItemCount(ChartRecord* record, int which);
int Prepare3DData(ChartRecord* record);
int PrepareXScaledData(ChartRecord* record);
int PrepareFlatData(ChartRecord* record);
