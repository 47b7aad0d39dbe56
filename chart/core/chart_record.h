// Portable parts of a chart's life: the check of a description, the layout of the record's
// block, the defaults of a new record, and the data check. The Win32 side (chart_create.cpp)
// adds the window, the scroll bar, fonts, pens and brushes.
#pragma once

#include <cstddef>

#include "chart/chart_records.h"

// Where the variable parts live behind the fixed fields of the record's block.
struct ChartBlockLayout {
  int seriesSlots;  // max(n, 12) + 1 ChartSeries
  std::size_t series;
  std::size_t exploded;
  std::size_t sliceAngles;
  std::size_t texts;      // four text buffers: X title, Y title, chart title, fourth-axis title
  std::size_t namePointers;  // Z label mode 3 only
  std::size_t nameBuffers;
  std::size_t total;
};

// CHART_OK, or CHART_ERR_ARGUMENT for a description that cannot make a chart: a series count
// below 1, a row record over 65535 bytes, an X count below 1, an unknown chart type or value
// type, ring mode with an x-scaled type.
int CheckChartDescription(const ChartDescription& description);

// Block layout for a checked description.
ChartBlockLayout ComputeChartBlockLayout(const ChartDescription& description);

// Fills a zero-filled block: the description copy, the buffers behind the fields, the Z names
// copy, and every default setting of a new chart (no GDI objects, no fonts made, row store not
// created). The ring capacity follows from the ring size.
void InitChartRecord(ChartRecord* record, const ChartDescription& description,
                     const ChartBlockLayout& layout);

// Check, block, defaults and the row store of a new chart: CHART_OK with *handle the record's
// block, CHART_ERR_ARGUMENT for a refused description, CHART_ERR_MEMORY when a block or the row
// store cannot be had. A refused or failed create leaves nothing allocated.
int CreateChartRecordBlock(const ChartDescription& description, ChartMemHandle* handle);
// Destroys the row store and frees the block (GDI objects are the caller's).
void FreeChartRecordBlock(ChartMemHandle handle);

// Row count, series count and chart type fit the type's needs. A failing chart gets drawLevel 3.
// 1 when it passes.
int ValidateChartData(ChartRecord* record);

// Whether the Z axis names are the record's own copy.
inline bool ChartHasOwnNames(const ChartDescription& d) { return d.zAxis.labelMode == CLM_TEXTS; }
