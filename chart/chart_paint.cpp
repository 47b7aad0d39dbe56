// The paint sequence: background, per-paint buffers, layout, data preparation, walls and axes,
// the drawer of the type, legend and title.
#include <cmath>
#include <vector>

#include "chart/chart_draw.h"
#include "chart/chart_internal.h"
#include "chart/core/movable_memory.h"
#include "chart/core/row_store.h"

namespace {

// Largest per-paint buffer entries accepted (a larger request counts as out of memory).
constexpr long long kMaxBufferEntries = 1 << 24;

// Levels run from 0 (everything) up to 3 (stop). With CHF_FULLDETAIL a lowered level 1 or 2 goes
// back to 0, while 3 stays 3. A pie at 3 or above goes to 1 instead, with or without the flag, so
// the stop tests in PaintChart do not end its paint.
void applyLevelRules(ChartRecord* r) {
  if ((r->description.flags & CHF_FULLDETAIL) && r->drawLevel < 3) {
    r->drawLevel = 0;
  } else if (IsPieType(r->description.chartType) && r->drawLevel >= 3) {
    r->drawLevel = 1;
  }
}

// plottedPoints of the x-scaled types: the rows from the last one at or left of the X origin to
// the first one at or beyond the end of the visible X range.
int xScaledPlottedPoints(const ChartRecord* r) {
  const int stored = StoredRowCount(r);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(r->rowRecordSize));
  const double origin = AxisNumber(r, r->description.xAxis.origin);
  const double end = origin + r->description.xAxis.count * AxisNumber(r, r->description.xAxis.step);
  // -1 means no row at or left of the origin has been met. With X values 0 to 5, origin 1.5, step
  // 1 and count 2, the end is 3.5: j ends at 1, stop at 4, and the result 4 covers rows 1 to 4,
  // both neighbours included.
  int j = -1;
  int stop = stored;
  for (int i = 0; i < stored; ++i) {
    // A row that cannot be read ends the usable rows, as if the store stopped there.
    if (!ReadChartRowRecord(r, i + r->ringOffset, buffer.data())) {
      stop = i;
      break;
    }
    const double x = RowRecordX(r, buffer.data());
    if (x <= origin) {
      // Overwritten by each later match, so the last such row wins. The scan relies on X values
      // that do not decrease, since it stops at the first row past the end.
      j = i;
    } else if (j >= 0 && x >= end) {
      stop = i;
      break;
    }
  }
  return stop - j + 1;
}

// Owns one locked block for a single paint; the destructor releases it on every return path. Call
// make once per object, because a second call would lose the first handle.
struct PaintBuffer {
  ChartMemHandle handle = 0;
  void* address = nullptr;
  bool make(long long entries, std::size_t entrySize) {
    // Checked before the multiplication: at 4 bytes an entry the limit of 16,777,216 entries means
    // 64 MiB. A count of zero fails too, and the paint then ends with just the background drawn.
    if (entries <= 0 || entries > kMaxBufferEntries) return false;
    handle = chartmem::Alloc(static_cast<std::size_t>(entries) * entrySize);
    address = chartmem::Lock(handle);
    return address != nullptr;
  }
  ~PaintBuffer() {
    if (handle) {
      chartmem::Unlock(handle);
      chartmem::Free(handle);
    }
  }
};

void runDrawer(HWND w, HDC dc, ChartRecord* r, const RECT& client) {
  const int t = r->description.chartType;
  // Truncated toward zero: an origin of 5 at scale 2.5 gives 12, and -5 gives -12. The 3D and pie
  // drawers return without using it.
  const int shift = static_cast<int>(std::trunc(AxisNumber(r, r->description.yAxis.origin) * r->valueScale));
  switch (t) {
    case 1: case 2: DrawRibbons3D(w, dc, r); return;
    case 3: case 4: case 9: DrawStackedRibbons3D(w, dc, r); return;
    case 5: DrawBoxes3D(w, dc, r); return;
    case 6: case 7: case 11: DrawStackedBoxes3D(w, dc, r); return;
    case 8: DrawBands3D(w, dc, r); return;
    case CT_PIE3D: DrawTiltedPie(w, dc, r, &client); return;
    case CT_PIE: DrawFlatPie(w, dc, r, &client); return;
    default: break;
  }
  if (t >= 22 && t <= 24) {
    // These types have their values running across, so the window origin moves in x; the other
    // flat types move it in y.
    SetWindowOrgEx(dc, shift, 0, nullptr);
    DrawFlatPolygons(w, dc, r);
  } else if ((t >= 28 && t <= 31) || (t >= 39 && t <= 41) || t == 43) {
    SetWindowOrgEx(dc, 0, -shift, nullptr);
    DrawFlatLines(w, dc, r);
  } else if (t >= 33 && t <= 37) {
    SetWindowOrgEx(dc, 0, -shift, nullptr);
    DrawCombination(w, dc, r);
  } else {
    SetWindowOrgEx(dc, 0, -shift, nullptr);
    DrawFlatPolygons(w, dc, r);
  }
  SetWindowOrgEx(dc, 0, 0, nullptr);
}

}  // namespace

