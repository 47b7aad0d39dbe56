// Placeholders for the drawing functions of chart_draw.h until the real ones land. The layout
// here is deliberately simple (a flat plot inset in the client area) but fills every field that
// the scrolling, the data cursor and the owner queries read, so the control works without the
// drawing. Delete each function here as its real implementation lands.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/chart_control.h"
#include "chart/chart_draw.h"

// Insets the plot by 60 pixels each way and shares it out by integer division: a 460 by 360 client
// with 5 rows and 5 divisions gives rowWidth 80 and divisionHeight 60. When the client rectangle
// cannot be read the record is left as it was.
void LayoutChart(HWND window, HDC /*dc*/, ChartRecord* r) {
  RECT rc;
  if (!GetClientRect(window, &rc)) return;
  if (r->drawLevel < 0 || r->drawLevel > 3) r->drawLevel = 0;
  if (r->description.xAxis.count < 1) r->description.xAxis.count = 5;
  if (r->description.yAxis.count < 1) r->description.yAxis.count = 5;
  const int count = r->description.xAxis.count;
  const int divisions = r->description.yAxis.count;
  const int width = rc.right - rc.left - 60 > 0 ? rc.right - rc.left - 60 : 0;
  const int height = rc.bottom - rc.top - 60 > 0 ? rc.bottom - rc.top - 60 : 0;
  // Needs two pixels per row and per division, so both divisions below yield at least 2. With 5
  // rows a width of 9 fails and 10 passes. On failure the geometry of the last successful layout
  // stays in the record.
  if (width < 2 * count || height < 2 * divisions) {
    r->drawLevel = 3;
    return;
  }
  r->plotLeft = rc.left + 40;
  r->plotBottom = rc.bottom - 20 - r->labelHeight;
  r->rowWidth = width / count;
  r->pointWidth = r->rowWidth;
  r->pointGap = 0;
  r->divisionHeight = height / divisions;
  r->seriesDepth = 0;
  r->seriesGap = 0;
  const bool real = r->description.valueType == CVT_DOUBLE;
  const double ystep = real ? r->description.yAxis.step.d : r->description.yAxis.step.i;
  const double xstep = real ? r->description.xAxis.step.d : r->description.xAxis.step.i;
  // Pixels per unit of value: a division of 60 pixels with step 20 gives 3. A zero step keeps the
  // earlier scale instead of dividing by zero.
  if (ystep != 0) r->valueScale = r->divisionHeight / ystep;
  if (xstep != 0) r->xScale = r->rowWidth / xstep;
  // Types 9 and 32 keep the plottedPoints they already have. The scroll flag compares against this
  // field, so it has to be set first: 5 plotted of 12 stored rows gives 1.
  if (!IsXScaledType(r->description.chartType)) r->plottedPoints = count;
  r->scrollFlag = r->plottedPoints < StoredRowCount(r) ? 1 : 0;
}

int GetChartLabelText(HWND, ChartRecord*, int, int, char* text) {
  if (text) text[0] = 0;
  return 0;
}

// Below 1e20 in magnitude the value is written in fixed notation, so 3.14159 with 2 decimals
// becomes "3.14". Larger values, infinities and NaN (whose comparison is false) take the
// significant-digits form. snprintf cuts the text to the buffer and terminates it.
char* FormatChartValue(double value, const ChartRecord* r, char* text) {
  const int decimals = r->decimals < 0 ? 0 : (r->decimals > kChartMaxDecimals ? kChartMaxDecimals : r->decimals);
  if (std::fabs(value) < 1e20) {
    std::snprintf(text, kChartTextSize, "%.*f", decimals, value);
  } else {
    std::snprintf(text, kChartTextSize, "%.*g", r->digits < 1 ? 1 : r->digits, value);
  }
  return text;
}

void DrawLegend(HWND, HDC, ChartRecord*) {}
void DrawTitle(HDC, ChartRecord*, int, int, int, int) {}

// Built from whole row and division sizes, so the pixels lost to integer division in LayoutChart
// lie outside the frame.
void GetPlotFrame(const ChartRecord* r, RECT* frame) {
  frame->left = r->plotLeft;
  frame->bottom = r->plotBottom;
  frame->right = r->plotLeft + (r->pointWidth + r->pointGap) * r->description.xAxis.count;
  frame->top = r->plotBottom - r->divisionHeight * r->description.yAxis.count;
}

// A negative plottedPoints counts as 0, and the added 5 leaves room even without points. 3 series
// of 4 points make 17, hence 136, 408 and 102 entries.
int PlotItemCount(ChartRecord* r, int which) {
  const int n = r->description.seriesCount * (r->plottedPoints > 0 ? r->plottedPoints : 0) + 5;
  switch (which) {
    case 0: return n * 8;
    case 1: return n * 24;
    default: return n * 6;
  }
}

int Prepare3DData(ChartRecord*) { return 1; }
int PrepareXScaledData(ChartRecord*) { return 1; }
int PrepareFlatData(ChartRecord*) { return 1; }

// Oblique view: half the depth moves a point right and up, and y is subtracted because screen y
// grows downwards. Model point (10, 20, 8) lands 14 right of plotLeft and 24 above plotBottom.
void ProjectSegment3D(ChartRecord* r, const ChartPoint3 model[2], POINT screen[2]) {
  for (int i = 0; i < 2; ++i) {
    screen[i].x = r->plotLeft + model[i].x + model[i].z / 2;
    screen[i].y = r->plotBottom - model[i].y - model[i].z / 2;
  }
}

void DrawRibbons3D(HWND, HDC, ChartRecord*) {}
void DrawStackedRibbons3D(HWND, HDC, ChartRecord*) {}
void DrawBoxes3D(HWND, HDC, ChartRecord*) {}
void DrawStackedBoxes3D(HWND, HDC, ChartRecord*) {}
void DrawBands3D(HWND, HDC, ChartRecord*) {}
void DrawAxes3D(HWND, HDC, ChartRecord*) {}

void DrawFlatWalls(HDC, ChartRecord*) {}
void DrawFlatAxes(HWND, HDC, ChartRecord*) {}
void DrawFlatPolygons(HWND, HDC, ChartRecord*) {}
void DrawFlatLines(HWND, HDC, ChartRecord*) {}
void DrawCombination(HWND, HDC, ChartRecord*) {}

void DrawFlatPie(HWND, HDC, ChartRecord*, const RECT*) {}
void DrawTiltedPie(HWND, HDC, ChartRecord*, const RECT*) {}

int HitSliceBoundary(HWND, ChartRecord*, int, int, int* index) {
  if (index) *index = -1;
  return 0;
}
int BeginSliceDrag(HWND, ChartRecord*, int, int) { return 0; }
void DragSliceBoundary(HWND, ChartRecord*, int, int) {}
void EndSliceDrag(HWND, ChartRecord*, int, int) {}
