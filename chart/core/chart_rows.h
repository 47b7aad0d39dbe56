// The row messages, the scroll-range upkeep, scrolling and the ring window, over a host that
// stands for the window (its scroll bar, repainting, the owner callback). Portable: the Win32
// window procedure supplies a host built on the window; native tests supply a recording one.
//
// The owner may send messages to the chart from inside its callback, even destroy it: every
// operation stops as soon as the record is marked freePending after a callback.
#pragma once

#include <cstdint>

#include "chart/chart_records.h"

class ChartRowHost {
 public:
  virtual ~ChartRowHost() = default;
  virtual int CallOwner(int code, std::intptr_t a, std::intptr_t b, std::intptr_t c) = 0;
  // The horizontal scroll bar: range 0..ScrollMax, position (32-bit).
  virtual int ScrollMax() = 0;
  virtual int ScrollPosition() = 0;
  virtual void SetScrollMax(int max) = 0;             // not redrawn
  virtual void SetScrollPosition(int position) = 0;   // redrawn
  virtual void PaintPending() = 0;  // do the paints already due
  virtual void Repaint() = 0;       // invalidate and update at once
  virtual void RepaintIfVisible(int row) = 0;  // repaint when the row is on screen
  virtual void FastScroll(int delta) = 0;      // move the flat picture by delta cells
};

// The six row messages (lParam = the ChartRow, 0 for CLEARROWS); ChartResult codes.
int ChartAddRow(ChartRecord* record, ChartRowHost& host, const ChartRow* row);
int ChartInsertRow(ChartRecord* record, ChartRowHost& host, int mode, const ChartRow* row);
int ChartDeleteRow(ChartRecord* record, ChartRowHost& host, int mode, const ChartRow* row);
int ChartClearRows(ChartRecord* record, ChartRowHost& host);
int ChartGetRow(ChartRecord* record, int mode, const ChartRow* row);
int ChartSetRow(ChartRecord* record, ChartRowHost& host, int mode, const ChartRow* row);

// Writes a row record over chart row `row` (the held row in ring mode); keeps the x-scaled
// scroll range; repaints nothing. 1 when written.
int ChartWriteRow(ChartRecord* record, ChartRowHost& host, int row, const void* stored);

// Scroll range after a change of the row count (and the position when it lies above the new
// maximum); in ring mode the held rows are then brought in line with the position.
void UpdateChartScrollRange(ChartRecord* record, ChartRowHost& host);

// Scroll codes: 0 line back, 1 line on, 2 page back, 3 page on, 4 to the thumb position,
// 6 last position, 7 first position; others do nothing.
enum ChartScrollCode { kScrollLineBack = 0, kScrollLineOn = 1, kScrollPageBack = 2,
                       kScrollPageOn = 3, kScrollTo = 4, kScrollLast = 6, kScrollFirst = 7 };
void ScrollChart(ChartRecord* record, ChartRowHost& host, int code, int thumb);

// Ring mode: makes the rows around first visible row `first` held, asking the owner for those
// missing (CCB_NEEDROW). 1 when every needed row is held, 0 when a fetch or store failed.
int FillRingWindow(ChartRecord* record, ChartRowHost& host, int first);
// Ring scroll from p to q: the new position (p when the rows could not be brought in).
int ScrollRing(ChartRecord* record, ChartRowHost& host, int p, int q);
