// The chart window class: registration, the window procedure, creation and destruction of the
// record, the standard messages (size, focus and caret, keys, mouse, timer), the type change,
// the rotation, the data cursor and the horizontal scrolling glue.
#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_draw.h"
#include "chart/chart_internal.h"
#include "chart/core/chart_record.h"
#include "chart/core/movable_memory.h"
#include "chart/core/row_store.h"

namespace {

// Number of RegisterChartClass calls not yet balanced by ReleaseChartClass; the class is
// registered only when this is 0.
int g_classUses = 0;

// The window word holds a 32-bit block handle, not a pointer, so a record must be locked before
// use.
ChartMemHandle recordHandle(HWND window) {
  return static_cast<ChartMemHandle>(GetWindowLongA(window, kChartRecordWord));
}

// The order matters: deleting the drawing objects reads the record, so the block must still be
// locked then. After this call r points to freed memory.
void releaseRecord(ChartMemHandle handle, ChartRecord* r) {
  DeleteChartObjects(r);
  chartmem::Unlock(handle);
  FreeChartRecordBlock(handle);
}

HWND parentOf(HWND window) {
  HWND parent = GetParent(window);
  return IsWindow(parent) ? parent : nullptr;
}

// The parameters pass through unchanged, so mouse positions stay relative to the chart's client
// area, not the parent's.
void forwardToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HWND parent = parentOf(window)) SendMessageA(parent, message, wParam, lParam);
}

bool dataCursorOn(const ChartRecord* r) { return (r->description.flags & CHF_DATACURSOR) != 0; }

// A filled chart or one whose plot box has the bevel bit (2) does not rotate, even when its type
// could.
bool rotationAllowed(const ChartRecord* r) {
  return IsRotatable3DType(r->description.chartType) && (r->description.flags & CHF_FILLED) == 0 &&
         (r->plotBoxStyle & 2) == 0;
}

// Cell width of the data cursor; 0 when there is none.
int cursorCellWidth(const ChartRecord* r) {
  const int t = r->description.chartType;
  const int n = r->description.seriesCount;
  int width = r->pointWidth;
  if (t == 7 || t == 26 || t == 27) {
    // Dividing first rounds the width down to a whole number of pixels per series: 50 pixels and 3
    // series give 48. With a gap of 10 the cell is then 58.
    width = n > 0 ? width / n * n : 0;
  } else if (t == 33) {
    // Type 33 shares the width among one series fewer, so a single series leaves no cell.
    if (n - 1 <= 0) return 0;
    width = width / (n - 1) * (n - 1);
  }
  const int cell = width + r->pointGap;
  return cell > 0 ? cell : 0;
}

// Screen point of the model point (x, 0, z) at the cursor's depth.
POINT cursorModelPoint(ChartRecord* r, int x) {
  const int t = r->description.chartType;
  const bool oneSlot = t == 3 || t == 4 || t == 6 || t == 7 || t == 9 || t == 11;
  const int d = oneSlot ? 1 : r->description.seriesCount;
  // ProjectSegment3D takes a segment, so the same point is passed twice and the first result used.
  ChartPoint3 model[2] = {{x, 0, (r->seriesDepth + r->seriesGap) * d}, {x, 0, (r->seriesDepth + r->seriesGap) * d}};
  POINT screen[2] = {};
  ProjectSegment3D(r, model, screen);
  return screen[0];
}

POINT cursorOrigin(ChartRecord* r) {
  if (IsFlatChartType(r->description.chartType)) return POINT{r->plotLeft, r->plotBottom};
  return cursorModelPoint(r, 0);
}

bool cursorVisible(const ChartRecord* r) {
  // The sum is taken in 64 bits because a first row near the integer limit plus the count would
  // overflow. With first row 10 and count 5, rows 10..14 are visible.
  return r->cursorRow >= r->firstVisibleRow &&
         static_cast<long long>(r->cursorRow) <=
             static_cast<long long>(r->firstVisibleRow) + r->description.xAxis.count - 1;
}

// Caret at visible cell k, shown; the owner is told with a copy of the row.
void placeCursor(HWND window, ChartRecord* r, int cell) {
  const int w = cursorCellWidth(r);
  const POINT origin = cursorOrigin(r);
  // The caret belongs to the focused window, so it moves only with focus; the owner is told of the
  // cursor row either way.
  if (GetFocus() == window) {
    // The caret is 3 pixels wide and one label high, so these offsets centre it on the cell's
    // position. With origin 40, cell 3 and width 58 its left edge is at 40 + 174 - 1 = 213.
    SetCaretPos(origin.x + cell * w - 1, origin.y - r->labelHeight / 2);
    ShowCaret(window);
    r->caretShown = 1;
  }
  // The owner sees a local copy, valid only during the callback, so row changes it makes there
  // cannot move the data under it.
  std::vector<unsigned char> copy(static_cast<std::size_t>(r->rowRecordSize));
  if (ReadChartRowRecord(r, r->cursorRow, copy.data())) {
    CallChartOwner(window, r, CCB_CURSORMOVED, r->cursorRow, reinterpret_cast<INT_PTR>(copy.data()), 0);
  }
}