void PaintChart(HWND window, HDC dc, ChartRecord* r) {
  RECT client;
  GetClientRect(window, &client);
  applyLevelRules(r);

  if (r->ownerBackground) {
    CallChartOwner(window, r, CCB_PAINTBACKGROUND, reinterpret_cast<INT_PTR>(dc),
                   MAKELONG(client.left, client.top),
                   MAKELONG(client.right - client.left, client.bottom - client.top));
  } else if (r->backgroundBrush) {
    FillRect(dc, &client, r->backgroundBrush);
  }
  // Tested after the background, which is therefore painted even with redraw off. The owner
  // callback may have destroyed the chart, so ChartGone comes first.
  if (ChartGone(r) || r->drawLevel == 3 || !r->redraw) return;

  const int t = r->description.chartType;
  r->plottedPoints = IsXScaledType(t) ? xScaledPlottedPoints(r) : r->description.xAxis.count;

  PaintBuffer points, vertices, order;
  if (t != CT_PIE) {
    const int count = PlotItemCount(r, 0);
    if (r->drawLevel == 3) return;
    if (!points.make(count, sizeof(ChartPoint3))) return;
    r->pointBufferHandle = points.handle;
    r->pointBuffer = static_cast<ChartPoint3*>(points.address);
  }
  if (IsRotatable3DType(t)) {
    if (!vertices.make(PlotItemCount(r, 1), 4) || !order.make(PlotItemCount(r, 2), 4)) {
      // The points block is freed on return, so the record must not keep its address. The other
      // two fields are not set yet.
      r->pointBufferHandle = 0;
      r->pointBuffer = nullptr;
      return;
    }
    r->faceVerticesHandle = vertices.handle;
    r->faceVertices = static_cast<std::int32_t*>(vertices.address);
    r->faceOrderHandle = order.handle;
    r->faceOrder = static_cast<std::int32_t*>(order.address);
  }

  LayoutChart(window, dc, r);
  // Applied again so that a level changed during layout follows the same rules.
  applyLevelRules(r);

  // Both fonts are deleted at the end of the function; a return added in between would leak them.
  HFONT titleFont = MakeChartFont(r->titleFont);
  HFONT labelFont = MakeChartFont(r->labelFont);
  if (r->drawLevel < 3 && !ChartGone(r)) {
    if ((t >= 1 && t <= 8) || t == 11) {
      Prepare3DData(r);
    } else if (IsXScaledType(t)) {
      PrepareXScaledData(r);
    } else if (t != CT_PIE) {
      PrepareFlatData(r);
    }
  }
  if (r->drawLevel < 3 && !ChartGone(r)) {
    const bool flat = IsFlatChartType(t);
    // Flat walls and axes go under the data, 3D axes over it. Level 1 drops the legend, level 2
    // also walls and axes; the title does not depend on these two levels.
    if (flat && r->drawLevel < 2) {
      HGDIOBJ oldPen = r->framePen ? SelectObject(dc, r->framePen) : nullptr;
      DrawFlatWalls(dc, r);
      if (oldPen) SelectObject(dc, oldPen);
      if (t != CT_PIE) {
        HGDIOBJ oldFont = labelFont ? SelectObject(dc, labelFont) : nullptr;
        DrawFlatAxes(window, dc, r);
        if (oldFont) SelectObject(dc, oldFont);
      }
    }
    const int saved = SaveDC(dc);
    if (flat && t != CT_PIE) {
      RECT frame;
      GetPlotFrame(r, &frame);
      // The right and bottom edges are exclusive: a frame from 10 to 110 clips to pixels 11 to
      // 109, so the data cannot cover the frame lines. RestoreDC lifts the clip before legend and
      // title.
      IntersectClipRect(dc, frame.left + 1, frame.top + 1, frame.right, frame.bottom);
    }
    // The caret is hidden over the drawer only while it shows (focused, on a visible row): a
    // hide and show of a caret that does not show would change nothing, at two server calls.
    const bool caret = (r->description.flags & CHF_DATACURSOR) != 0 && r->caretShown;
    if (caret) HideCaret(window);
    runDrawer(window, dc, r, client);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    if (caret) ShowCaret(window);
    if (saved) RestoreDC(dc, saved);

    if (r->drawLevel < 2 && !ChartGone(r)) {
      HGDIOBJ oldPen = r->framePen ? SelectObject(dc, r->framePen) : nullptr;
      HGDIOBJ oldFont = labelFont ? SelectObject(dc, labelFont) : nullptr;
      if (IsRotatable3DType(t)) DrawAxes3D(window, dc, r);
      const bool singleByPoint = r->description.seriesCount == 1 && r->colorByPoint;
      if (r->drawLevel == 0 && t != 39 && !singleByPoint) DrawLegend(window, dc, r);
      if (oldFont) SelectObject(dc, oldFont);
      if (oldPen) SelectObject(dc, oldPen);
    }
    if (!(r->description.flags & CHF_NOTITLE) && !ChartGone(r)) {
      HGDIOBJ oldFont = titleFont ? SelectObject(dc, titleFont) : nullptr;
      DrawTitle(dc, r, client.left, client.top, client.right, client.bottom);
      if (oldFont) SelectObject(dc, oldFont);
    }
  }
  if (titleFont) DeleteObject(titleFont);
  if (labelFont) DeleteObject(labelFont);
  // Cleared before the PaintBuffer destructors free the memory these fields point to.
  r->pointBufferHandle = r->faceVerticesHandle = r->faceOrderHandle = 0;
  r->pointBuffer = nullptr;
  r->faceVertices = nullptr;
  r->faceOrder = nullptr;
}
