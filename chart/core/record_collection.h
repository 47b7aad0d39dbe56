// RecordCollection ("MC10"): an indexed array of fixed-size elements, either a list or a sorted
// set of 32-bit keys (ascending unsigned). Elements over 4 bytes live in the collection's own
// ElementPool and the slots hold their pool numbers.
//
// Results: 0 success, 1 failure (FindKey: 0 found, 3 not found). Every call checks the handle's
// tag first and fails without changes on a bad handle. Index outputs are optional (nullptr).
#pragma once

#include <cstdint>

#include "chart/chart_records.h"

enum CollectionKind : std::uint32_t {
  kSortedKeys = 1,
  kList = 2,
};

inline constexpr std::uint32_t kSlotStep = 256;

int CreateCollection(std::uint32_t kind, std::uint32_t elementSize, std::uint32_t limit,
                     std::uint32_t growth, ChartMemHandle* handle);
int SetCollectionLimit(ChartMemHandle handle, std::uint32_t limit);
int DestroyCollection(ChartMemHandle handle);
int AppendElement(ChartMemHandle handle, const void* element, std::uint32_t* index);
int InsertElement(ChartMemHandle handle, const void* element, std::uint32_t index);
int RemoveElement(ChartMemHandle handle, std::uint32_t index);
int ClearCollection(ChartMemHandle handle);
int MoveElement(ChartMemHandle handle, std::uint32_t from, std::uint32_t to);
std::uint32_t CollectionCount(ChartMemHandle handle);
int GetElement(ChartMemHandle handle, void* buffer, std::uint32_t index);
int PutElement(ChartMemHandle handle, const void* buffer, std::uint32_t index);
// Valid until the collection or its pool next changes shape.
int ElementAddress(ChartMemHandle handle, void** address, std::uint32_t index);
int FindKey(ChartMemHandle handle, const std::uint32_t* key, std::uint32_t* index);

// For tests.
struct CollectionInfo {
  std::uint32_t kind;
  std::uint32_t count;
  std::uint32_t limit;
  std::uint32_t elementSize;
  std::uint32_t capacity;
  ChartMemHandle pool;  // 0 for direct collections
};
int GetCollectionInfo(ChartMemHandle handle, CollectionInfo* info);