// Left (-1), Right (+1) or no move (0).
void moveDataCursor(HWND window, ChartRecord* r, int direction) {
  if (cursorCellWidth(r) == 0) return;
  // The cursor stops at the first and last row; with direction 0 the row stays and is only placed
  // and reported again.
  if (direction < 0 && r->cursorRow > 0) --r->cursorRow;
  if (direction > 0 && r->cursorRow < r->rowCount - 1) ++r->cursorRow;
  if (r->cursorRow < 0 || r->cursorRow >= r->rowCount) return;  // no row to report
  // Scrolls by pages (2 left, 3 right) until the cursor row comes into view. The message re-enters
  // the window procedure, where a nested ChartLock keeps r allocated.
  while (!cursorVisible(r)) {
    const int before = r->firstVisibleRow;
    SendMessageA(window, WM_HSCROLL, r->cursorRow < r->firstVisibleRow ? 2 : 3, 0);
    // A scroll that did not move the first row would repeat forever, and a callback may have ended
    // the chart.
    if (ChartGone(r) || r->firstVisibleRow == before) break;
  }
  if (ChartGone(r) || !cursorVisible(r)) return;
  placeCursor(window, r, r->cursorRow - r->firstVisibleRow);
}

// Works out the horizontal range covered by the visible cells, then divides the click's distance
// from its start by the cell width. Clicks outside the range or behind the last row leave the
// cursor alone.
void placeCursorByClick(HWND window, ChartRecord* r, int x) {
  const int t = r->description.chartType;
  if (IsPieType(t)) return;
  const int w = cursorCellWidth(r);
  if (w == 0) return;
  const long long count = r->description.xAxis.count;
  long long start, end;
  if (IsFlatChartType(t)) {
    // For these types the first cell begins at the plot's left edge; for the other flat types it
    // is centred there, so the range starts half a cell earlier.
    const bool fromLeft = (t >= 25 && t <= 27) || t == 36 || t == 37;
    start = fromLeft ? r->plotLeft : r->plotLeft - w / 2;
    end = start + count * w;
  } else if (t == 5 || t == 6 || t == 7 || t == 11) {
    start = cursorModelPoint(r, 0).x;
    // The cap keeps the 64-bit product within int before it is projected.
    end = cursorModelPoint(r, static_cast<int>(std::min<long long>(count * w, 0x3FFFFFFF))).x;
  } else {
    // Here the points lie in the middle of their cells: the range runs from half a cell before the
    // first point to half a cell behind the last, which is count - 1 cells further on.
    start = cursorModelPoint(r, 0).x - w / 2;
    end = cursorModelPoint(r, static_cast<int>(std::min<long long>((count - 1) * w, 0x3FFFFFFF))).x + w / 2;
  }
  // The end is exclusive, so k stays below the visible count in the flat case.
  if (x < start || x >= end) return;
  // With start 40 and cell width 58, a click at 160 gives 120 / 58 = cell 2, that is row
  // firstVisibleRow + 2.
  const long long k = (x - start) / w;
  const long long row = r->firstVisibleRow + k;
  if (row < 0 || row >= r->rowCount) return;
  r->cursorRow = static_cast<int>(row);
  placeCursor(window, r, static_cast<int>(k));
}

// Thumb position of a WM_HSCROLL: the 32-bit tracking position of the scroll bar; a sender
// that passed its own 16-bit position (not the bar's) keeps it.
int thumbPosition(HWND window, WPARAM wParam) {
  const int sent = HIWORD(wParam);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_TRACKPOS;
  // Only the low 16 bits can be compared. A bar position of 70000 arrives as 4464, matches the low
  // half of nTrackPos and is returned as 70000.
  if (GetScrollInfo(window, SB_HORZ, &si) && (si.nTrackPos & 0xFFFF) == sent) return si.nTrackPos;
  return sent;
}

