/*
 * Builds a chart's record as one memory block: the fixed ChartRecord first, then its arrays and
 * texts at computed offsets. CreateChartRecordBlock runs the steps in the order they depend on:
 * check the description, compute the layout, allocate, fill in defaults and pointers, then create
 * the row collection from the record size and ring capacity that the fill step worked out.
 * FreeChartRecordBlock releases the collection before the block that holds its handle.
 * ValidateChartData is used later, after row changes, to mark a chart whose data do not suit its
 * type.
 */
#include "chart/core/chart_record.h"

#include <cstring>

#include "chart/core/movable_memory.h"
#include "chart/core/record_collection.h"

namespace {

// The integer division drops the remainder: v = 13 with a = 8 gives 20 / 8 * 8 = 16, while 16
// stays 16. a must not be 0.
std::size_t alignUp(std::size_t v, std::size_t a) { return (v + a - 1) / a * a; }

// Clearing comes first so that the fields not set here are 0. The six bytes copied include the
// terminator.
void setArial(ChartLogFont* font, int height, int weight) {
  std::memset(font, 0, sizeof *font);
  font->lfHeight = height;
  font->lfWeight = weight;
  std::memcpy(font->lfFaceName, "Arial", 6);
}

}  // namespace

int CheckChartDescription(const ChartDescription& d) {
  if (d.seriesCount < 1) return CHART_ERR_ARGUMENT;
  if (d.valueType < CVT_INT || d.valueType > CVT_DOUBLE) return CHART_ERR_ARGUMENT;
  // The checks above come first, so the size is computed from a known value type and a positive
  // count.
  const std::int32_t size = RowRecordSize(d.valueType, d.seriesCount);
  if (size <= 0 || size > 65535) return CHART_ERR_ARGUMENT;
  if (d.xAxis.count < 1) return CHART_ERR_ARGUMENT;
  if (!IsValidChartType(d.chartType)) return CHART_ERR_ARGUMENT;
  if ((d.flags & CHF_RING) && IsXScaledType(d.chartType)) return CHART_ERR_ARGUMENT;
  return CHART_OK;
}

ChartBlockLayout ComputeChartBlockLayout(const ChartDescription& d) {
  // Zeroed, so both name offsets stay 0 when the chart keeps no names of its own.
  ChartBlockLayout l{};
  const std::size_t n = static_cast<std::size_t>(d.seriesCount);
  l.seriesSlots = (d.seriesCount > kChartMinSeriesStyles ? d.seriesCount : kChartMinSeriesStyles) + 1;
  std::size_t at = alignUp(sizeof(ChartRecord), 8);
  l.series = at;
  at += sizeof(ChartSeries) * static_cast<std::size_t>(l.seriesSlots);
  at = alignUp(at, 8);
  l.sliceAngles = at;
  at += sizeof(double) * n;
  l.exploded = at;
  at += sizeof(std::int32_t) * n;
  // An odd series count leaves the 4-byte array ending off an 8-byte boundary (n = 3 takes 12
  // bytes), hence the second rounding.
  at = alignUp(at, 8);
  l.texts = at;
  at += 4 * static_cast<std::size_t>(kChartTextSize);
  at = alignUp(at, 8);
  if (ChartHasOwnNames(d)) {
    l.namePointers = at;
    at += sizeof(char*) * n;
    l.nameBuffers = at;
    at += static_cast<std::size_t>(kChartTextSize) * n;
  }
  l.total = alignUp(at, 8);
  return l;
}

