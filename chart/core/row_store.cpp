#include "chart/core/row_store.h"

#include "chart/core/record_collection.h"

int StoredRowCount(const ChartRecord* record) {
  return static_cast<int>(CollectionCount(record->rows));
}

int ReadChartRowRecord(const ChartRecord* record, int row, void* buffer) {
  const int held = row - record->ringOffset;
  if (held < 0 || held >= StoredRowCount(record)) return 0;
  return GetElement(record->rows, buffer, static_cast<std::uint32_t>(held)) == 0 ? 1 : 0;
}
