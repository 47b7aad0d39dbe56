// Output of a chart besides its own paint: a bitmap on the clipboard, a picture in any device
// context, and the data printed as a table with an abort procedure that lets Escape cancel.
#include <cstdio>
#include <cstring>
#include <memory>

#include "chart/chart_draw.h"
#include "chart/chart_internal.h"
#include "chart/chart_print_job.h"

namespace {

// One print runs at a time (the print runs to its end inside the message).
bool g_printAborted = false;

// Covers keyboard, client-area mouse and non-client mouse messages, so a click on a title bar or
// scroll bar during a print is dropped by AbortProc too.
bool isUserInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

}  // namespace

// ---- clipboard -----------------------------------------------------------------------------

int CopyChartToClipboard(HWND window) {
  RECT rc;
  GetClientRect(window, &rc);
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  HDC windowDc = GetDC(window);
  HDC memory = windowDc ? CreateCompatibleDC(windowDc) : nullptr;
  // Made from the window's DC, not the memory DC: a new memory DC holds a monochrome bitmap, and a
  // bitmap compatible with it would have no colours.
  HBITMAP bitmap = windowDc ? CreateCompatibleBitmap(windowDc, rc.right, rc.bottom) : nullptr;
  if (windowDc) ReleaseDC(window, windowDc);
  // Stays the result unless the clipboard accepts the bitmap; each failure falls through to the
  // clean-up at the end.
  int result = CHART_ERR_MEMORY;
  if (memory && bitmap && brush) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    FillRect(memory, &rc, brush);
    {
      // The inner block lets go of the record before the clipboard is opened. Without a record the
      // bitmap shows just the window colour.
      ChartLock lock(window);
      if (lock) PaintChart(window, memory, lock.get());
    }
    // The bitmap must be out of the memory DC before it is handed to the clipboard or deleted.
    SelectObject(memory, old);
    if (OpenClipboard(window)) {
      if (EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap)) {
        // After a successful SetClipboardData the system owns the handle; clearing it keeps the
        // DeleteObject below away from it.
        bitmap = nullptr;  // the clipboard's now
        result = CHART_OK;
      }
      CloseClipboard();
    }
  }
  if (memory) DeleteDC(memory);
  if (bitmap) DeleteObject(bitmap);
  if (brush) DeleteObject(brush);
  return result;
}

// ---- drawing into a given context ----------------------------------------------------------

