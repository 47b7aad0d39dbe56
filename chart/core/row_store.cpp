/*
 * Converts chart rows between the buffers a ChartRow points to and packed records: x first, then
 * the series values at the same width, then the label at RowLabelOffset. The description's value
 * type decides whether each number is read as a double or a 32-bit integer, so it has to match the
 * type the record was built with. Reads from the collection copy a record into a buffer; the
 * functions that build or change a record work on the caller's buffer and leave storing it to the
 * caller.
 */
#include "chart/core/row_store.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "chart/core/record_collection.h"

namespace {

bool isDouble(const ChartRecord* r) { return r->description.valueType == CVT_DOUBLE; }

double readNumber(bool real, const void* at) {
  // memcpy is used because the packed position need not be aligned for a double; an int32 converts
  // to double without loss.
  if (real) {
    double d;
    std::memcpy(&d, at, 8);
    return d;
  }
  std::int32_t i;
  std::memcpy(&i, at, 4);
  return i;
}

std::int32_t saturate(double v) {
  // The range tests come before the cast, since converting an out-of-range or NaN double to an
  // integer is undefined in C++; -2.7 becomes -2.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace

int StoredRowCount(const ChartRecord* record) {
  return static_cast<int>(CollectionCount(record->rows));
}

int ReadChartRowRecord(const ChartRecord* record, int row, void* buffer) {
  // With ringOffset 100, chart row 103 is element 3 and row 99 gives -1, which is rejected before
  // the cast to unsigned could turn it into a huge index.
  const std::int64_t held = static_cast<std::int64_t>(row) - record->ringOffset;
  if (held < 0 || held >= StoredRowCount(record)) return 0;
  return GetElement(record->rows, buffer, static_cast<std::uint32_t>(held)) == 0 ? 1 : 0;
}

bool RowLabelsStored(const ChartRecord* record) {
  return (record->description.xAxis.labelMode & 0x0F) == CLM_TEXTS &&
         (record->description.flags & CHF_CALLBACKXLABELS) == 0;
}

void BuildRowRecord(const ChartRecord* record, const ChartRow& row, void* out, bool anyLabel) {
  const int vt = record->description.valueType;
  const int n = record->description.seriesCount;
  const int w = ChartValueWidth(vt);
  auto* bytes = static_cast<unsigned char*>(out);
  // Zeroing first supplies the zeros for a missing x or values and the terminator after a short
  // label.
  std::memset(bytes, 0, static_cast<std::size_t>(record->rowRecordSize));
  if (row.x) std::memcpy(bytes, row.x, static_cast<std::size_t>(w));
  if (row.values) std::memcpy(bytes + w, row.values, static_cast<std::size_t>(w) * n);
  if (row.label && (anyLabel || RowLabelsStored(record))) {
    char* label = reinterpret_cast<char*>(bytes + RowLabelOffset(vt, n));
    std::size_t len = 0;
    while (len < static_cast<std::size_t>(kChartTextMax) && row.label[len] != 0) ++len;
    std::memcpy(label, row.label, len);
  }
}

void CopyRowRecordOut(const ChartRecord* record, const void* stored, const ChartRow& row) {
  const int vt = record->description.valueType;
  const int n = record->description.seriesCount;
  const int w = ChartValueWidth(vt);
  const auto* bytes = static_cast<const unsigned char*>(stored);
  if (row.x) std::memcpy(row.x, bytes, static_cast<std::size_t>(w));
  if (row.values) std::memcpy(row.values, bytes + w, static_cast<std::size_t>(w) * n);
  if (row.label && RowLabelsStored(record)) {
    const char* label = reinterpret_cast<const char*>(bytes + RowLabelOffset(vt, n));
    std::size_t len = 0;
    while (len < static_cast<std::size_t>(kChartTextMax) && label[len] != 0) ++len;
    std::memcpy(row.label, label, len);
    // The caller's label buffer needs room for kChartTextMax characters and this terminator.
    row.label[len] = 0;
  }
}

double RowRecordX(const ChartRecord* record, const void* stored) {
  return readNumber(isDouble(record), stored);
}

double ChartRowX(const ChartRecord* record, const ChartRow& row) {
  return row.x ? readNumber(isDouble(record), row.x) : 0.0;
}

double RowRecordValue(const ChartRecord* record, const void* stored, int k) {
  const int w = ChartValueWidth(record->description.valueType);
  // Slot 0 is x, hence k + 1: with 8-byte values, k = 2 starts at byte 24.
  return readNumber(isDouble(record), static_cast<const unsigned char*>(stored) + w * (k + 1));
}

void SetRowRecordValue(const ChartRecord* record, void* stored, int k, double value) {
  const int w = ChartValueWidth(record->description.valueType);
  unsigned char* at = static_cast<unsigned char*>(stored) + w * (k + 1);
  if (isDouble(record)) {
    std::memcpy(at, &value, 8);
  } else {
    const std::int32_t i = saturate(value);
    std::memcpy(at, &i, 4);
  }
}

const char* RowRecordLabel(const ChartRecord* record, const void* stored) {
  return static_cast<const char*>(stored) +
         RowLabelOffset(record->description.valueType, record->description.seriesCount);
}

double AxisNumber(const ChartRecord* record, const ChartValue& v) {
  return isDouble(record) ? v.d : static_cast<double>(v.i);
}

void MoveAxisOrigin(const ChartRecord* record, ChartAxis* axis, std::int64_t times) {
  if (isDouble(record)) {
    axis->origin.d += static_cast<double>(times) * axis->step.d;
  } else {
    // Unsigned arithmetic makes the wrap defined: origin 2147483647 plus one step of 1 gives
    // -2147483648.
    const auto moved = static_cast<std::uint32_t>(axis->origin.i) +
                       static_cast<std::uint32_t>(static_cast<std::int64_t>(axis->step.i) * times);
    axis->origin.i = static_cast<std::int32_t>(moved);
  }
}

std::int64_t LastRowSteps(const ChartRecord* record) {
  const int stored = StoredRowCount(record);
  if (stored <= 0) return 0;
  std::vector<unsigned char> buffer(static_cast<std::size_t>(record->rowRecordSize));
  if (GetElement(record->rows, buffer.data(), static_cast<std::uint32_t>(stored - 1)) != 0) return 0;
  const ChartAxis& x = record->description.xAxis;
  if (isDouble(record)) {
    if (x.step.d == 0.0) return 0;
    const double q = (RowRecordX(record, buffer.data()) - x.origin.d) / x.step.d;
    if (std::isnan(q)) return 0;
    // Clamped before the cast, as a tiny step can make the quotient too large for the integer
    // type.
    if (q > 2e9) return 2000000000;
    if (q < -2e9) return -2000000000;
    return static_cast<std::int64_t>(q);
  }
  if (x.step.i == 0) return 0;
  std::int32_t last;
  std::memcpy(&last, buffer.data(), 4);
  // Widening first keeps the difference from overflowing; origin 10, step 5 and last x 32 give 22
  // / 5 = 4.
  return (static_cast<std::int64_t>(last) - x.origin.i) / x.step.i;
}
