// The layout: room for labels, titles and legend, the draw level and the plot geometry.
#include <climits>
#include <algorithm>
#include <cmath>

#include "chart/core/row_store.h"
#include "chart/geometry/chart_geometry.h"

namespace chartgeo {

namespace {
// Caps one measuring pass. The index range is inclusive, so a capped call still asks for 8193
// labels.
constexpr int kMaxMeasuredLabels = 8192;
// Every number the layout takes from the record (counts set by messages, font metrics, the
// client rectangle, measured widths) is held to these ranges before it takes part in a sum or
// a product, so that no intermediate leaves an int. Beyond them no plot has room anyway.
constexpr int kMaxPixels = 1 << 20;
// Low enough that twice a bounded count, as in the level 3 test of layoutFlat, is 2^25 at most and
// fits an int.
constexpr int kMaxCount = 1 << 24;

// Takes a long long so that callers can form a sum or product at full width and clamp it only
// afterwards.
int bounded(long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); }
int pixels(long long v) { return bounded(v, -kMaxPixels, kMaxPixels); }
// A negative font metric or measured width counts as 0, so it can't enlarge the plot when
// subtracted.
int metric(int v) { return bounded(v, 0, kMaxPixels); }
// Counts once the layout has raised those below 1.
int countOf(int v) { return bounded(v, 1, kMaxCount); }
}  // namespace

// Settings of 1 and below give no gap, 2 gives 0.2, and everything from 4 upwards stays at 0.6.
double GapRatio(int setting) {
  if (setting <= 1) return 0.0;
  return std::min((setting - 1) * 0.2, 0.6);
}

bool IsCellBoundaryType(int t) {
  return t == 20 || t == 21 || (t >= 28 && t <= 31) || t == 34 || t == 35 || (t >= 39 && t <= 41) || t == 43;
}

// Types 40 and 41 count only with more than two series. measureAll widens the legend by 38 pixels
// where this is true.
bool HasLineKeys(int t, int n) {
  return t == 29 || t == 30 || (t >= 34 && t <= 37) || ((t == 40 || t == 41) && n > 2);
}

// An empty range (last below first) returns atLeast unchanged, and labels of length 0 or less are
// skipped.
int WidestLabel(ChartHwnd window, const ChartTextMeasure& measure, ChartRecord* r, int kind, int first,
                int last, int atLeast) {
  int widest = atLeast;
  char text[kChartTextSize];
  // An axis with more labels than any window has pixel pairs ends at draw level 3 anyway;
  // measuring all of an owner's huge count would only stall the paint.
  if (last > first && static_cast<long long>(last) - first > kMaxMeasuredLabels) last = first + kMaxMeasuredLabels;
  for (int i = first; i <= last; ++i) {
    const int n = GetChartLabelText(window, r, kind, i, text);
    if (n > 0) widest = std::max(widest, metric(measure.TextWidth(text, n)));
  }
  return widest;
}