LRESULT rowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  int result = CHART_ERR_ARGUMENT;
  bool paintNow = true;
  {
    // The lock ends before the repaint below. If a callback destroyed the chart, its record is
    // then freed here unless an outer message still uses it.
    ChartLock lock(window);
    // Read before the row operation, so the choice of repaint follows the setting in force when
    // the message arrived.
    if (lock) paintNow = lock->redraw != 0;
    const auto* row = reinterpret_cast<const ChartRow*>(lParam);
    // Clearing is the one row message that needs no ChartRow argument.
    if (lock && (row || message == CWM_CHART_CLEARROWS)) {
      WindowRowHost host(window, lock.get());
      const int mode = wParam != 0 ? 1 : 0;
      switch (message) {
        case CWM_CHART_ADDROW: result = ChartAddRow(lock.get(), host, row); break;
        case CWM_CHART_INSERTROW: result = ChartInsertRow(lock.get(), host, mode, row); break;
        case CWM_CHART_DELETEROW: result = ChartDeleteRow(lock.get(), host, mode, row); break;
        case CWM_CHART_CLEARROWS: result = ChartClearRows(lock.get(), host); break;
        case CWM_CHART_GETROW: result = ChartGetRow(lock.get(), mode, row); break;
        case CWM_CHART_SETROW: result = ChartSetRow(lock.get(), host, mode, row); break;
        default: break;
      }
    }
  }
  // Relies on the numeric order of the message ids: those up to CWM_CHART_CLEARROWS repaint, even
  // when the operation was refused.
  if (message <= CWM_CHART_CLEARROWS) {
    // With painting off the window is only invalidated: a bulk load then costs one background
    // fill when the loop next paints, not one per row.
    if (paintNow) {
      RepaintChart(window);
    } else {
      InvalidateRect(window, nullptr, TRUE);
    }
  }
  return result;
}

}  // namespace

// ---- record lock --------------------------------------------------------------------------

ChartLock::ChartLock(HWND window) {
  // The early returns leave the lock without a record, so callers must test it before use.
  if (!IsWindow(window)) return;
  const ChartMemHandle handle = recordHandle(window);
  if (!handle) return;
  auto* r = static_cast<ChartRecord*>(chartmem::Lock(handle));
  if (!r) return;
  // A record stores the handle of its own block; a mismatch means the window word does not name a
  // chart record.
  if (r->self != handle) {
    chartmem::Unlock(handle);
    return;
  }
  // Owner callbacks can send further messages to the same window, so locks nest; the depth counts
  // them.
  ++r->busyDepth;
  handle_ = handle;
  record_ = r;
}

ChartLock::~ChartLock() {
  if (!record_) return;
  // The outermost lock frees a destroyed record. If a callback inside a paint destroys the chart,
  // the depth goes 1, 2, back to 1 with the record kept, and the free happens when the paint's
  // lock brings it to 0.
  if (--record_->busyDepth == 0 && record_->freePending) {
    releaseRecord(handle_, record_);
    return;
  }
  chartmem::Unlock(handle_);
}

// ---- class registration --------------------------------------------------------------------

int RegisterChartClass(HINSTANCE instance, int flag) {
  int result = 0;
  if (instance && flag == 0 && g_classUses == 0) {
    WNDCLASSA wc{};
    // A change of width or height invalidates the whole window, as the layout depends on both.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ChartWndProc;
    wc.cbClsExtra = kChartClassExtra;
    wc.cbWndExtra = kChartWindowExtra;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // Without a class brush the default procedure does not erase, so the background is left to the
    // chart's own painting.
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kChartClassName;
    if (!RegisterClassA(&wc)) result = 2;
  }
  ++g_classUses;
  return result;
}

void ReleaseChartClass() {
  if (g_classUses > 0) --g_classUses;
}

// ---- owner callback and window host --------------------------------------------------------

int CallChartOwner(HWND window, ChartRecord* r, int code, INT_PTR a, INT_PTR b, INT_PTR c) {
  // Without a callback a row request is answered with 1 and every other code with 0.
  if (!r->description.callback) return code == CCB_NEEDROW ? 1 : 0;
  // The owner may destroy or replace the chart in here. The caller's lock keeps r allocated, but
  // ChartGone must be checked before going on with it.
  return r->description.callback(window, code, a, b, c);
}

void RepaintChart(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  // Sends WM_PAINT at once instead of waiting for the message loop, so the painting has run when
  // this returns.
  UpdateWindow(window);
}

int WindowRowHost::CallOwner(int code, std::intptr_t a, std::intptr_t b, std::intptr_t c) {
  return CallChartOwner(window_, record_, code, a, b, c);
}

int WindowRowHost::ScrollMax() {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE;
  return GetScrollInfo(window_, SB_HORZ, &si) ? si.nMax : 0;
}

