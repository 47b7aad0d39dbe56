// ElementPool ("MOM1"): fixed-size elements spread over up to 768 movable blocks of at most
// 65535 bytes each, with a map of used slots. Element numbers are reused lowest first.
//
// Results follow the pool's convention: 1 success, 0 failure (DestroyPool: 0 success, else the
// handle). Every call checks the handle's tag first and fails without changes on a bad handle.
#pragma once

#include <cstdint>

#include "chart/chart_records.h"

inline constexpr int kPoolMaxBlocks = 768;
// The capacity stays below this (so the used-flag map and the header each fit a block).
inline constexpr std::uint32_t kPoolCapacityLimit = 65520 - 3104;
inline constexpr std::uint32_t kPoolCreateFlag = 0x2;

// 0 when refused (element size 0, flag 0x2 missing, element over 65535 bytes) or out of memory.
ChartMemHandle CreatePool(std::uint32_t flags, std::uint32_t elementSize, std::uint32_t limit,
                          std::uint32_t growth);
ChartMemHandle DestroyPool(ChartMemHandle pool);
int AddPoolElement(ChartMemHandle pool, const void* element, std::uint32_t elementSize,
                   std::uint32_t* number);
int FreePoolElement(ChartMemHandle pool, std::uint32_t number);
std::uint32_t PoolUsedCount(ChartMemHandle pool);
int ReadPoolElement(ChartMemHandle pool, void* buffer, std::uint32_t elementSize,
                    std::uint32_t number);
int WritePoolElement(ChartMemHandle pool, const void* buffer, std::uint32_t elementSize,
                     std::uint32_t number);
std::uint32_t PoolBlockSize(ChartMemHandle pool);
// Valid until the pool next grows.
int PoolElementAddress(ChartMemHandle pool, void** address, std::uint32_t number);

// For tests and the row store's sizing.
struct PoolInfo {
  std::uint32_t used;
  std::uint32_t elementSize;
  std::uint32_t growth;
  std::uint32_t capacity;
  std::uint32_t elementsPerBlock;
  int blocksInUse;
};
int GetPoolInfo(ChartMemHandle pool, PoolInfo* info);