namespace {

bool titleShown(const ChartRecord* r) {
  return r->chartTitle && r->chartTitle[0] && !(r->description.flags & CHF_NOTITLE);
}
bool hasText(const char* s) { return s && s[0]; }
// Only ever raises the level, so a stricter level found earlier survives a later, milder test.
void raiseLevel(ChartRecord* r, int level) { r->drawLevel = std::max(r->drawLevel, level); }
// These types lay their rows along the height and their values along the width, which swaps the
// roles of width and height in layoutFlat and PlotFrame.
bool isHorizontalBar(int t) { return t >= 22 && t <= 24; }

struct Measures {
  int q;   // label height
  int m;   // legend width
  int t;   // value-label width
  int r;   // X-label band
};

// The last index of count items from first, without overflowing an int.
int LastIndex(int first, int count) {
  // A count of 0 gives first - 1, which makes WidestLabel's loop run zero times.
  const long long last = static_cast<long long>(first) + count - 1;
  return static_cast<int>(std::clamp<long long>(last, INT_MIN, INT_MAX));
}

// Collects the label sizes both layouts subtract from the client area. Legend and left-hand labels
// get at least an icon's width, even when there is no text.
Measures measureAll(ChartHwnd window, const ChartTextMeasure& measure, ChartRecord* r) {
  const ChartDescription& d = r->description;
  const int icon = metric(measure.IconWidth());
  Measures out{};
  out.q = metric(r->labelHeight);
  out.m = WidestLabel(window, measure, r, 2, 0, LastIndex(0, d.seriesCount), icon);
  if (HasLineKeys(d.chartType, d.seriesCount)) out.m += 38;
  const int visible = bounded(d.xAxis.count, 0, kMaxCount);
  // Horizontal bars carry the row labels on the left, so t is then the widest row label (kind 0)
  // and not a value label.
  if (isHorizontalBar(d.chartType)) {
    out.t = WidestLabel(window, measure, r, 0, r->firstVisibleRow, LastIndex(r->firstVisibleRow, visible), icon);
  } else {
    out.t = WidestLabel(window, measure, r, 1, 0, LastIndex(0, d.yAxis.count), icon);
  }
  out.r = out.q;
  // With 1 in bits 4 to 7 of the label mode, the band below the plot is as high as the widest row
  // label is long, but never lower than one label height.
  if (((d.xAxis.labelMode >> 4) & 0xF) == 1) {
    const int widest = WidestLabel(window, measure, r, 0, r->firstVisibleRow, LastIndex(r->firstVisibleRow, visible), 0);
    out.r = std::max(out.r, widest);
  }
  return out;
}

// The legend needs 1.25 label heights per series: 8 series at height 16 need 160 pixels, so a
// client 159 high fails. The product is formed in double so that a huge series count can't
// overflow.
bool legendRoomFails(const ChartRecord* r, const ChartRectI& c, int q) {
  return c.bottom - c.top < std::trunc(static_cast<double>(r->description.seriesCount) * 1.25 * q);
}

// The client rectangle with every edge held to the pixel range.
ChartRectI boundedRect(const ChartRectI& c) {
  return ChartRectI{pixels(c.left), pixels(c.top), pixels(c.right), pixels(c.bottom)};
}

// Compares against plottedPoints, so that field must be set before the call.
void setScrollFlag(ChartRecord* r) { r->scrollFlag = r->plottedPoints < StoredRowCount(r) ? 1 : 0; }

// Subtracts the room for labels and titles first, then gives up the legend (level 1), then all
// surroundings (level 2), and last the plot itself (level 3). The early returns leave the fields
// not yet reached at their previous values.
void layoutFlat(ChartHwnd window, const ChartTextMeasure& measure, ChartRecord* r, const ChartRectI& c) {
  ChartDescription& d = r->description;
  const int type = d.chartType;
  const Measures ms = measureAll(window, measure, r);
  const int q = ms.q;
  const int titleHeight = metric(r->titleHeight);
  const int iconWidth = metric(measure.IconWidth()), iconHeight = metric(measure.IconHeight());
  int width = std::max(c.right - c.left - ms.m - ms.t - 30, 0);
  int height = c.bottom - c.top - ms.r - 30;
  if (titleShown(r)) height -= 2 * titleHeight;
  height = std::max(height, 0);
  r->plotLeft = r->legendPlacement == 1 ? c.left + ms.t + ms.m + 7 : c.left + ms.t + 15;
  r->plotBottom = c.bottom - ms.r - 15;
  if (hasText(r->xAxisTitle)) {
    height = std::max(height - q * 3 / 2, 0);
    r->plotBottom -= q * 3 / 2;
  }
  if (hasText(r->yAxisTitle)) {
    width = std::max(width - q * 3 / 2, 0);
    r->plotLeft += q * 3 / 2;
  }
  if ((d.flags & CHF_FOURTHAXIS) && !isHorizontalBar(type)) {
    width -= WidestLabel(window, measure, r, 3, 0, LastIndex(0, r->axis4.count), iconWidth);
    if (hasText(r->axis4Title)) width -= q * 3 / 2;
    width = std::max(width, 0);
  }
  // The legend's width was already subtracted, so dropping the legend adds it back. For a left
  // legend plotLeft also moves back, from t + m + 7 to t + 14 right of the client edge.
  if (r->legendPlacement == 0 || legendRoomFails(r, c, q) || ms.m >= width || r->drawLevel > 0) {
    raiseLevel(r, 1);
    width += ms.m;
    if (r->legendPlacement == 1) r->plotLeft += 7 - ms.m;
  }
  // With less room than one icon, the label and title margins are dropped too and the plot takes
  // the whole client rectangle.
  if (height < iconHeight || width < iconWidth) {
    raiseLevel(r, 2);
    r->plotLeft = c.left;
    r->plotBottom = c.bottom;
    width = std::max(c.right - c.left, 0);
    height = std::max(c.bottom - c.top, 0);
  }
  // The default is written back into the description, so PlotFrame later works with the same
  // counts.
  if (d.yAxis.count < 1) d.yAxis.count = 5;
  if (d.xAxis.count < 1) d.xAxis.count = 5;
  const int count = countOf(d.xAxis.count);
  const int divisions = countOf(d.yAxis.count);
  if (width < 2 * count || height < 2 * divisions) {
    r->drawLevel = 3;
    return;
  }
  const double ystep = AxisNumber(r, d.yAxis.step);
  const double xstep = AxisNumber(r, d.xAxis.step);
  const double ratio = GapRatio(d.xAxis.gap);
  if (isHorizontalBar(type)) {
    // Each row takes its bar plus a gap of ratio times the bar. Height 300 with 5 rows and ratio
    // 0.2 gives 300 / 6 = 50 for the bar and 10 for the gap.
    r->pointWidth = static_cast<int>(height / (count * (1 + ratio)));
    r->pointGap = static_cast<int>(r->pointWidth * ratio);
    r->plottedPoints = count;
    // For horizontal bars this field holds a division's width, since values run to the right.
    r->divisionHeight = width / divisions;
    if (ystep == 0) return;  // the scale keeps its previous value
    r->valueScale = r->divisionHeight / ystep;
    setScrollFlag(r);
    return;
  }
  r->divisionHeight = height / divisions;
  if (ystep == 0) return;
  r->valueScale = r->divisionHeight / ystep;
  // Here n points span n - 1 cells: 5 points on a width of 400 are 100 apart. A single point must
  // leave before the division by count - 1.
  if (IsCellBoundaryType(type)) {
    if (count == 1) return;  // no cell between points
    r->pointWidth = width / (count - 1);
    r->pointGap = 0;
  } else if (type == CT_XY) {
    r->pointWidth = width / count;
    r->pointGap = 0;
  } else {
    r->pointWidth = static_cast<int>(width / (count * (1 + ratio)));
    r->pointGap = static_cast<int>(r->pointWidth * ratio);
  }
  r->plottedPoints = count;
  // The X scale rests on the plain share of the width per row, without regard to gaps or cell
  // boundaries.
  r->rowWidth = width / count;
  if (xstep == 0) return;
  r->xScale = r->rowWidth / xstep;
  setScrollFlag(r);
}

// Places the model's origin first, then sizes divisions and rows, and only then derives scales,
// series depth and eye position from them.
void layout3D(ChartHwnd window, const ChartTextMeasure& measure, ChartRecord* r, const ChartRectI& c) {
  ChartDescription& d = r->description;
  const int type = d.chartType;
  const Measures ms = measureAll(window, measure, r);
  const int q = ms.q;
  const int titleHeight = metric(r->titleHeight);
  const int n = bounded(d.seriesCount, 1, kMaxCount);
  int above = 0, below = 0;
  ValueExtentDivisions(r, &above, &below);
  // The 50 pixels are a margin of 25 on each side, which is why 25 is added to each origin below.
  const int Q = c.right - c.left - 50;
  const int R = c.bottom - c.top - 50;
  int width = Q - ms.t - ms.m;
  bool legend = true;
  if (ms.m >= width || legendRoomFails(r, c, q) || r->legendPlacement == 0 || r->drawLevel > 0) {
    raiseLevel(r, 1);
    legend = false;
  }
  const bool grid = (d.flags & CHF_VIEWGRID) != 0;
  const int direction = type == CT_PIE3D ? 0 : EffectiveDirection(r);
  const ChartPointI g = ViewGrid(r->projection, direction);
  const int t = ms.t;
  if (!legend) {
    // With the view grid the origin lies on a fifth of the free width: Q = 550, t = 50 and g.x = 2
    // give c.left + 50 + 200 + 25. Without it the origin is in the middle.
    r->plotLeft = grid ? c.left + t + (Q - t) / 5 * g.x + 25 : c.left + t + (Q - t) / 2 + 25;
    width = Q - t;
  } else if (LegendAtLeft(r)) {
    const int a = Q - t - ms.m;
    r->plotLeft = grid ? c.left + t + ms.m + a / 5 * g.x + 25 : c.left + t + ms.m + a / 2 + 25;
    width = a;
  } else {
    const int a = Q - t - ms.m;
    r->plotLeft = grid ? c.left + t + a / 5 * g.x + 25 : c.left + t + a / 2 + 25;
    width = a;
  }
  r->plotBottom = grid ? c.top + (R - ms.r) / 5 * g.y + 25 : c.top + (R - ms.r) / 2 + 25;
  int height = R - ms.r - q;
  if (titleShown(r)) {
    height -= titleHeight * 2 / 3;
    r->plotBottom += titleHeight * 2 / 3;
  }
  width = grid ? width * 2 / 3 : width / 2;
  if (r->projection == 2) r->plotBottom += height / 5;
  if (d.yAxis.count < 1) d.yAxis.count = 5;
  const int divisions = countOf(d.yAxis.count);
  const int extent = std::max(std::abs(above), std::abs(below));
  // Single-slot types need extent times series count in the full height. The others get half the
  // height, shared by both sides of zero when values lie on both: above 6, below -3, 5 divisions
  // and height 360 give 180 / 9 = 20. U is at least the division count, so it can't be 0.
  if (IsSingleSlotType(type)) {
    const long long u = static_cast<long long>(extent) * n;
    const long long U = u >= divisions ? u : divisions;
    r->divisionHeight = static_cast<int>(height / U);
  } else if (above < 1 || below > 0) {
    const int U = std::max(extent, divisions);
    r->divisionHeight = (height / 2) / U;
  } else {
    const long long U = static_cast<long long>(std::abs(below)) + std::max(above, divisions);
    r->divisionHeight = static_cast<int>((height / 2) / U);
  }
  if (d.xAxis.count < 1) d.xAxis.count = 5;
  const int count = countOf(d.xAxis.count);
  r->rowWidth = width / count;
  if (r->divisionHeight < 2 || r->rowWidth < 2) raiseLevel(r, 2);
  // Nothing sensible can be drawn on a plot without room.
  if (r->divisionHeight < 1 || r->rowWidth < 1 || width < 1 || height < 1) r->drawLevel = 3;
  if (r->drawLevel == 3) return;
  const double ystep = AxisNumber(r, d.yAxis.step);
  const double xstep = AxisNumber(r, d.xAxis.step);
  // Leaving here protects the two divisions below, and widths, depth, scroll flag and eye position
  // keep their previous values.
  if (ystep == 0 || xstep == 0) return;
  r->valueScale = r->divisionHeight / ystep;
  r->xScale = r->rowWidth / xstep;
  const double ratio = (type <= 4 || type == 8 || type == 9) ? 0.0 : GapRatio(d.xAxis.gap);
  // No gap follows the last point, hence the - ratio. Width 300, 5 points and ratio 0.2 give 300 /
  // 5.8, cut to 51, with gaps of 10: 295 pixels in all.
  r->pointWidth = static_cast<int>(width / (count * (1 + ratio) - ratio));
  r->pointGap = static_cast<int>(r->pointWidth * ratio);
  r->plottedPoints = count;
  const double D = height / 3;
  // The depth available to all series together. Outside projection 2 the limits are divided by cos
  // 45 degrees, so a height of 300 allows 141 instead of 100 if the width permits.
  const double T = r->projection == 2 ? std::min(D, width - height / 4.0)
                                      : std::min(D / 0.70710678118, width / 0.70710678118);
  const double sratio = GapRatio(d.zAxis.gap);
  // T turns negative in projection 2 when the width is below a quarter of the height, so the depth
  // is held at 0.
  r->seriesDepth = std::max(0, static_cast<int>(T / (n * (1 + sratio))));
  r->seriesGap = static_cast<int>(r->seriesDepth * sratio);
  const int stored = StoredRowCount(r);
  if (r->plottedPoints < stored) {
    r->scrollFlag = 1;
  } else {
    r->scrollFlag = 0;
    // When all stored rows fit, only those are plotted, but pointWidth stays sized for the full
    // count.
    if (!IsXScaledType(type)) r->plottedPoints = stored;
  }
  const long long U = std::max(static_cast<long long>(r->seriesDepth + r->seriesGap) * n,
                               static_cast<long long>(r->pointWidth + r->pointGap) * count);
  // The eye stands three times the larger ground extent away. The cap keeps the result within an
  // int.
  r->eyeX = r->eyeZ = static_cast<int>(std::min(3 * U, 1000000000LL));
  r->eyeY = r->eyeHeight == 1 ? (R - q) * 3 / 5 : (R - q) / 5;
}

}  // namespace