int WindowRowHost::ScrollPosition() {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  return GetScrollInfo(window_, SB_HORZ, &si) ? si.nPos : 0;
}

void WindowRowHost::SetScrollMax(int max) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE;
  si.nMin = 0;
  si.nMax = max;
  // The bar is not redrawn here; SetScrollPosition redraws it, so a caller changing both sets the
  // range first.
  SetScrollInfo(window_, SB_HORZ, &si, FALSE);
}

void WindowRowHost::SetScrollPosition(int position) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  si.nPos = position;
  SetScrollInfo(window_, SB_HORZ, &si, TRUE);
}

void WindowRowHost::PaintPending() { UpdateWindow(window_); }

void WindowRowHost::Repaint() { RepaintChart(window_); }

void WindowRowHost::RepaintIfVisible(int row) {
  // Both ends of the visible range are inclusive.
  if (row >= record_->firstVisibleRow && row <= record_->lastVisibleRow) RepaintChart(window_);
}

void WindowRowHost::FastScroll(int delta) { FastScrollFlat(window_, record_, delta); }

int WriteChartRowRecord(HWND window, ChartRecord* record, int row, const void* buffer) {
  WindowRowHost host(window, record);
  return ChartWriteRow(record, host, row, buffer);
}

// ---- creation and destruction --------------------------------------------------------------

int CreateChart(HWND window, const ChartDescription* description) {
  if (!IsWindow(window) || !description) return CHART_ERR_ARGUMENT;
  // Obtained before the old chart is touched, so a failure here leaves that chart in place.
  HDC dc = GetDC(window);
  if (!dc) return CHART_ERR_ARGUMENT;
  {
    // The inner scope ends the lock, and with it the old record, before the new block is made.
    // When called from inside another message of the old chart, the record lives on until that
    // message ends.
    ChartLock old(window);
    if (old) DestroyChart(window, old.get());
  }
  ChartMemHandle handle = 0;
  const int refused = CreateChartRecordBlock(*description, &handle);
  // The old chart is already gone at this point; a refused description leaves the window without
  // one.
  if (refused != CHART_OK) {
    ReleaseDC(window, dc);
    return refused;
  }
  auto* r = static_cast<ChartRecord*>(chartmem::Lock(handle));
  MeasureChartFonts(dc, r);
  ReleaseDC(window, dc);
  // Shared stock objects are the defaults, so several fields can hold the same handle;
  // DeleteChartObject skips them at the end.
  r->outlinePen = r->gridPen = r->framePen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  r->plotBoxBrush = r->backgroundBrush = r->legendBoxBrush = r->titleBoxBrush =
      static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  r->wallBrush = r->plotShadowBrush = r->legendShadowBrush = r->titleShadowBrush =
      static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  SetDefaultSeriesStyles(r, r->series, r->description.seriesCount);
  chartmem::Unlock(handle);
  // In the window word before the ring fetch: the owner may query the chart from its callback.
  SetWindowLongA(window, kChartRecordWord, static_cast<LONG>(handle));

  // From here on the owner can be called back, so the record is held through a counted lock
  // instead of the plain one above.
  ChartLock lock(window);
  if (!lock) return CHART_OK;
  WindowRowHost host(window, lock.get());
  if (!(r->description.flags & CHF_RING)) {
    host.SetScrollMax(0);
    host.SetScrollPosition(0);
    return CHART_OK;
  }
  const bool pie = IsPieType(r->description.chartType);
  const long long count = r->rowCount;
  // The largest first row. With 100 rows and 20 visible it is 80; a pie shows one row at a time,
  // so it can reach 99.
  const long long max = pie ? (count < 2 ? 0 : count - 1)
                            : std::max<long long>(count - r->description.xAxis.count, 0);
  // The owner's first row is clamped into the scroll range, so a negative or too large value is
  // accepted.
  const int first = static_cast<int>(std::clamp<long long>(description->firstVisibleRow, 0, max));
  r->firstVisibleRow = first;
  r->lastVisibleRow = static_cast<int>(
      std::min<long long>(first + (pie ? 5LL : r->description.xAxis.count - 1LL), 0x7FFFFFFF));
  host.SetScrollMax(static_cast<int>(max));
  host.SetScrollPosition(first);
  if (!ChartGone(r)) ScrollChart(r, host, kScrollTo, first);
  return CHART_OK;
}

