// The chart's rows as stored: row records (x, n values, a 50-byte label) in the record's
// RecordCollection; in ring mode a window of held rows that starts at the ring offset.
// Portable.
#pragma once

#include <cstdint>

#include "chart/chart_records.h"

// Number of rows held in the row store.
int StoredRowCount(const ChartRecord* record);

// Reads chart row `row` (a row index of the chart; in ring mode it must be held) into `buffer`
// (record->rowRecordSize bytes). 1 when read, 0 when the row is not there.
int ReadChartRowRecord(const ChartRecord* record, int row, void* buffer);

// True when rows keep their label: X label mode 3 and no callback labels.
bool RowLabelsStored(const ChartRecord* record);

// Builds a row record (record->rowRecordSize bytes) from a ChartRow. Missing x or values
// addresses count as zeros; the label is copied (at most 49 characters) only when
// RowLabelsStored, or always with `anyLabel`.
void BuildRowRecord(const ChartRecord* record, const ChartRow& row, void* out,
                    bool anyLabel = false);

// Copies a row record to the buffers a ChartRow points to (parts whose address is 0 are
// skipped); the label only when RowLabelsStored.
void CopyRowRecordOut(const ChartRecord* record, const void* stored, const ChartRow& row);

// The x value of a row record or of a ChartRow's x buffer, as a double (exact for integers).
double RowRecordX(const ChartRecord* record, const void* stored);
double ChartRowX(const ChartRecord* record, const ChartRow& row);

// Series value k of a row record as a double.
double RowRecordValue(const ChartRecord* record, const void* stored, int k);
// Stores series value k into a row record (integers are truncated toward zero and saturated).
void SetRowRecordValue(const ChartRecord* record, void* stored, int k, double value);

// The label field of a row record (50 bytes, terminated only when shorter than 50).
const char* RowRecordLabel(const ChartRecord* record, const void* stored);

// Axis origin or step as a double by value type.
double AxisNumber(const ChartRecord* record, const ChartValue& v);
// Adds `times` steps to an axis origin (integer or double arithmetic by value type; integers
// wrap as 32-bit values would).
void MoveAxisOrigin(const ChartRecord* record, ChartAxis* axis, std::int64_t times);

// X steps from the X origin to the last stored row's x (integer division, or the truncated
// double quotient); 0 with a zero step or no rows.
std::int64_t LastRowSteps(const ChartRecord* record);
