// Movable memory blocks addressed by handle, for the chart control's record and containers.
//
// A handle stays valid for the block's life and can be kept anywhere (window words, other
// blocks); the address that Lock gives is valid until the block is resized or freed. A handle
// that was never given out, or whose block was freed, is refused by every call (handles carry a
// generation, so a stale handle does not reach a newer block in the same slot).
//
// Portable; the Win32 build uses it too, so both builds share one behaviour. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/chart_records.h"

namespace chartmem {

// Largest block; requests above it fail.
inline constexpr std::size_t kMaxBlockSize = std::size_t{1} << 28;

// A zero-filled block of `size` bytes (size 0 gives a block of no bytes), or 0.
ChartMemHandle Alloc(std::size_t size);

// The block's address, or nullptr for a bad handle. Locks are counted but do not pin the block:
// Resize may move it.
void* Lock(ChartMemHandle handle);
void Unlock(ChartMemHandle handle);

// New size; new bytes are zero and the contents are kept. False leaves the block as it was.
bool Resize(ChartMemHandle handle, std::size_t size);

// Bytes of the block (0 for a bad handle).
std::size_t Size(ChartMemHandle handle);

// Frees the block; false for a bad handle.
bool Free(ChartMemHandle handle);

// ---- for tests ----
// Blocks currently allocated.
std::size_t LiveBlocks();
// The next `count` successful allocations and resizes happen, then every one fails until
// FailAllocationsAfter(-1).
void FailAllocationsAfter(long count);

}  // namespace chartmem