// Call it under a ChartLock: this detaches the record and marks it, and the free is left to the
// lock's destructor.
void DestroyChart(HWND window, ChartRecord* r) {
  if (r->freePending) return;
  r->freePending = 1;  // a nested destroy or create does not destroy it again
  // The window word still names the record, so the owner can query the chart during this callback.
  CallChartOwner(window, r, CCB_DESTROY, 0, 0, 0);
  if (r->rotating && r->description.animationMode == 0) KillTimer(window, kChartRotationTimerId);
  r->rotating = 0;
  // The callback may have created a new chart in this window; its handle must then stay.
  if (recordHandle(window) == r->self) SetWindowLongA(window, kChartRecordWord, 0);
  // Pens, brushes, the rows and the block go when the last message using the record ends.
}

// ---- type change and rotation --------------------------------------------------------------

int SetChartType(HWND window, ChartRecord* r, int type) {
  const bool ring = (r->description.flags & CHF_RING) != 0;
  // Types with a scaled X axis are refused in ring mode.
  if (!IsValidChartType(type) || (ring && IsXScaledType(type))) {
    r->redraw = 1;
    return CHART_ERR_ARGUMENT;
  }
  WindowRowHost host(window, r);
  // Marks painting as not allowed while type, origin and visible range do not yet fit together;
  // set back to 1 at the end.
  r->redraw = 0;
  if (IsXScaledType(r->description.chartType)) {
    // With a scaled X axis, scrolling moves the axis origin. Taking the scroll position back
    // restores the unscrolled origin before the new type uses the axis.
    const int p = host.ScrollPosition();
    if (p != 0) MoveAxisOrigin(r, &r->description.xAxis, -static_cast<long long>(p));
  }
  r->drawLevel = 0;
  r->description.chartType = type;
  r->scrollFlag = 0;
  if (r->rotating) {
    // Step -1 sends RotateChartStep to its last branch, which kills the timer and resets the view
    // without a repaint.
    r->rotationStep = -1;
    RotateChartStep(window, r);
  }
  if (ValidateChartData(r)) {
    const long long x = r->description.xAxis.count;
    long long max;
    if (IsPieType(type)) {
      max = std::max<long long>(r->rowCount - 1, 0);
      r->firstVisibleRow = r->lastVisibleRow = 0;
    } else {
      // For scaled types the range counts axis steps: LastRowSteps 30 with 20 visible gives 11,
      // whereas 30 plain rows give 10.
      max = IsXScaledType(type) ? std::max<long long>(LastRowSteps(r) - x + 1, 0)
                                : std::max<long long>(r->rowCount - x, 0);
      r->firstVisibleRow = 0;
      r->lastVisibleRow = r->plottedPoints - 1;
    }
    // The new type starts at the beginning, so range and position match the visible rows set
    // above.
    host.SetScrollMax(static_cast<int>(std::min<long long>(max, 0x7FFFFFFF)));
    host.SetScrollPosition(0);
  }
  r->redraw = 1;
  return CHART_OK;
}

// A chart that may not rotate is left as it is and CHART_OK is returned.
int StartChartRotation(HWND window, ChartRecord* r) {
  if (!rotationAllowed(r)) return CHART_OK;
  // With another animation mode no timer runs; the steps then have to come from
  // CWM_CHART_ROTATESTEP.
  if (r->description.animationMode == 0 &&
      !SetTimer(window, kChartRotationTimerId, kChartRotationPeriodMs, nullptr)) {
    return CHART_ERR_TIMER;
  }
  r->rotating = 1;
  // View 0 is already on screen when the chart stands there, so the turn begins with 1 to make the
  // first step visible.
  r->rotationStep = r->viewDirection == 0 ? 1 : 0;
  return CHART_OK;
}

// rotationStep is the state: 0..7 shows that view and advances, 8 finishes the turn in view 0 with
// a last repaint, and -1 with a rotation still marked stops it silently. A turn starting at 1
// shows 1 to 7, then 0.
void RotateChartStep(HWND window, ChartRecord* r) {
  if (r->rotationStep >= 0 && r->rotationStep <= 7) {
    r->viewDirection = r->rotationStep;
    r->elevationIndex = 0;
    RepaintChart(window);
    // The repaint can call the owner; a chart that ended there is not advanced.
    if (!ChartGone(r)) ++r->rotationStep;
  } else if (r->rotationStep >= 8) {
    if (r->description.animationMode == 0) KillTimer(window, kChartRotationTimerId);
    r->rotating = 0;
    r->viewDirection = 0;
    r->elevationIndex = 0;
    RepaintChart(window);
    r->rotationStep = -1;
  } else if (r->rotating) {
    if (r->description.animationMode == 0) KillTimer(window, kChartRotationTimerId);
    r->rotating = 0;
    r->viewDirection = 0;
    r->elevationIndex = 0;
  }
}