// Placement 3 lets the view direction pick the side, for types up to 9 only. layout3D asks here
// too, so the room it reserves matches the side reported.
bool LegendAtLeft(const ChartRecord* r) {
  if (r->legendPlacement == 1) return true;
  if (r->legendPlacement != 3 || r->description.chartType > 9) return false;
  const int dir = EffectiveDirection(r);
  return dir == 0 || dir == 1 || dir == 2 || dir == 7;
}

void LayoutChart(ChartHwnd window, const ChartTextMeasure& measure, ChartRecord* r, const ChartRectI& client) {
  // A level already within 0 to 3 is kept as the minimum, and any level above 0 drops the legend,
  // so a caller that wants a fresh decision must set it to 0 beforehand.
  if (r->drawLevel < 0 || r->drawLevel > 3) r->drawLevel = 0;
  const ChartRectI c = boundedRect(client);
  if (r->description.chartType <= 11) {
    layout3D(window, measure, r, c);
  } else {
    layoutFlat(window, measure, r, c);
  }
}

// Rebuilds the frame from whole cells and divisions, so it can be smaller than the room the layout
// had, by the pixels lost in rounding.
ChartRectI PlotFrame(const ChartRecord* r) {
  const ChartDescription& d = r->description;
  const int t = d.chartType;
  const int n = d.seriesCount;
  const long long cells = IsCellBoundaryType(t) ? d.xAxis.count - 1LL : d.xAxis.count;
  int w = r->pointWidth;
  // Trims the width to a multiple of the series count so that it divides into whole pixels: 50
  // with 3 series becomes 48.
  if ((t == 26 || t == 27 || t == 23 || t == 24) && n > 0) w -= w % n;
  if (t == 33 && n > 1) w -= w % (n - 1);
  ChartRectI f{r->plotLeft, 0, 0, r->plotBottom};
  const long long valueLength = static_cast<long long>(r->divisionHeight) * d.yAxis.count;
  if (t >= 22 && t <= 24) {
    f.right = bounded(r->plotLeft + valueLength, INT_MIN, INT_MAX);
    f.top = bounded(r->plotBottom - (static_cast<long long>(w) + r->pointGap) * cells, INT_MIN, INT_MAX);
  } else {
    const long long cell = (t == 26 || t == 27 || t == 33) ? static_cast<long long>(w) + r->pointGap
                                                           : static_cast<long long>(r->pointWidth) + r->pointGap;
    f.right = bounded(r->plotLeft + cell * cells, INT_MIN, INT_MAX);
    f.top = bounded(r->plotBottom - valueLength, INT_MIN, INT_MAX);
  }
  return f;
}

// Doubles the label spacing until it reaches the threshold or too few labels remain. Steps of 8
// pixels, 10 of them, with threshold 20 go 8, 16, 32, so every 4th is labelled. Four steps of 5
// pixels with threshold 30 stop at 20 with m = 2, leaving just the first and last.
LabelThinning ThinLabels(int steps, int stepPixels, int threshold) {
  if (steps <= 0 || stepPixels <= 0) return {0, false};
  long long N = stepPixels;
  int m = steps;
  while (N < threshold && m >= 3) {
    N *= 2;
    m = m / 2 + 1;
  }
  // An axis of one or two steps that was not thinned also has m <= 2, so the second test keeps it
  // from being reported as twoLabels.
  return {static_cast<int>(N / stepPixels), m <= 2 && N > stepPixels};
}

}  // namespace chartgeo
