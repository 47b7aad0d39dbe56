/*
 * Keeps an ordered list of records as an array of 32-bit slots. An element of up to 4 bytes sits
 * in its slot; a larger one goes into an element pool owned by the collection, and the slot holds
 * its pool number. Inserting, removing and moving therefore shift slots while pool elements stay
 * where they are. Calls on an existing collection go through LockedCollection, which checks and
 * locks the header. Success is 0 here but 1 in the pool, so pool results are translated on the way
 * out.
 */
#include "chart/core/record_collection.h"

#include <cstring>

#include "chart/core/element_pool.h"
#include "chart/core/movable_memory.h"

namespace {

constexpr char kCollectionTag[4] = {'M', 'C', '1', '0'};

// count stays within both capacity and limit, and the slots from count on are kept zero.
// slotAddress caches the address of slots and must be renewed whenever that block is resized.
struct CollectionHeader {
  char tag[4];
  std::uint32_t indirect;
  ChartMemHandle pool;
  std::uint32_t kind;
  std::uint32_t count;
  std::uint32_t limit;
  std::uint32_t elementSize;
  std::uint32_t capacity;
  ChartMemHandle slots;
  std::uint32_t* slotAddress;
};

// Holds the header for one call; it tests false when the handle is bad, the block is too small or
// the tag differs.
class LockedCollection {
 public:
  explicit LockedCollection(ChartMemHandle handle) : handle_(handle) {
    if (chartmem::Size(handle) < sizeof(CollectionHeader)) return;
    auto* p = static_cast<CollectionHeader*>(chartmem::Lock(handle));
    if (!p) return;
    if (std::memcmp(p->tag, kCollectionTag, 4) != 0) {
      chartmem::Unlock(handle);
      return;
    }
    header_ = p;
  }
  ~LockedCollection() {
    if (header_) chartmem::Unlock(handle_);
  }
  LockedCollection(const LockedCollection&) = delete;
  LockedCollection& operator=(const LockedCollection&) = delete;
  CollectionHeader* operator->() const { return header_; }
  CollectionHeader* get() const { return header_; }
  explicit operator bool() const { return header_ != nullptr; }

 private:
  ChartMemHandle handle_;
  CollectionHeader* header_ = nullptr;
};

bool growSlots(CollectionHeader* h) {
  // Keeps the byte size, capacity times 4, within 32 bits.
  if (h->capacity > 0x3FFFFFFFu - kSlotStep) return false;
  // The capacity starts at kSlotStep and is always a multiple of it, so this adds exactly one
  // step.
  const std::uint32_t capacity = (h->capacity / kSlotStep + 1) * kSlotStep;
  if (!chartmem::Resize(h->slots, static_cast<std::size_t>(capacity) * 4)) return false;
  auto* address = static_cast<std::uint32_t*>(chartmem::Lock(h->slots));
  if (!address) return false;
  chartmem::Unlock(h->slots);
  h->slotAddress = address;
  h->capacity = capacity;
  return true;
}

// The slot value of a new element: its pool number (indirect) or its bytes.
bool makeSlot(CollectionHeader* h, const void* element, std::uint32_t* slot) {
  // The pool writes the new element's number straight into *slot.
  if (h->indirect) return AddPoolElement(h->pool, element, h->elementSize, slot) == 1;
  *slot = 0;
  std::memcpy(slot, element, h->elementSize);
  return true;
}

}  // namespace