// ---- scrolling glue -------------------------------------------------------------------------

void HandleChartHScroll(HWND window, ChartRecord* r, int code, int thumb) {
  // Must be taken before ScrollChart changes the visible range, to detect that the cursor row has
  // just left the view.
  const bool caretWasVisible = dataCursorOn(r) && GetFocus() == window &&
                               r->cursorRow >= r->firstVisibleRow && r->cursorRow <= r->lastVisibleRow;
  WindowRowHost host(window, r);
  ScrollChart(r, host, code, thumb);
  if (ChartGone(r)) return;
  if (caretWasVisible && (r->cursorRow < r->firstVisibleRow || r->cursorRow > r->lastVisibleRow)) {
    HideCaret(window);
    r->caretShown = 0;
  }
}

// Shifts the drawn pixels by d cells and invalidates only the exposed strip, the edges, the axis
// and the labels, so the paint has less to redraw than after RepaintChart. Positive d moves
// towards later rows.
void FastScrollFlat(HWND window, ChartRecord* r, int d) {
  const int t = r->description.chartType;
  const int n = r->description.seriesCount;
  RECT client;
  GetClientRect(window, &client);
  const bool noTitle = (r->description.flags & CHF_NOTITLE) || r->chartTitle[0] == 0;
  // Leaves the title out of the scrolled area: a title height of 20 puts the top at 30 + 11 = 41
  // pixels below the client's top, against 5 without a title.
  const int top = noTitle ? client.top + 5 : client.top + r->titleHeight * 3 / 2 + 11;
  int cell;
  if (t == 33) {
    cell = n > 1 ? (n - 1) * (r->pointWidth / (n - 1)) + r->pointGap : 0;
  } else {
    int width = r->pointWidth;
    // The shift must equal the drawn cell width, so the per-series rounding is repeated here: 50
    // pixels for 3 series count as 48.
    if ((t == 23 || t == 24 || t == 26 || t == 27) && n > 0) width = width / n * n;
    cell = width + r->pointGap;
  }
  const long long count = r->description.xAxis.count;
  const long long moved = static_cast<long long>(d < 0 ? -d : d) * cell;
  // Without a usable cell, or when the pixel products would get too large for the int coordinates
  // below, the whole chart is repainted.
  if (cell <= 0 || count <= 0 || moved > 0x3FFFFFFF || count * cell > 0x3FFFFFFF) {
    RepaintChart(window);
    return;
  }
  const int margin = 5;
  // In these types the rows run upwards from the plot's bottom, so the content moves vertically:
  // positive d shifts it down and exposes the strip at the top.
  if (t >= 22 && t <= 24) {
    const int stripTop = static_cast<int>(r->plotBottom - count * cell);
    const int right = r->plotLeft + r->divisionHeight * r->description.yAxis.count;
    RECT area{client.left, std::max<int>(stripTop, top), right + 1, r->plotBottom};
    ScrollWindowEx(window, 0, d * cell, &area, &area, nullptr, nullptr, SW_INVALIDATE);
    // The margin widens the strip so that drawing reaching over the cell's edge is renewed too.
    RECT fresh = d > 0 ? RECT{client.left, stripTop - margin, right + margin,
                              static_cast<int>(stripTop + moved + margin)}
                       : RECT{client.left, static_cast<int>(r->plotBottom - moved - margin),
                              right + margin, r->plotBottom + 2};
    InvalidateRect(window, &fresh, TRUE);
    RECT axis{client.left, r->plotBottom - 2, right + margin, r->plotBottom + 2};
    InvalidateRect(window, &axis, TRUE);
    RECT labels{client.left, client.top, r->plotLeft, client.bottom};
    InvalidateRect(window, &labels, TRUE);
  } else {
    // Types 34 and 35 span one cell fewer than their visible rows.
    const long long cells = (t == 34 || t == 35) ? count - 1 : count;
    const int shift = (t == 33 || t == 36 || t == 37) ? r->pointWidth / 2 : 0;
    const int left = r->plotLeft + shift;
    const int right = static_cast<int>(left + cells * cell);
    RECT area{left, top, right, r->plotBottom + 1};
    // Positive d moves the picture left: 2 cells of 58 pixels shift it by -116, and the strip to
    // redraw runs from right - 116 - 5 to right + 5.
    ScrollWindowEx(window, -d * cell, 0, &area, &area, nullptr, nullptr, SW_INVALIDATE);
    RECT fresh = d > 0 ? RECT{static_cast<int>(right - moved - margin), top, right + margin, r->plotBottom + 1}
                       : RECT{left - margin, top, static_cast<int>(left + moved + margin), r->plotBottom + 1};
    InvalidateRect(window, &fresh, TRUE);
    // Both ends are redrawn whatever the direction, since lines or markers there were cut by the
    // scroll area's edge.
    RECT ends[2] = {{left - margin, top, left + margin, r->plotBottom + 1},
                    {right - margin, top, right + margin, r->plotBottom + 1}};
    InvalidateRect(window, &ends[0], TRUE);
    InvalidateRect(window, &ends[1], TRUE);
    RECT axis{left - margin, r->plotBottom - margin, right + margin, r->plotBottom + margin};
    InvalidateRect(window, &axis, TRUE);
    RECT labels{client.left, r->plotBottom, client.right, client.bottom};
    InvalidateRect(window, &labels, TRUE);
  }
  // The invalid rectangles have been collected into one region, so one WM_PAINT covers them.
  UpdateWindow(window);
}

