// The chart's rows as stored: row records in the record's RecordCollection, and in ring mode a
// window of held rows starting at the ring offset. Portable.
#pragma once

#include <cstdint>

#include "chart/chart_records.h"

// Number of rows held in the row store.
int StoredRowCount(const ChartRecord* record);

// Reads chart row `row` (a row index of the chart; in ring mode it must be held) into `buffer`
// (record->rowRecordSize bytes). 1 when read, 0 when the row is not there.
int ReadChartRowRecord(const ChartRecord* record, int row, void* buffer);
