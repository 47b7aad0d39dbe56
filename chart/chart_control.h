// The chart window class "RoduzEze-Chart-32" and what the control offers its drawing code.
//
// Use: RegisterChartClass(instance, 0) once at start-up; create a child window of kChartClassName;
// send it CWM_CHART_CREATE with a ChartDescription; feed rows with CWM_CHART_ADDROW; change
// settings with the other CWM_CHART_ messages (chart/chart_messages.h). Every private message
// returns a ChartResult in the low 16 bits. ReleaseChartClass() at exit.
//
// Window extra word 0 (offset 0) holds the ChartRecord's memory handle, word 1 (offset 4) is free
// for the owner. Class extra words 0 and 1 hold the cursors over a pie boundary and over the
// category-label strip (0: the arrow).
#pragma once

#include <windows.h>

#include "chart/chart_records.h"
#include "chart/core/row_store.h"

inline constexpr int kChartWindowExtra = 8;
inline constexpr int kChartClassExtra = 8;
inline constexpr int kChartRecordWord = 0;  // GetWindowLong offset of the record handle
inline constexpr int kChartOwnerWord = 4;   // free for the owner
inline constexpr int kChartSliceCursorWord = 0;  // GetClassLong offsets
inline constexpr int kChartLabelCursorWord = 4;

// 0, or 2 when the registration fails. The class is registered on the first call with an
// instance and flag 0; every call counts.
int RegisterChartClass(HINSTANCE instance, int flag);
void ReleaseChartClass();

extern "C" LRESULT CALLBACK ChartWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Abort procedure of the data printing: 1 to go on, 0 when the user pressed Escape.
extern "C" BOOL CALLBACK AbortProc(HDC printer, int error);

// ---- for the drawing code ------------------------------------------------------------------

// Calls the owner's callback; 0 without one (CCB_NEEDROW: 1, not supplied).
int CallChartOwner(HWND window, ChartRecord* record, int code, INT_PTR a, INT_PTR b, INT_PTR c);

// Overwrites chart row `row` with a row record (as CWM_CHART_SETROW by index, without the
// message and without repainting); keeps the scroll range of the x-scaled types up to date.
// 1 when written.
int WriteChartRowRecord(HWND window, ChartRecord* record, int row, const void* buffer);

// The view direction a paint uses: rotationStep while rotating, else viewDirection.
inline int EffectiveViewDirection(const ChartRecord* record) {
  return record->rotationStep != -1 ? record->rotationStep : record->viewDirection;
}

// Series styles: palette colours, fill style 0, brushes and pens for max(count, 12) series.
// 1 when at least one series got all its objects.
int SetDefaultSeriesStyles(ChartRecord* record, ChartSeries* series, int count);
// Remakes the three brushes by the fill style, and the line pen unless keepPen.
void MakeSeriesBrushes(ChartSeries* series, int keepPen);
// Deletes a pen, brush or font unless it is 0 or a stock object.
void DeleteChartObject(HGDIOBJ object);

// Makes a font from a chart LOGFONT (0 when it cannot be made); the caller deletes it.
HFONT MakeChartFont(const ChartLogFont& font);
