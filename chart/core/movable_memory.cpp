/*
 * Hands out zeroed heap blocks under 32-bit handles, kept in one process-wide table of slots
 * behind a mutex. Calls that take a handle look it up through find, which compares slot and
 * generation. Free moves the generation on and lists the slot for Alloc to reuse first, so the old
 * handle stops matching. The mutex guards the table, not the bytes behind an address from Lock.
 */
#include "chart/core/movable_memory.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace chartmem {
namespace {

// Handle = generation (12 bits) << 20 | slot index + 1 (20 bits).
constexpr std::uint32_t kIndexBits = 20;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
// Keeps slot index + 1 within the 20 index bits.
constexpr std::uint32_t kMaxSlots = kIndexMask - 1;

// data is a separate heap array, so addresses already given out stay good when the slots vector
// grows and moves its entries.
struct Slot {
  std::unique_ptr<unsigned char[]> data;
  std::size_t size = 0;
  std::uint32_t generation = 1;
  int locks = 0;
  bool used = false;
};

struct Table {
  std::mutex mutex;
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;
  // A negative value switches the injected failures off.
  long failAfter = -1;
};

Table& table() {
  static Table t;
  return t;
}

// Called with the mutex held: false when an injected failure is due.
bool allowAllocation(Table& t) {
  if (t.failAfter < 0) return true;
  if (t.failAfter == 0) return false;
  --t.failAfter;
  return true;
}

// Call with the mutex held, and drop the pointer before releasing it: a later Alloc may move the
// slots.
Slot* find(Table& t, ChartMemHandle handle) {
  const std::uint32_t index = handle & kIndexMask;
  if (index == 0 || index > t.slots.size()) return nullptr;
  Slot& s = t.slots[index - 1];
  if (!s.used || (s.generation & 0xFFF) != (handle >> kIndexBits)) return nullptr;
  return &s;
}

// Size 0 still allocates one byte, so a block of no bytes has a non-null address.
std::unique_ptr<unsigned char[]> newZeroed(std::size_t size) {
  std::unique_ptr<unsigned char[]> p(new (std::nothrow) unsigned char[size ? size : 1]);
  if (p) std::memset(p.get(), 0, size ? size : 1);
  return p;
}

}  // namespace

ChartMemHandle Alloc(std::size_t size) {
  if (size > kMaxBlockSize) return 0;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (!allowAllocation(t)) return 0;
  auto data = newZeroed(size);
  if (!data) return 0;
  std::uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    if (t.slots.size() >= kMaxSlots) return 0;
    t.slots.emplace_back();
    index = static_cast<std::uint32_t>(t.slots.size() - 1);
  }
  Slot& s = t.slots[index];
  s.data = std::move(data);
  s.size = size;
  s.locks = 0;
  s.used = true;
  ++t.live;
  // The first block gets 0x00100001; once it is freed, the same slot gives 0x00200001. Neither
  // part is ever 0, so 0 can stand for failure.
  return ((s.generation & 0xFFF) << kIndexBits) | (index + 1);
}

void* Lock(ChartMemHandle handle) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Slot* s = find(t, handle);
  if (!s) return nullptr;
  ++s->locks;
  return s->data.get();
}

void Unlock(ChartMemHandle handle) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Slot* s = find(t, handle);
  if (s && s->locks > 0) --s->locks;
}

bool Resize(ChartMemHandle handle, std::size_t size) {
  if (size > kMaxBlockSize) return false;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Slot* s = find(t, handle);
  if (!s) return false;
  // An unchanged size keeps the address and does not use up the test allowance.
  if (size == s->size) return true;
  if (!allowAllocation(t)) return false;
  auto data = newZeroed(size);
  if (!data) return false;
  std::memcpy(data.get(), s->data.get(), size < s->size ? size : s->size);
  s->data = std::move(data);
  s->size = size;
  return true;
}

std::size_t Size(ChartMemHandle handle) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Slot* s = find(t, handle);
  return s ? s->size : 0;
}

bool Free(ChartMemHandle handle) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Slot* s = find(t, handle);
  if (!s) return false;
  s->data.reset();
  s->size = 0;
  s->used = false;
  s->locks = 0;
  // Runs up to 4095, then starts again at 1.
  s->generation = (s->generation + 1) & 0xFFF;
  if (s->generation == 0) s->generation = 1;
  t.freeSlots.push_back((handle & kIndexMask) - 1);
  --t.live;
  return true;
}

std::size_t LiveBlocks() {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.live;
}

void FailAllocationsAfter(long count) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.failAfter = count;
}

}  // namespace chartmem