// *handle is cleared before the arguments are checked, so a caller sees 0 after any later failure.
// Kinds with bit 0 set accept only 4-byte elements, whose value is the slot itself.
int CreateCollection(std::uint32_t kind, std::uint32_t elementSize, std::uint32_t limit,
                     std::uint32_t growth, ChartMemHandle* handle) {
  if (!handle) return 1;
  *handle = 0;
  if (elementSize == 0 || limit == 0xFFFFFFFFu) return 1;
  if (kind != kSortedKeys && kind != kList) return 1;
  if ((kind & 1) != 0 && elementSize != 4) return 1;
  ChartMemHandle pool = 0;
  if (elementSize > 4) {
    // The pool ignores this limit; AppendElement and InsertElement enforce it through count.
    pool = CreatePool(kPoolCreateFlag, elementSize, limit, growth);
    if (!pool) return 1;
  }
  const ChartMemHandle header = chartmem::Alloc(sizeof(CollectionHeader));
  const ChartMemHandle slots = chartmem::Alloc(kSlotStep * 4);
  auto* h = static_cast<CollectionHeader*>(chartmem::Lock(header));
  auto* slotAddress = static_cast<std::uint32_t*>(chartmem::Lock(slots));
  // Lock gives null for a 0 handle, so this one test catches a failure of either allocation, and
  // Free accepts the 0 without harm.
  if (!h || !slotAddress) {
    chartmem::Free(slots);
    chartmem::Free(header);
    if (pool) DestroyPool(pool);
    return 1;
  }
  chartmem::Unlock(slots);
  std::memcpy(h->tag, kCollectionTag, 4);
  h->indirect = elementSize > 4 ? 1 : 0;
  h->pool = pool;
  h->kind = kind;
  h->count = 0;
  h->limit = limit;
  h->elementSize = elementSize;
  h->capacity = kSlotStep;
  h->slots = slots;
  h->slotAddress = slotAddress;
  chartmem::Unlock(header);
  *handle = header;
  return 0;
}

// The limit can only be raised, so it never falls below the current count.
int SetCollectionLimit(ChartMemHandle handle, std::uint32_t limit) {
  LockedCollection h(handle);
  if (!h || limit <= h->limit || limit == 0xFFFFFFFFu) return 1;
  h->limit = limit;
  return 0;
}

int DestroyCollection(ChartMemHandle handle) {
  {
    LockedCollection h(handle);
    if (!h) return 1;
    // The pool goes first: if it cannot be destroyed, the slots and the tag are still there and
    // the call can be repeated.
    if (h->pool && DestroyPool(h->pool) != 0) return 1;
    h->pool = 0;
    chartmem::Free(h->slots);
    h->slots = 0;
    h->slotAddress = nullptr;
    std::memset(h->tag, 0, 4);
  }
  chartmem::Free(handle);
  return 0;
}

// A list takes the element at its end; sorted keys take it at its place in ascending unsigned
// order, after equal keys. Adding 7 to 5, 7, 7, 9 puts it at index 3. index receives the place
// actually used and may be null.
int AppendElement(ChartMemHandle handle, const void* element, std::uint32_t* index) {
  LockedCollection h(handle);
  if (!h || !element || h->count >= h->limit) return 1;
  // Slots are grown before makeSlot, so a failure here cannot leave a pool element that no slot
  // refers to.
  if (h->count >= h->capacity && !growSlots(h.get())) return 1;
  std::uint32_t slot;
  if (!makeSlot(h.get(), element, &slot)) return 1;
  std::uint32_t at = h->count;
  if (h->kind == kSortedKeys) {
    at = 0;
    while (at < h->count && h->slotAddress[at] <= slot) ++at;
    std::memmove(h->slotAddress + at + 1, h->slotAddress + at,
                 static_cast<std::size_t>(h->count - at) * 4);
  }
  h->slotAddress[at] = slot;
  ++h->count;
  if (index) *index = at;
  return 0;
}

// An index equal to count appends. The place is taken as given for either kind, so with sorted
// keys the caller must keep the ascending order that FindKey relies on.
int InsertElement(ChartMemHandle handle, const void* element, std::uint32_t index) {
  LockedCollection h(handle);
  if (!h || !element || h->count >= h->limit || index > h->count) return 1;
  if (h->count >= h->capacity && !growSlots(h.get())) return 1;
  std::uint32_t slot;
  if (!makeSlot(h.get(), element, &slot)) return 1;
  std::memmove(h->slotAddress + index + 1, h->slotAddress + index,
               static_cast<std::size_t>(h->count - index) * 4);
  h->slotAddress[index] = slot;
  ++h->count;
  return 0;
}

int RemoveElement(ChartMemHandle handle, std::uint32_t index) {
  LockedCollection h(handle);
  if (!h || index >= h->count) return 1;
  // The pool element is freed before its slot is overwritten, since the slot holds the only record
  // of its number. If that fails, the list is unchanged.
  if (h->indirect && FreePoolElement(h->pool, h->slotAddress[index]) != 1) return 1;
  std::memmove(h->slotAddress + index, h->slotAddress + index + 1,
               static_cast<std::size_t>(h->count - index - 1) * 4);
  --h->count;
  h->slotAddress[h->count] = 0;
  return 0;
}