int DrawChartToDC(HWND window, HDC dc) {
  ChartLock lock(window);
  if (!lock || !dc) return CHART_ERR_ARGUMENT;
  // Brackets the mapping changes below, so the caller gets its DC back in the state it passed in.
  const int saved = SaveDC(dc);
  if (!saved) return CHART_ERR_ARGUMENT;
  ChartRecord* r = lock.get();
  RECT rc;
  GetClientRect(window, &rc);
  // Makes one logical unit one client pixel. GDI honours this extent in the isotropic and
  // anisotropic modes and ignores it in the others, so the caller's mapping mode and viewport
  // decide the size of the picture.
  SetWindowExtEx(dc, rc.right - rc.left, rc.bottom - rc.top, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  // MeasureChartFonts overwrites these six metrics in the shared record. They are put back after
  // the paint, or the next window paint would lay out with the target device's text sizes.
  const int kept[9] = {r->titleCharWidth, r->titleHeight, r->axisTitleCharWidth, r->axisTitleHeight,
                       r->averageCharWidth, r->labelHeight, 0, 0, 0};
  MeasureChartFonts(dc, r);  // the layout measures with the target's metrics
  PaintChart(window, dc, r);
  r->titleCharWidth = kept[0];
  r->titleHeight = kept[1];
  r->axisTitleCharWidth = kept[2];
  r->axisTitleHeight = kept[3];
  r->averageCharWidth = kept[4];
  r->labelHeight = kept[5];
  RestoreDC(dc, saved);
  return CHART_OK;
}

// ---- data printing -------------------------------------------------------------------------

CChartPrintJob::CChartPrintJob(HWND chart, HDC printer) : printer_(printer), chart_(chart) {}

CChartPrintJob::~CChartPrintJob() { CleanUp(); }

// row_ holds pointers into x_ and values_, so it is reset along with them. With columns_ empty,
// PrintPage refuses to run.
void CChartPrintJob::CleanUp() {
  columns_.clear();
  x_.clear();
  values_.clear();
  row_ = ChartRow{};
}

// Gathers what the pages need by messages to the chart and must return 1 before PrintPage is used.
// A page passed in is taken as it is, and the footer is then written below its bottom edge.
int CChartPrintJob::Layout(const RECT* page) {
  if (!IsWindow(chart_) || !printer_) return 0;
  if (SendMessageA(chart_, CWM_CHART_GETDESCRIPTION, 0, reinterpret_cast<LPARAM>(&description_)) != 0) return 0;
  if (SendMessageA(chart_, CWM_CHART_GETROWCOUNT, 0, reinterpret_cast<LPARAM>(&rowCount_)) != 0) return 0;
  if (rowCount_ < 1) return 0;
  const int n = description_.seriesCount;
  if (n < 1) return 0;
  columns_.assign(static_cast<std::size_t>(n) + 1, RECT{});
  TEXTMETRICA tm;
  if (!GetTextMetricsA(printer_, &tm)) return 0;
  if (page) {
    page_ = *page;
  } else {
    page_ = RECT{0, 0, GetDeviceCaps(printer_, HORZRES), GetDeviceCaps(printer_, VERTRES)};
    InflateRect(&page_, -tm.tmHeight, -tm.tmHeight);
    page_.bottom -= tm.tmHeight * 3 / 2;  // room for the footer
  }
  const int width = ChartValueWidth(description_.valueType);
  if (description_.valueType < CVT_INT || description_.valueType > CVT_DOUBLE) return 0;
  x_.assign(static_cast<std::size_t>(width), 0);
  values_.assign(static_cast<std::size_t>(width) * n, 0);
  // CWM_CHART_GETROW fills the row through these pointers, so neither vector may be resized after
  // this.
  row_.x = x_.data();
  row_.values = values_.data();
  row_.label = label_;
  SendMessageA(chart_, CWM_CHART_GETTITLE, 0, reinterpret_cast<LPARAM>(title_));
  SendMessageA(chart_, CWM_CHART_GETAXISTITLE, 0, reinterpret_cast<LPARAM>(xTitle_));
  SendMessageA(chart_, CWM_CHART_GETAXIS, 2, reinterpret_cast<LPARAM>(&series_));
  SendMessageA(chart_, CWM_CHART_GETDECIMALS, 0, reinterpret_cast<LPARAM>(&decimals_));
  SendMessageA(chart_, CWM_CHART_GETDIGITS, 0, reinterpret_cast<LPARAM>(&digits_));
  title_[kChartTextMax] = xTitle_[kChartTextMax] = 0;
  // Column 0 is for the row label and columns 1 to n for the series. With 3 series a 1002 pixel
  // page gives 250 each, and 2 pixels stay free at the right.
  const int columnWidth = (page_.right - page_.left) / (n + 1);
  for (int c = 0; c <= n; ++c) {
    columns_[c].left = page_.left + c * columnWidth;
    columns_[c].right = columns_[c].left + columnWidth;
  }
  rowHeight_ = (tm.tmHeight + tm.tmExternalLeading) * 10 / 9;
  if (rowHeight_ <= 0) return 0;
  // Two and a half row heights are set aside for the heading and slack. A page 1000 high with rows
  // of 40 holds 900 / 40 = 22 rows.
  rowsPerPage_ = ((page_.bottom - page_.top - rowHeight_ * 3 / 2) - rowHeight_) / rowHeight_;
  if (rowsPerPage_ <= 0) return 0;
  // Rounds up: 45 rows at 22 per page make 66 / 22 = 3 pages. The sum is taken in 64 bits so that
  // a large row count cannot overflow it.
  pageCount_ = static_cast<int>((static_cast<long long>(rowCount_) + rowsPerPage_ - 1) / rowsPerPage_);
  return 1;
}

// Draws the complete page at each call and keeps no position between calls, which lets the banding
// loop repeat it for one page. Returns 0 for a bad index or an unreadable row; in the latter case
// part of the page is already drawn.
int CChartPrintJob::PrintPage(int index) {
  const int n = description_.seriesCount;
  if (index < 0 || index >= pageCount_ || columns_.empty()) return 0;
  Rectangle(printer_, page_.left, page_.top, page_.right, page_.bottom);
  const UINT centred = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  const UINT right = DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  // The low four bits hold the label mode and the high ones a flag such as CLM_ROTATED, hence the
  // mask.
  const bool names = (series_.labelMode & 0x0F) == CLM_TEXTS && series_.names;
  RECT cell{columns_[0].left, page_.top, columns_[0].right, page_.top + rowHeight_};
  DrawTextA(printer_, xTitle_, -1, &cell, centred);
  for (int c = 0; c <= n; ++c) {
    if (c > 0 && names && series_.names[c - 1]) {
      char name[kChartTextSize] = {};
      std::strncpy(name, series_.names[c - 1], kChartTextMax);
      cell = RECT{columns_[c].left, page_.top, columns_[c].right, page_.top + rowHeight_};
      DrawTextA(printer_, name, -1, &cell, centred);
    }
    MoveToEx(printer_, columns_[c].right, page_.top, nullptr);
    LineTo(printer_, columns_[c].right, page_.bottom);
  }
  MoveToEx(printer_, page_.left, page_.top + rowHeight_, nullptr);
  LineTo(printer_, page_.right, page_.top + rowHeight_);

  // Value texts of value type 3 follow the chart's digits and decimals.
  auto format = std::make_unique<ChartRecord>();
  format->decimals = decimals_;
  format->digits = digits_;
  format->description.valueType = description_.valueType;

  bool complete = true;
  // Page index 2 with 22 rows per page starts at row 44; with 45 rows in all it ends at 45 and
  // prints one row.
  const long long first = static_cast<long long>(index) * rowsPerPage_;
  const long long last = std::min<long long>(first + rowsPerPage_, rowCount_);
  int y = page_.top + rowHeight_;
  for (long long i = first; i < last; ++i, y += rowHeight_) {
    // Cleared so that no label of the row before can carry over.
    std::memset(label_, 0, sizeof label_);
    row_.index = static_cast<std::int32_t>(i);
    // AbortProc dispatches messages during the print, so the chart may have been destroyed or lost
    // rows since Layout counted them.
    if (!IsWindow(chart_) ||
        (SendMessageA(chart_, CWM_CHART_GETROW, 0, reinterpret_cast<LPARAM>(&row_)) & 0xFFFF) != 0) {
      complete = false;
      break;
    }
    label_[kChartTextMax] = 0;
    cell = RECT{columns_[0].left, y, columns_[0].right, y + rowHeight_};
    if (label_[0]) DrawTextA(printer_, label_, -1, &cell, centred);
    for (int c = 1; c <= n; ++c) {
      char text[kChartTextSize];
      if (description_.valueType == CVT_DOUBLE) {
        double v;
        // The values lie packed as bytes, 8 per double and 4 per integer, so series 3 starts at
        // byte 16 or 8. memcpy reads them without relying on alignment.
        std::memcpy(&v, values_.data() + 8 * (c - 1), 8);
        FormatChartValue(v, format.get(), text);
      } else {
        std::int32_t v;
        std::memcpy(&v, values_.data() + 4 * (c - 1), 4);
        if (description_.valueType == CVT_LONG) {
          std::snprintf(text, sizeof text, "%ld", static_cast<long>(v));
        } else {
          std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
        }
      }
      text[kChartTextMax] = 0;
      cell = RECT{columns_[c].left, y, columns_[c].right - rowHeight_ / 4, y + rowHeight_};
      DrawTextA(printer_, text, -1, &cell, right);
    }
    MoveToEx(printer_, page_.left, y + rowHeight_, nullptr);
    LineTo(printer_, page_.right, y + rowHeight_);
  }
  if (!complete) return 0;
  char footer[kChartTextSize + 64];
  std::snprintf(footer, sizeof footer, "%s     Page %d of %d", title_, index + 1, pageCount_);
  // Written under the frame, in the strip that Layout cut off the bottom when it chose the page
  // itself.
  TextOutA(printer_, page_.left, page_.bottom + rowHeight_ / 2, footer, static_cast<int>(std::strlen(footer)));
  return 1;
}

// Returns 0 when the whole document went out and 1 for any failure or a cancel.
int PrintChartData(HWND window, HDC printer) {
  if (!printer) return 1;
  CChartPrintJob job(window, printer);
  if (!job.Layout(nullptr) || job.GetPageCount() < 1) return 1;
  // Left set by an earlier cancelled print, the flag would stop this one at its first check.
  g_printAborted = false;
  SetAbortProc(printer, AbortProc);
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = job.GetTitle();
  if (StartDocA(printer, &doc) <= 0) return 1;
  // Banding where the driver does it; otherwise the page is one band.
  int escape = NEXTBAND;
  const bool banding = Escape(printer, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr) > 0;
  bool ok = true;
  for (int page = 0; ok && page < job.GetPageCount(); ++page) {
    if (StartPage(printer) <= 0) {
      ok = false;
      break;
    }
    if (banding) {
      // The driver hands out one band after another and an empty rectangle ends the page. The full
      // page is drawn again for each band.
      for (;;) {
        RECT band;
        if (Escape(printer, NEXTBAND, 0, nullptr, &band) <= 0) {
          ok = false;
          break;
        }
        if (IsRectEmpty(&band)) break;
        // Called directly as well, so messages keep flowing and Escape is noticed even if GDI does
        // not call the procedure itself.
        if (!job.PrintPage(page) || !AbortProc(printer, 0)) {
          ok = false;
          break;
        }
      }
    } else {
      ok = job.PrintPage(page) && AbortProc(printer, 0);
    }
    if (EndPage(printer) <= 0) ok = false;
    // Escape may arrive while EndPage runs, after the checks above, so the flag is read again.
    if (g_printAborted) ok = false;
  }
  if (!ok || g_printAborted) {
    AbortDoc(printer);
    return 1;
  }
  return EndDoc(printer) > 0 ? 0 : 1;
}

// Keeps the thread's messages flowing while a print runs: sockets, timers, paints and posted
// messages are dispatched; of the user's keyboard and mouse input only Escape counts (it
// cancels), the rest is dropped; a quit request is put back for the main loop.
extern "C" BOOL CALLBACK AbortProc(HDC, int) {
  MSG msg;
  // Once the print is cancelled the queue is left alone and each further call reports the cancel
  // at once.
  while (!g_printAborted && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PM_REMOVE has taken the quit request off the queue. The loop must end after putting it
      // back, or it would fetch the same request for ever; the print itself goes on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Tested before the input filter, which would otherwise drop Escape with the other keys.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      g_printAborted = true;
      break;
    }
    if (isUserInput(msg.message)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return g_printAborted ? FALSE : TRUE;
}
