/*
 * Adds, inserts, deletes, reads and overwrites chart rows, and scrolls the visible range over
 * them. Without ring mode the collection holds all rows and ringOffset is 0. In ring mode it is a
 * contiguous cache: slot i holds row ringOffset + i, while rowCount counts the whole chart, and
 * FillRingWindow asks the owner for rows the cache lacks. Changes to the row count go through
 * ValidateChartData and then the scroll range, which refills the cache in ring mode. Owner
 * callbacks can leave freePending set, so scrolling and fetching test it after such calls and
 * stop.
 */
#include "chart/core/chart_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/core/chart_record.h"
#include "chart/core/record_collection.h"
#include "chart/core/row_store.h"

namespace {

bool ringMode(const ChartRecord* r) { return (r->description.flags & CHF_RING) != 0; }
bool gone(const ChartRecord* r) { return r->freePending != 0; }

std::vector<unsigned char> rowBuffer(const ChartRecord* r) {
  return std::vector<unsigned char>(static_cast<std::size_t>(r->rowRecordSize));
}

// Row arithmetic is done in 64 bits and brought back here; values outside the int range stick at
// its ends instead of wrapping.
int clampToInt(std::int64_t v) {
  if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (v < -0x7FFFFFFF - 1) return -0x7FFFFFFF - 1;
  return static_cast<int>(v);
}

// Index of the first stored row whose x equals x exactly, or -1.
int findRowByX(const ChartRecord* r, double x) {
  // The result is a slot in the collection. It equals the row number because callers refuse lookup
  // by x in ring mode. A failed read also gives -1, so callers cannot tell it from no match.
  auto buffer = rowBuffer(r);
  const int stored = StoredRowCount(r);
  for (int i = 0; i < stored; ++i) {
    if (GetElement(r->rows, buffer.data(), static_cast<std::uint32_t>(i)) != 0) return -1;
    if (RowRecordX(r, buffer.data()) == x) return i;
  }
  return -1;
}

bool ringFull(const ChartRecord* r) {
  return static_cast<std::uint32_t>(StoredRowCount(r)) >= r->ringCapacity;
}

// After an appended or inserted row.
void afterRowAdded(ChartRecord* r, ChartRowHost& host) {
  // drawLevel is cleared before the check because ValidateChartData only ever raises it. While the
  // data still fail the check, the scroll range is left as it was.
  r->drawLevel = 0;
  ++r->rowCount;
  if (ValidateChartData(r)) UpdateChartScrollRange(r, host);
}

// One row asked from the owner into `stored`; false when not supplied.
bool fetchRow(ChartRecord* r, ChartRowHost& host, int row, void* stored) {
  const int w = ChartValueWidth(r->description.valueType);
  // One buffer holds x, then the series values, then the label: 8-byte values and three series put
  // the label at byte 32. The record is built before the buffer goes out of scope.
  std::vector<unsigned char> parts(static_cast<std::size_t>(w) * (r->description.seriesCount + 1) +
                                   kChartTextSize);
  ChartRow buffer{};
  buffer.x = parts.data();
  buffer.values = parts.data() + w;
  buffer.label = reinterpret_cast<char*>(parts.data() + parts.size() - kChartTextSize);
  buffer.index = row;
  const int answer = host.CallOwner(CCB_NEEDROW, row, row, reinterpret_cast<std::intptr_t>(&buffer));
  // A nonzero answer is a refusal. The record may also have been marked for release during the
  // call, and then nothing more is built from it.
  if (answer != 0 || gone(r)) return false;
  parts.back() = 0;  // the owner's label ends inside the buffer
  BuildRowRecord(r, buffer, stored, (r->description.xAxis.labelMode & 0x0F) == CLM_TEXTS);
  return true;
}

// Dropping the tail leaves ringOffset alone, since the first held row stays the same.
bool removeLastHeld(ChartRecord* r) {
  const int stored = StoredRowCount(r);
  return stored > 0 && RemoveElement(r->rows, static_cast<std::uint32_t>(stored - 1)) == 0;
}

// The offset moves with the removal, so slot 0 still stands for row ringOffset.
bool removeFirstHeld(ChartRecord* r) {
  if (StoredRowCount(r) <= 0 || RemoveElement(r->rows, 0) != 0) return false;
  ++r->ringOffset;
  return true;
}

// Loads rows below the cache, from its front downwards, with a margin of one X count on both sides
// of a..f. Each row goes in at slot 0, which keeps the cache contiguous.
bool fillBackward(ChartRecord* r, ChartRowHost& host, std::int64_t a, std::int64_t f) {
  const std::int64_t x = r->description.xAxis.count;
  const std::int64_t h = r->ringOffset;
  const std::int64_t e = h + StoredRowCount(r) - 1;
  const std::int64_t a2 = std::max<std::int64_t>(a - x, 0);
  const std::int64_t f2 = std::min<std::int64_t>(f + x, r->rowCount - 1);
  std::int64_t from = h - 1;
  // A far jump drops the cache instead of bridging the gap. With X count 10, capacity 50, rows 100
  // to 149 held and a..f = 20..30, the wanted range is 10..40; reaching it from row 99 would span
  // 140 rows, so loading restarts at row 40 and runs down to 10.
  if (f2 < h && static_cast<std::int64_t>(r->ringCapacity) < e - a2 + 1) {
    if (ClearCollection(r->rows) != 0) return false;
    from = f2;
  }
  auto stored = rowBuffer(r);
  for (std::int64_t row = from; row >= a2; --row) {
    if (!fetchRow(r, host, static_cast<int>(row), stored.data())) return false;
    if (ringFull(r)) removeLastHeld(r);
    if (InsertElement(r->rows, stored.data(), 0) != 0) {
      // The insert can fail below the capacity too; one more row is given up at the far end and
      // the insert tried once more.
      if (!removeLastHeld(r) || InsertElement(r->rows, stored.data(), 0) != 0) return false;
    }
    // Updated after each stored row, so a refusal halfway leaves a shorter but consistent cache.
    r->ringOffset = static_cast<std::int32_t>(row);
  }
  return true;
}

// The mirror of fillBackward: rows are appended after the last held one and room is made at the
// front.
bool fillForward(ChartRecord* r, ChartRowHost& host, std::int64_t a, std::int64_t f) {
  const std::int64_t x = r->description.xAxis.count;
  const std::int64_t h = r->ringOffset;
  const std::int64_t c = StoredRowCount(r);
  const std::int64_t e = h + c - 1;
  const std::int64_t a2 = std::max<std::int64_t>(a - x, 0);
  const std::int64_t f2 = std::min<std::int64_t>(f + x, r->rowCount - 1);
  std::int64_t from = h + c;
  // With rows 0 to 49 held, capacity 50, X count 10 and a..f = 100..110, the wanted range is
  // 90..120. It starts beyond row 49 and 121 rows would not fit, so the cache restarts at row 90.
  // The offset must be set here, because appending does not change it.
  if (e < a2 && static_cast<std::int64_t>(r->ringCapacity) < f2 - h + 1) {
    if (ClearCollection(r->rows) != 0) return false;
    r->ringOffset = static_cast<std::int32_t>(a2);
    from = a2;
  }
  auto stored = rowBuffer(r);
  for (std::int64_t row = from; row <= f2; ++row) {
    if (!fetchRow(r, host, static_cast<int>(row), stored.data())) return false;
    if (ringFull(r)) removeFirstHeld(r);
    if (AppendElement(r->rows, stored.data(), nullptr) != 0) {
      // The retry gives up a held row only if it lies before a, so it does not take one from the
      // requested range.
      if (StoredRowCount(r) == 0 || r->ringOffset >= a || !removeFirstHeld(r) ||
          AppendElement(r->rows, stored.data(), nullptr) != 0) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int ChartAddRow(ChartRecord* r, ChartRowHost& host, const ChartRow* row) {
  if (!row) return CHART_ERR_ARGUMENT;
  const bool ring = ringMode(r);
  // The limit applies to the chart's whole row count, not to the number of rows held.
  if (ring && static_cast<std::uint32_t>(r->rowCount) >= r->ringCapacity) return CHART_ERR_RINGFULL;
  auto stored = rowBuffer(r);
  BuildRowRecord(r, *row, stored.data());
  // A ring row is stored only if the cache reaches the chart's end; otherwise its slot would stand
  // for another row. With rows 0 to 49 held out of 100, the new row is just counted and can be
  // fetched later.
  if (!ring || static_cast<std::int64_t>(r->ringOffset) + StoredRowCount(r) >= r->rowCount) {
    if (AppendElement(r->rows, stored.data(), nullptr) != 0) return CHART_ERR_MEMORY;
  }
  afterRowAdded(r, host);
  return CHART_OK;
}

int ChartInsertRow(ChartRecord* r, ChartRowHost& host, int mode, const ChartRow* row) {
  if (!row) return CHART_ERR_ARGUMENT;
  const bool ring = ringMode(r);
  if (ring && mode != 0) return CHART_ERR_ARGUMENT;
  if (ring && static_cast<std::uint32_t>(r->rowCount) >= r->ringCapacity) return CHART_ERR_RINGFULL;
  // An index equal to rowCount is allowed and inserts at the end.
  if (mode == 0 && (row->index < 0 || row->index > r->rowCount)) return CHART_ERR_ARGUMENT;
  auto stored = rowBuffer(r);
  BuildRowRecord(r, *row, stored.data());
  if (!ring) {
    int at = row->index;
    // Modes other than 0 place the row by x, before the first row with a greater x and so after
    // equal ones: 3 goes to slot 3 among 1, 3, 3, 5. This gives ascending order only if the stored
    // rows already have it.
    if (mode != 0) {
      const double x = ChartRowX(r, *row);
      auto other = rowBuffer(r);
      const int count = StoredRowCount(r);
      at = count;
      for (int i = 0; i < count; ++i) {
        if (GetElement(r->rows, other.data(), static_cast<std::uint32_t>(i)) != 0) return CHART_ERR_MEMORY;
        if (RowRecordX(r, other.data()) > x) {
          at = i;
          break;
        }
      }
    }
    if (InsertElement(r->rows, stored.data(), static_cast<std::uint32_t>(at)) != 0) return CHART_ERR_MEMORY;
  } else {
    const std::int64_t index = row->index;
    // With rows 20 to 49 held, an index below 20 just renumbers the cache, 20 to 50 goes into
    // slots 0 to 30, and anything above is only counted.
    if (index < r->ringOffset) {
      ++r->ringOffset;
    } else if (index <= static_cast<std::int64_t>(r->ringOffset) + StoredRowCount(r)) {
      if (InsertElement(r->rows, stored.data(), static_cast<std::uint32_t>(index - r->ringOffset)) != 0) {
        return CHART_ERR_MEMORY;
      }
    }
  }
  afterRowAdded(r, host);
  return CHART_OK;
}

int ChartDeleteRow(ChartRecord* r, ChartRowHost& host, int mode, const ChartRow* row) {
  if (!row) return CHART_ERR_ARGUMENT;
  const bool ring = ringMode(r);
  if (ring && mode != 0) return CHART_ERR_ARGUMENT;
  // Unlike insertion, the index must name an existing row, so rowCount itself is refused.
  if (mode == 0 && (row->index < 0 || row->index >= r->rowCount)) return CHART_ERR_ARGUMENT;
  int removed = row->index;
  if (!ring) {
    if (mode != 0) {
      removed = findRowByX(r, ChartRowX(r, *row));
      if (removed < 0) return CHART_ERR_MEMORY;
    }
    if (RemoveElement(r->rows, static_cast<std::uint32_t>(removed)) != 0) return CHART_ERR_MEMORY;
  } else {
    const std::int64_t index = row->index;
    // Removing a row before the cache shifts the held rows down by one number; a row behind the
    // cache changes only the count.
    if (index < r->ringOffset) {
      --r->ringOffset;
    } else if (index < static_cast<std::int64_t>(r->ringOffset) + StoredRowCount(r)) {
      if (RemoveElement(r->rows, static_cast<std::uint32_t>(index - r->ringOffset)) != 0) {
        return CHART_ERR_MEMORY;
      }
    }
  }
  // The remaining rows keep their number labels.
  if (removed == 0) MoveAxisOrigin(r, &r->description.xAxis, 1);
  // The count must drop before the check and the scroll range, which both read it. The range is
  // updated even if the check fails, so the scroll position cannot stay past the new end.
  --r->rowCount;
  ValidateChartData(r);
  UpdateChartScrollRange(r, host);
  return CHART_OK;
}

int ChartClearRows(ChartRecord* r, ChartRowHost& host) {
  if (ClearCollection(r->rows) != 0) return CHART_ERR_MEMORY;
  r->ringOffset = 0;
  r->firstVisibleRow = 0;
  r->lastVisibleRow = r->description.xAxis.count - 1;
  r->rowCount = 0;
  // With no rows this check fails for all chart types, so a cleared chart ends with drawLevel 3.
  ValidateChartData(r);
  host.SetScrollMax(0);
  host.SetScrollPosition(0);
  return CHART_OK;
}

int ChartGetRow(ChartRecord* r, int mode, const ChartRow* row) {
  if (!row) return CHART_ERR_ARGUMENT;
  const bool ring = ringMode(r);
  if (ring && mode != 0) return CHART_ERR_ARGUMENT;
  if (mode == 0 && (row->index < 0 || row->index >= r->rowCount)) return CHART_ERR_ARGUMENT;
  auto stored = rowBuffer(r);
  if (mode != 0) {
    const int at = findRowByX(r, ChartRowX(r, *row));
    if (at < 0 || GetElement(r->rows, stored.data(), static_cast<std::uint32_t>(at)) != 0) {
      return CHART_ERR_MEMORY;
    }
  } else if (!ReadChartRowRecord(r, row->index, stored.data())) {
    return CHART_ERR_MEMORY;
  }
  // row itself is const; the data can leave only through the pointers it carries.
  CopyRowRecordOut(r, stored.data(), *row);
  return CHART_OK;
}

// Returns 1 or 0, not an error code. A ring row outside the cache is not fetched and gives 0,
// which ChartSetRow reports as CHART_ERR_MEMORY.
int ChartWriteRow(ChartRecord* r, ChartRowHost& host, int row, const void* stored) {
  const std::int64_t held = static_cast<std::int64_t>(row) - r->ringOffset;
  if (held < 0 || held >= StoredRowCount(r)) return 0;
  if (PutElement(r->rows, stored, static_cast<std::uint32_t>(held)) != 0) return 0;
  // For x-scaled types the scroll range depends on the last row's x, so overwriting that row can
  // change it.
  if (!ringMode(r) && IsXScaledType(r->description.chartType) && held == StoredRowCount(r) - 1) {
    UpdateChartScrollRange(r, host);
  }
  return 1;
}

int ChartSetRow(ChartRecord* r, ChartRowHost& host, int mode, const ChartRow* row) {
  if (!row) return CHART_ERR_ARGUMENT;
  const bool ring = ringMode(r);
  if (ring && mode != 0) return CHART_ERR_ARGUMENT;
  if (mode == 0 && (row->index < 0 || row->index >= r->rowCount)) return CHART_ERR_ARGUMENT;
  auto stored = rowBuffer(r);
  BuildRowRecord(r, *row, stored.data());
  int target = row->index;
  if (mode != 0) {
    target = findRowByX(r, ChartRowX(r, *row));
    if (target < 0) return CHART_ERR_MEMORY;
  }
  if (!ChartWriteRow(r, host, target, stored.data())) return CHART_ERR_MEMORY;
  // An x-scaled chart is repainted whatever row changed; other types need it only if the row is in
  // view.
  if (IsXScaledType(r->description.chartType)) {
    host.Repaint();
  } else {
    host.RepaintIfVisible(target);
  }
  return CHART_OK;
}

// The maximum is the last scroll position that still fills the view: 25 rows with an X count of 10
// give 15. Pie types show one row at a time, so theirs is the last row's index.
void UpdateChartScrollRange(ChartRecord* r, ChartRowHost& host) {
  const int t = r->description.chartType;
  const std::int64_t x = r->description.xAxis.count;
  const int position = host.ScrollPosition();
  std::int64_t max;
  if (IsPieType(t)) {
    max = std::max<std::int64_t>(r->rowCount - 1, 0);
  } else if (IsXScaledType(t)) {
    // Scrolling an x-scaled chart moves the axis origin, so the steps are counted from the current
    // position and that position is added back: position 5, 14 steps and X count 10 give 5 + 5 =
    // 10.
    max = position + std::max<std::int64_t>(LastRowSteps(r) - x + 1, 0);
  } else {
    max = std::max<std::int64_t>(r->rowCount - x, 0);
  }
  const int newMax = clampToInt(max);
  host.SetScrollMax(newMax);
  // After rows were removed, the view is pulled back to the end: 25 rows with an X count of 10
  // show 15 to 24, and 6 rows show 0 to 5.
  if (position > newMax) {
    if (IsPieType(t)) {
      r->firstVisibleRow = r->lastVisibleRow = std::max(r->rowCount - 1, 0);
    } else {
      r->lastVisibleRow = r->rowCount - 1;
      r->firstVisibleRow = clampToInt(std::max<std::int64_t>(r->rowCount - x, 0));
    }
    host.SetScrollPosition(newMax);
  }
  // The position is read again because it may just have been lowered.
  if (ringMode(r)) FillRingWindow(r, host, host.ScrollPosition());
}

void ScrollChart(ChartRecord* r, ChartRowHost& host, int code, int thumb) {
  const std::int64_t p = host.ScrollPosition();
  const std::int64_t max = host.ScrollMax();
  const std::int64_t x = r->description.xAxis.count;
  std::int64_t q;
  switch (code) {
    case kScrollLineBack: q = p - 1; break;
    case kScrollLineOn: q = p + 1; break;
    case kScrollPageBack: q = p - x; break;
    case kScrollPageOn: q = p + x; break;
    case kScrollTo: q = thumb; break;
    case kScrollLast: q = max; break;
    case kScrollFirst: q = 0; break;
    default: return;
  }
  const bool ring = ringMode(r);
  // Ring mode goes on even without movement, so that a cache left incomplete can be filled again.
  if (!ring && q == p) return;
  q = std::clamp<std::int64_t>(q, 0, std::max<std::int64_t>(max, 0));
  // A nonzero answer from the owner vetoes the scroll before anything has changed.
  if (host.CallOwner(CCB_SCROLL, static_cast<std::intptr_t>(p), static_cast<std::intptr_t>(q), 0) != 0) return;
  if (gone(r)) return;
  // Pending painting is done while the visible range still matches the screen.
  host.PaintPending();
  if (gone(r)) return;
  const int t = r->description.chartType;
  if (IsXScaledType(t)) {
    MoveAxisOrigin(r, &r->description.xAxis, q - p);
    r->firstVisibleRow = clampToInt(r->firstVisibleRow + (q - p));
    r->lastVisibleRow = clampToInt(r->lastVisibleRow + (q - p));
    host.SetScrollPosition(static_cast<int>(q));
    host.Repaint();
    return;
  }
  if (ring) {
    q = ScrollRing(r, host, static_cast<int>(p), static_cast<int>(q));
    if (gone(r) || q == p) return;
  }
  // The last layout plotted every stored row: nothing to scroll. In ring mode the held rows are
  // only a cache (a refused fetch may have emptied it), so the chart's own row count decides.
  const bool scrollable = r->scrollFlag || (ring && r->rowCount > r->description.xAxis.count);
  if (!scrollable) return;
  const std::int64_t d = q - p;
  r->firstVisibleRow = clampToInt(r->firstVisibleRow + d);
  r->lastVisibleRow = clampToInt(r->lastVisibleRow + d);
  host.SetScrollPosition(static_cast<int>(q));
  // Shifting the picture is limited to flat types and to moves of at most one X count: with 10, a
  // move of 10 is shifted and one of 11 repainted.
  if (IsFlatChartType(t) && t != CT_XY && t != CT_PIE && (d < 0 ? -d : d) <= x) {
    host.FastScroll(static_cast<int>(d));
  } else {
    host.Repaint();
  }
}

// Returns the position actually reached, or p if the rows could not be had. If filling dropped
// rows from the front past q, the position becomes the first held row. The owner is called last,
// so the caller must test freePending again.
int ScrollRing(ChartRecord* r, ChartRowHost& host, int p, int q) {
  if (!FillRingWindow(r, host, q) || gone(r)) return p;
  const int moved = std::max(q, static_cast<int>(r->ringOffset));
  host.CallOwner(CCB_RINGSCROLL, p, moved, 0);
  return moved;
}

int FillRingWindow(ChartRecord* r, ChartRowHost& host, int first) {
  if (!ringMode(r) || IsXScaledType(r->description.chartType)) return 1;
  const std::int64_t a = first;
  // f is one row past the visible count, cut at the chart's end: a = 40, X count 10 and 45 rows
  // give 44. With no rows it is -1 and nothing is fetched.
  const std::int64_t f = std::min<std::int64_t>(a + r->description.xAxis.count, r->rowCount - 1);
  if (a < r->ringOffset) {
    if (!fillBackward(r, host, a, f)) return 0;
  }
  // Computed after the backward fill, which may have dropped rows from the tail.
  const std::int64_t e = static_cast<std::int64_t>(r->ringOffset) + StoredRowCount(r) - 1;
  if (f > e) {
    if (!fillForward(r, host, a, f)) return 0;
  }
  return 1;
}
