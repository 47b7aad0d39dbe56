// The drawing side of the chart control: layout, label texts, data preparation, drawers, axes,
// legend, title and the pies. The window procedure's paint sequence (PaintChart, chart_paint.cpp)
// calls these in this order:
//
//   1. PlotItemCount            sizes of the per-paint buffers (which 0 points, 1 face vertices,
//                               2 face order)
//   2. LayoutChart              plot geometry into the record
//   3. Prepare3DData / PrepareXScaledData / PrepareFlatData   by type
//   4. DrawFlatWalls, DrawFlatAxes                            flat types, drawLevel < 2
//   5. the drawer of the type, with the DC's state saved, the window origin shifted and (flat
//      types but 38) the clip set to GetPlotFrame
//   6. DrawAxes3D (3D types), DrawLegend, DrawTitle
//
// The mouse and cursor handling of the window procedure calls HitSliceBoundary, BeginSliceDrag,
// DragSliceBoundary and EndSliceDrag; the data cursor calls ProjectSegment3D.
//
// chart_draw_stub.cpp holds placeholder versions that keep the control working without the
// drawing (a minimal flat layout so scrolling and the data cursor have a geometry); the real ones
// replace them function by function (delete each stub as its implementation lands).
//
// What the control itself provides to the drawing code is in chart/chart_control.h (row reads,
// the owner callback, series styles, fonts).
#pragma once

#include <windows.h>

#include "chart/chart_records.h"

// ---- layout, texts, legend and title -------------------------------------------------------

// Writes the plot geometry, plottedPoints, the scroll flag and drawLevel. Called once per paint
// with the DC the chart is painted into; no chart font is selected.
void LayoutChart(HWND window, HDC dc, ChartRecord* record);

// Label text of kind 0 (X label of row index), 1 (value label of division index), 2 (series
// label), 3 (fourth-axis label) into text (room for kChartTextSize); returns its length.
int GetChartLabelText(HWND window, ChartRecord* record, int kind, int index, char* text);

// Value as text by the record's digits and decimals; text has room for kChartTextSize. Returns
// text.
char* FormatChartValue(double value, const ChartRecord* record, char* text);

// Legend and title; the caller selects the frame pen and the label font (legend) or the title
// font (title).
void DrawLegend(HWND window, HDC dc, ChartRecord* record);
void DrawTitle(HDC dc, ChartRecord* record, int left, int top, int right, int bottom);

// The flat plot frame rectangle (left = plotLeft, bottom = plotBottom).
void GetPlotFrame(const ChartRecord* record, RECT* frame);

// ---- data preparation ----------------------------------------------------------------------

// Buffer sizes of this paint: which 0 points (ChartPoint3), 1 face-vertex entries, 2 face-order
// entries. 0 sets drawLevel 3.
int PlotItemCount(ChartRecord* record, int which);

// Fill the per-paint buffers; 0 when a row could not be read.
int Prepare3DData(ChartRecord* record);
int PrepareXScaledData(ChartRecord* record);
int PrepareFlatData(ChartRecord* record);

// Screen points of two model points in the current 3D view.
void ProjectSegment3D(ChartRecord* record, const ChartPoint3 model[2], POINT screen[2]);

// ---- drawers -------------------------------------------------------------------------------

void DrawRibbons3D(HWND window, HDC dc, ChartRecord* record);
void DrawStackedRibbons3D(HWND window, HDC dc, ChartRecord* record);
void DrawBoxes3D(HWND window, HDC dc, ChartRecord* record);
void DrawStackedBoxes3D(HWND window, HDC dc, ChartRecord* record);
void DrawBands3D(HWND window, HDC dc, ChartRecord* record);
void DrawAxes3D(HWND window, HDC dc, ChartRecord* record);

// Flat types; the caller has selected the frame pen (walls) or the label font (axes).
void DrawFlatWalls(HDC dc, ChartRecord* record);
void DrawFlatAxes(HWND window, HDC dc, ChartRecord* record);
void DrawFlatPolygons(HWND window, HDC dc, ChartRecord* record);
void DrawFlatLines(HWND window, HDC dc, ChartRecord* record);
void DrawCombination(HWND window, HDC dc, ChartRecord* record);

// ---- pies ----------------------------------------------------------------------------------

void DrawFlatPie(HWND window, HDC dc, ChartRecord* record, const RECT* client);
void DrawTiltedPie(HWND window, HDC dc, ChartRecord* record, const RECT* client);

// 1 when a grabbable boundary of a type-38 chart in pie mode 2 is under (x, y) and the owner did
// not refuse it (CCB_SLICEGRAB); *index receives it (-1 otherwise).
int HitSliceBoundary(HWND window, ChartRecord* record, int x, int y, int* index);

// Button down: 1 when a boundary was grabbed (the window procedure then captures the mouse and
// does not place the data cursor). Mouse move and button up while captured: the drag and the
// drop (the window procedure releases the capture after EndSliceDrag).
int BeginSliceDrag(HWND window, ChartRecord* record, int x, int y);
void DragSliceBoundary(HWND window, ChartRecord* record, int x, int y);
void EndSliceDrag(HWND window, ChartRecord* record, int x, int y);