// ---- the window procedure -------------------------------------------------------------------

extern "C" LRESULT CALLBACK ChartWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Cases that break out of this switch reach the range check below and, for standard messages,
  // DefWindowProc.
  switch (message) {
    case WM_CREATE:
      // The window starts without a record; until CWM_CHART_CREATE succeeds, ChartLock yields
      // nothing.
      SetWindowLongA(window, kChartRecordWord, 0);
      return 0;
    case WM_DESTROY: {
      ChartLock lock(window);
      if (lock) DestroyChart(window, lock.get());
      return 0;
    }
    case WM_SIZE: {
      bool passed = false;
      {
        ChartLock lock(window);
        if (lock) {
          // A new size may have room for parts left out before, so the check starts again with
          // everything drawn.
          lock->drawLevel = 0;
          passed = ValidateChartData(lock.get()) != 0;
        }
      }
      // Without a chart, or when the data check fails, the message goes to the default procedure
      // and no repaint is forced.
      if (!passed) break;
      RepaintChart(window);
      return 0;
    }
    case WM_SETFOCUS: {
      ChartLock lock(window);
      if (lock && dataCursorOn(lock.get())) {
        CreateCaret(window, nullptr, 3, lock->labelHeight);
        // A new caret starts hidden; placing the cursor with direction 0 shows it if its row is in
        // view.
        lock->caretShown = 0;
        if (cursorVisible(lock.get())) moveDataCursor(window, lock.get(), 0);
      }
      return 0;
    }
    case WM_KILLFOCUS: {
      ChartLock lock(window);
      if (lock && dataCursorOn(lock.get())) {
        DestroyCaret();
        lock->caretShown = 0;
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint run even without a record; otherwise the region would stay invalid
      // and WM_PAINT would keep coming.
      HDC dc = BeginPaint(window, &ps);
      {
        ChartLock lock(window);
        if (lock && dc) PaintChart(window, dc, lock.get());
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SETCURSOR: {
      // Borders, scroll bar and child windows keep the default handling.
      if (reinterpret_cast<HWND>(wParam) != window || LOWORD(lParam) != HTCLIENT) break;
      ChartLock lock(window);
      if (!lock) break;
      POINT pt;
      // WM_SETCURSOR carries no position, so it is asked for and converted to client coordinates.
      GetCursorPos(&pt);
      ScreenToClient(window, &pt);
      HCURSOR cursor = nullptr;
      int boundary = -1;
      if (IsFlatChartType(lock->description.chartType) && pt.y >= lock->plotBottom) {
        cursor = reinterpret_cast<HCURSOR>(GetClassLongA(window, kChartLabelCursorWord));
      } else if (HitSliceBoundary(window, lock.get(), pt.x, pt.y, &boundary)) {
        cursor = reinterpret_cast<HCURSOR>(GetClassLongA(window, kChartSliceCursorWord));
      }
      // Words left 0 fall back to the class's arrow rather than hiding the cursor.
      if (!cursor) break;
      SetCursor(cursor);
      return TRUE;
    }
    case WM_KEYDOWN: {
      switch (wParam) {
        case VK_PRIOR: SendMessageA(window, WM_HSCROLL, 2, 0); return 0;
        case VK_NEXT: SendMessageA(window, WM_HSCROLL, 3, 0); return 0;
        case VK_END: SendMessageA(window, WM_HSCROLL, 6, 0); return 0;
        case VK_HOME: SendMessageA(window, WM_HSCROLL, 7, 0); return 0;
        case VK_LEFT:
        case VK_RIGHT: {
          ChartLock lock(window);
          if (lock && dataCursorOn(lock.get())) moveDataCursor(window, lock.get(), wParam == VK_LEFT ? -1 : 1);
          return 0;
        }
        case VK_INSERT:
          // A negative state means the key is down, so Insert copies only together with Ctrl.
          if (GetKeyState(VK_CONTROL) < 0) CopyChartToClipboard(window);
          return 0;
        default:
          forwardToParent(window, message, wParam, lParam);
          return 0;
      }
    }
    case WM_KEYUP:
    case WM_CHAR:
      forwardToParent(window, message, wParam, lParam);
      return 0;
    case WM_TIMER: {
      ChartLock lock(window);
      if (lock) RotateChartStep(window, lock.get());
      return 0;
    }
    case WM_HSCROLL: {
      ChartLock lock(window);
      if (lock) HandleChartHScroll(window, lock.get(), LOWORD(wParam), thumbPosition(window, wParam));
      return 0;
    }
    case WM_MOUSEMOVE: {
      // The capture is set when a slice drag begins, so it tells a drag from plain mouse movement.
      if (GetCapture() != window) break;
      ChartLock lock(window);
      // With the capture held the mouse may be left of or above the window; the signed casts keep
      // such positions negative.
      if (lock) DragSliceBoundary(window, lock.get(), static_cast<short>(LOWORD(lParam)),
                                  static_cast<short>(HIWORD(lParam)));
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // SetFocus runs WM_SETFOCUS at once, including the owner's cursor callback, so it comes
      // before the lock and the record is looked up afterwards.
      if (GetFocus() != window) SetFocus(window);
      {
        ChartLock lock(window);
        if (lock && !ChartGone(lock.get())) {
          const int x = static_cast<short>(LOWORD(lParam));
          const int y = static_cast<short>(HIWORD(lParam));
          // A slice boundary under the mouse takes precedence over placing the data cursor.
          if (BeginSliceDrag(window, lock.get(), x, y)) {
            SetCapture(window);
          } else if (dataCursorOn(lock.get()) && !ChartGone(lock.get())) {
            placeCursorByClick(window, lock.get(), x);
          }
        }
      }
      // Sent after the lock has ended, so the parent can destroy or replace the chart without this
      // message holding the old record.
      forwardToParent(window, message, wParam, lParam);
      return 0;
    }
    case WM_LBUTTONUP: {
      if (GetCapture() == window) {
        {
          ChartLock lock(window);
          if (lock) EndSliceDrag(window, lock.get(), static_cast<short>(LOWORD(lParam)),
                                 static_cast<short>(HIWORD(lParam)));
        }
        // The drag is finished first; the capture is released even if the chart has disappeared
        // meanwhile.
        ReleaseCapture();
      }
      forwardToParent(window, message, wParam, lParam);
      return 0;
    }
    case WM_COPY:
      return CopyChartToClipboard(window);
    case WM_SETREDRAW:
      return HandleChartProperty(window, message, wParam, lParam);
    default:
      break;
  }
  if (message < kChartFirstMessage || message > kChartLastMessage) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  switch (message) {
    case CWM_CHART_CREATE:
      return CreateChart(window, reinterpret_cast<const ChartDescription*>(lParam));
    case CWM_CHART_SETTYPE: {
      int result = CHART_ERR_ARGUMENT;
      {
        ChartLock lock(window);
        if (lock) result = SetChartType(window, lock.get(), static_cast<int>(lParam));
      }
      // Also done after a refused type, and outside the lock so that a destroyed record is already
      // released.
      RepaintChart(window);
      return result;
    }
    case CWM_CHART_STARTROTATION: {
      ChartLock lock(window);
      return lock ? StartChartRotation(window, lock.get()) : CHART_ERR_ARGUMENT;
    }
    case CWM_CHART_ROTATESTEP: {
      ChartLock lock(window);
      if (!lock) return CHART_ERR_ARGUMENT;
      // A step for a chart that may not rotate is ignored and still answered with CHART_OK.
      if (rotationAllowed(lock.get())) RotateChartStep(window, lock.get());
      return CHART_OK;
    }
    case CWM_CHART_ADDROW:
    case CWM_CHART_INSERTROW:
    case CWM_CHART_DELETEROW:
    case CWM_CHART_CLEARROWS:
    case CWM_CHART_GETROW:
    case CWM_CHART_SETROW:
      return rowMessage(window, message, wParam, lParam);
    case CWM_CHART_DRAW:
      return DrawChartToDC(window, reinterpret_cast<HDC>(wParam));
    case CWM_CHART_PRINT:
      return PrintChartData(window, reinterpret_cast<HDC>(wParam));
    default:
      return HandleChartProperty(window, message, wParam, lParam);
  }
}
