// Shared between the chart control's Win32 files; not for owners.
#pragma once

#include <windows.h>

#include "chart/chart_control.h"
#include "chart/core/chart_rows.h"

// The record of a window, locked for one message. Nested messages (sent by the owner from
// inside a callback) lock it again; a chart destroyed meanwhile is freed when the outermost
// message lets go of it.
class ChartLock {
 public:
  explicit ChartLock(HWND window);
  ~ChartLock();
  ChartLock(const ChartLock&) = delete;
  ChartLock& operator=(const ChartLock&) = delete;
  ChartRecord* get() const { return record_; }
  ChartRecord* operator->() const { return record_; }
  explicit operator bool() const { return record_ != nullptr; }

 private:
  ChartMemHandle handle_ = 0;
  ChartRecord* record_ = nullptr;
};

// The chart was destroyed while this message ran.
inline bool ChartGone(const ChartRecord* record) { return record->freePending != 0; }

// ChartRowHost over the window: its scroll bar, repainting, the owner callback.
class WindowRowHost : public ChartRowHost {
 public:
  WindowRowHost(HWND window, ChartRecord* record) : window_(window), record_(record) {}
  int CallOwner(int code, std::intptr_t a, std::intptr_t b, std::intptr_t c) override;
  int ScrollMax() override;
  int ScrollPosition() override;
  void SetScrollMax(int max) override;
  void SetScrollPosition(int position) override;
  void PaintPending() override;
  void Repaint() override;
  void RepaintIfVisible(int row) override;
  void FastScroll(int delta) override;

 private:
  HWND window_;
  ChartRecord* record_;
};

// Invalidate and update at once (the rule of every setting).
void RepaintChart(HWND window);

// chart_window.cpp
int CreateChart(HWND window, const ChartDescription* description);
void DestroyChart(HWND window, ChartRecord* record);
int SetChartType(HWND window, ChartRecord* record, int type);
int StartChartRotation(HWND window, ChartRecord* record);
void RotateChartStep(HWND window, ChartRecord* record);
void HandleChartHScroll(HWND window, ChartRecord* record, int code, int thumb);
void FastScrollFlat(HWND window, ChartRecord* record, int delta);

// chart_paint.cpp
void PaintChart(HWND window, HDC dc, ChartRecord* record);

// chart_styles.cpp
// Measures the three chart fonts on dc into the record (a font that cannot be made keeps the
// metrics of the DC's own font).
void MeasureChartFonts(HDC dc, ChartRecord* record);
// Measures one LOGFONT on dc: false when the font cannot be made.
bool MeasureChartFont(HDC dc, const ChartLogFont& font, int* averageWidth, int* height);
// Deletes every pen and brush of the record.
void DeleteChartObjects(ChartRecord* record);
HPEN MakeChartPen(int style, int width, COLORREF color);
HBRUSH MakeChartBrush(COLORREF color);
bool IsStockChartObject(HGDIOBJ object);

// chart_properties.cpp
LRESULT HandleChartProperty(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// chart_output.cpp
int CopyChartToClipboard(HWND window);
int DrawChartToDC(HWND window, HDC dc);
int PrintChartData(HWND window, HDC printer);