// Relies on the zero fill: rowCount is written only in ring mode, and the text buffers get no
// terminators here.
void InitChartRecord(ChartRecord* r, const ChartDescription& d, const ChartBlockLayout& l) {
  auto* base = reinterpret_cast<unsigned char*>(r);
  r->description = d;
  const int n = d.seriesCount;
  r->rowRecordSize = RowRecordSize(d.valueType, n);
  if (d.flags & CHF_RING) {
    // The ring size is in bytes and the capacity in whole records: 1000 bytes with 24-byte records
    // hold 41 rows. A ring smaller than one record gets capacity 0.
    std::uint32_t capacity = r->rowRecordSize > 0 ? d.ringSize / static_cast<std::uint32_t>(r->rowRecordSize) : 0;
    if (capacity > kChartMaxRingCapacity) capacity = kChartMaxRingCapacity;
    r->ringCapacity = capacity;
    r->rowCount = d.initialRowCount > 0 ? d.initialRowCount : 0;
  }
  r->plottedPoints = 0;
  r->cursorRow = -1;
  r->viewDirection = 0;
  r->elevationIndex = 0;
  r->rotationStep = -1;
  r->rotating = 0;
  r->gridStyle = 1;
  r->projection = 1;
  r->drawLevel = 0;
  r->firstVisibleRow = 0;
  // Both ends of the visible range are inclusive, so an X count of 10 shows rows 0 to 9.
  r->lastVisibleRow = d.xAxis.count - 1;
  r->decimals = 2;
  r->digits = 5;
  r->eyeHeight = 2;
  r->redraw = 1;
  r->legendPlacement = 3;
  r->plotBoxStyle = 1;
  r->legendBoxStyle = 1;
  r->titleBoxStyle = 0;
  r->lineWidth = 2;
  r->markerShape = 0;
  r->pieMode = 0;
  r->sliceLabelFlags = 0;
  r->labelDistance = 0.5;
  r->gapValueSet = 0;
  r->dragIndex = -1;
  r->gridPenStyle = 0;

  setArial(&r->titleFont, 16, 700);
  setArial(&r->axisTitleFont, 12, 400);
  setArial(&r->labelFont, 12, 400);

  r->backgroundColor = 0xFFFFFF;
  r->plotBoxColor = 0xFFFFFF;
  r->legendBoxColor = 0xFFFFFF;
  r->titleBoxColor = 0xFFFFFF;
  r->wallColor = 0xC0C0C0;
  r->plotShadowColor = 0xC0C0C0;
  r->legendShadowColor = 0xC0C0C0;
  r->titleShadowColor = 0xC0C0C0;

  r->series = reinterpret_cast<ChartSeries*>(base + l.series);
  r->sliceAngles = reinterpret_cast<double*>(base + l.sliceAngles);
  r->exploded = reinterpret_cast<std::int32_t*>(base + l.exploded);
  char* texts = reinterpret_cast<char*>(base + l.texts);
  r->xAxisTitle = texts;
  r->yAxisTitle = texts + kChartTextSize;
  r->chartTitle = texts + 2 * kChartTextSize;
  r->axis4Title = texts + 3 * kChartTextSize;

  if (ChartHasOwnNames(d)) {
    auto** pointers = reinterpret_cast<char**>(base + l.namePointers);
    char* buffers = reinterpret_cast<char*>(base + l.nameBuffers);
    for (int i = 0; i < n; ++i) {
      pointers[i] = buffers + static_cast<std::size_t>(i) * kChartTextSize;
      const char* name = d.zAxis.names ? d.zAxis.names[i] : nullptr;
      if (!name) continue;
      std::size_t len = 0;
      while (len < static_cast<std::size_t>(kChartTextMax) && name[len] != 0) ++len;
      // Names are cut at kChartTextMax characters and end at the zero already in the block. A
      // missing name leaves its buffer an empty string.
      std::memcpy(pointers[i], name, len);
    }
    r->zNames = pointers;
    // Until here the copied description still points at the caller's array.
    r->description.zAxis.names = pointers;
  }
}

// Sets drawLevel to 3 on failure but does not reset it on success; a caller that wants it cleared
// must do so first. Row and series needs add up: type 40 with four series and one row fails,
// because it needs two rows as well.
int ValidateChartData(ChartRecord* r) {
  const int t = r->description.chartType;
  const int n = r->description.seriesCount;
  const int rows = r->rowCount;
  bool ok = rows >= 1;
  switch (t) {
    case 1: case 2: case 3: case 4: case 8: case 9: case 20: case 21:
    case 28: case 29: case 30: case 31: case 32: case 33: case 34: case 35:
    case 40: case 41: case 43:
      ok = ok && rows >= 2;
      break;
    default:
      break;
  }
  if (t == 39) ok = ok && n >= 3;
  if (t == 40 || t == 41) ok = ok && n >= 4;
  if (t == 10 || (t >= 33 && t <= 38)) ok = ok && n >= 2;
  if (!ok) r->drawLevel = 3;
  return ok ? 1 : 0;
}

int CreateChartRecordBlock(const ChartDescription& d, ChartMemHandle* handle) {
  *handle = 0;
  if (const int refused = CheckChartDescription(d); refused != CHART_OK) return refused;
  const ChartBlockLayout layout = ComputeChartBlockLayout(d);
  const ChartMemHandle block = chartmem::Alloc(layout.total);
  auto* r = static_cast<ChartRecord*>(chartmem::Lock(block));
  if (!r) {
    chartmem::Free(block);
    return CHART_ERR_MEMORY;
  }
  InitChartRecord(r, d, layout);
  r->self = block;
  // In ring mode the collection's own limit equals the ring capacity, so the two cannot disagree.
  const std::uint32_t limit = (d.flags & CHF_RING) ? r->ringCapacity : kChartRowLimit;
  if (CreateCollection(kList, static_cast<std::uint32_t>(r->rowRecordSize), limit, kChartRowGrowth,
                       &r->rows) != 0) {
    chartmem::Unlock(block);
    chartmem::Free(block);
    return CHART_ERR_MEMORY;
  }
  chartmem::Unlock(block);
  *handle = block;
  return CHART_OK;
}

// The record must be locked while its collection is destroyed, since the collection's handle is
// read from it. If the lock fails, nothing is released.
void FreeChartRecordBlock(ChartMemHandle handle) {
  auto* r = static_cast<ChartRecord*>(chartmem::Lock(handle));
  if (!r) return;
  DestroyCollection(r->rows);
  r->rows = 0;
  chartmem::Unlock(handle);
  chartmem::Free(handle);
}