// Pool elements are freed one by one, but the slot capacity and the pool's blocks are kept for
// reuse.
int ClearCollection(ChartMemHandle handle) {
  LockedCollection h(handle);
  if (!h) return 1;
  if (h->indirect) {
    for (std::uint32_t i = 0; i < h->count; ++i) FreePoolElement(h->pool, h->slotAddress[i]);
  }
  std::memset(h->slotAddress, 0, static_cast<std::size_t>(h->count) * 4);
  h->count = 0;
  return 0;
}

// to is the index the element has afterwards. In A B C D, moving 0 to 2 gives B C A D, and moving
// 3 to 1 gives A D B C.
int MoveElement(ChartMemHandle handle, std::uint32_t from, std::uint32_t to) {
  LockedCollection h(handle);
  if (!h || from >= h->count || to >= h->count || from == to) return 1;
  const std::uint32_t slot = h->slotAddress[from];
  if (from < to) {
    std::memmove(h->slotAddress + from, h->slotAddress + from + 1,
                 static_cast<std::size_t>(to - from) * 4);
  } else {
    std::memmove(h->slotAddress + to + 1, h->slotAddress + to,
                 static_cast<std::size_t>(from - to) * 4);
  }
  h->slotAddress[to] = slot;
  return 0;
}

std::uint32_t CollectionCount(ChartMemHandle handle) {
  LockedCollection h(handle);
  return h ? h->count : 0;
}

// buffer must have room for elementSize bytes.
int GetElement(ChartMemHandle handle, void* buffer, std::uint32_t index) {
  LockedCollection h(handle);
  if (!h || !buffer || index >= h->count) return 1;
  if (h->indirect) {
    return ReadPoolElement(h->pool, buffer, h->elementSize, h->slotAddress[index]) == 1 ? 0 : 1;
  }
  std::memcpy(buffer, h->slotAddress + index, h->elementSize);
  return 0;
}

// Overwrites the element where it is, without sorting again, so a changed key can break the
// ascending order.
int PutElement(ChartMemHandle handle, const void* buffer, std::uint32_t index) {
  LockedCollection h(handle);
  if (!h || !buffer || index >= h->count) return 1;
  if (h->indirect) {
    return WritePoolElement(h->pool, buffer, h->elementSize, h->slotAddress[index]) == 1 ? 0 : 1;
  }
  std::memcpy(h->slotAddress + index, buffer, h->elementSize);
  return 0;
}

// For a pooled element the address follows the element when slots shift, until the pool grows.
// Otherwise it points into the slot array, where an insert, removal or move can put another
// element there, and growth of the array ends its use.
int ElementAddress(ChartMemHandle handle, void** address, std::uint32_t index) {
  LockedCollection h(handle);
  if (!h || !address || index >= h->count) return 1;
  if (h->indirect) {
    return PoolElementAddress(h->pool, address, h->slotAddress[index]) == 1 ? 0 : 1;
  }
  *address = h->slotAddress + index;
  return 0;
}

// Gives the first of several equal keys. The scan stops at the first slot not below the key:
// looking for 6 in 5, 7, 9 ends at 7 with result 3, the same result as for a bad handle or another
// kind.
int FindKey(ChartMemHandle handle, const std::uint32_t* key, std::uint32_t* index) {
  LockedCollection h(handle);
  if (!h || !key || h->kind != kSortedKeys) return 3;
  for (std::uint32_t i = 0; i < h->count; ++i) {
    if (h->slotAddress[i] >= *key) {
      if (h->slotAddress[i] != *key) return 3;
      if (index) *index = i;
      return 0;
    }
  }
  return 3;
}

// pool is 0 when the elements sit in the slots; otherwise it still belongs to the collection and
// must not be destroyed by the caller.
int GetCollectionInfo(ChartMemHandle handle, CollectionInfo* info) {
  LockedCollection h(handle);
  if (!h || !info) return 1;
  info->kind = h->kind;
  info->count = h->count;
  info->limit = h->limit;
  info->elementSize = h->elementSize;
  info->capacity = h->capacity;
  info->pool = h->pool;
  return 0;
}
