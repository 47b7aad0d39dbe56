/*
 * Keeps fixed-size elements in numbered slots spread over several memory blocks. A header block
 * holds the block handles, the counters and a byte map with 1 for a slot in use and 0 for a free
 * one. Calls on an existing pool go through LockedPool, which checks and locks that header while
 * they run; an element number is checked against the map, then turned into a block and an offset.
 * Adding to a full pool grows it by a fixed step, which can move blocks, so callers should keep
 * numbers, not addresses.
 */
#include "chart/core/element_pool.h"

#include <cstring>

#include "chart/core/movable_memory.h"

namespace {

constexpr char kPoolTag[4] = {'M', 'O', 'M', '1'};

// Alloc zero-fills the header, so a new pool starts with no blocks and used at 0. mapAddress
// caches the address of map and must be taken again after map is resized.
struct PoolHeader {
  char tag[4];
  ChartMemHandle blocks[kPoolMaxBlocks];
  std::uint32_t used;
  std::uint32_t elementSize;
  std::uint32_t growth;
  std::uint32_t capacity;
  std::uint32_t elementsPerBlock;
  ChartMemHandle map;
  unsigned char* mapAddress;
};

// The header locked for one call; null when the handle is bad or carries another tag.
class LockedPool {
 public:
  explicit LockedPool(ChartMemHandle handle) : handle_(handle) {
    // Size gives 0 for a bad handle, so this test covers that case as well as blocks too small to
    // hold the fields.
    if (chartmem::Size(handle) < sizeof(PoolHeader)) return;
    auto* p = static_cast<PoolHeader*>(chartmem::Lock(handle));
    if (!p) return;
    if (std::memcmp(p->tag, kPoolTag, 4) != 0) {
      // header_ stays null on this path, so the destructor does not unlock a second time.
      chartmem::Unlock(handle);
      return;
    }
    header_ = p;
  }
  ~LockedPool() {
    if (header_) chartmem::Unlock(handle_);
  }
  LockedPool(const LockedPool&) = delete;
  LockedPool& operator=(const LockedPool&) = delete;
  PoolHeader* operator->() const { return header_; }
  explicit operator bool() const { return header_ != nullptr; }

 private:
  ChartMemHandle handle_;
  PoolHeader* header_ = nullptr;
};

// Address of element `number`, which must lie below the capacity.
unsigned char* elementAddress(PoolHeader* h, std::uint32_t number) {
  // With 100 elements per block, number 250 is element 50 of block 2.
  const std::uint32_t block = number / h->elementsPerBlock;
  auto* base = static_cast<unsigned char*>(chartmem::Lock(h->blocks[block]));
  if (!base) return nullptr;
  chartmem::Unlock(h->blocks[block]);  // addresses stay valid until the block is resized
  return base + static_cast<std::size_t>(number % h->elementsPerBlock) * h->elementSize;
}

// Makes block `index` hold `elements` elements: a new block, or the existing one resized (a
// block left behind by an earlier failed growth is reused, not leaked).
bool sizeBlock(PoolHeader* h, std::uint32_t index, std::uint32_t elements) {
  const std::size_t bytes = static_cast<std::size_t>(elements) * h->elementSize;
  // When a failed growth already gave the block this size, Resize succeeds at once.
  if (h->blocks[index] != 0) return chartmem::Resize(h->blocks[index], bytes);
  h->blocks[index] = chartmem::Alloc(bytes);
  return h->blocks[index] != 0;
}

// Adds growth slots, which touch at most two blocks because CreatePool keeps growth within
// elementsPerBlock. The capacity changes last, so a failure on the way leaves the old one in force
// and a later call can repeat the same steps.
bool growPool(PoolHeader* h) {
  const std::uint32_t epb = h->elementsPerBlock;
  const std::uint32_t cap = h->capacity;
  const std::uint32_t newCap = cap + h->growth;
  // The first test keeps newCap at 62415 or less; the second keeps the block indexes used below
  // inside blocks[].
  if (newCap + 3104 >= 65520 || newCap / epb + 1 >= kPoolMaxBlocks) return false;
  if (cap == 0 || cap % epb != 0) {
    const std::uint32_t last = cap / epb;
    if (newCap <= (last + 1) * epb) {
      if (!sizeBlock(h, last, cap % epb + h->growth)) return false;
    } else {
      // The step crosses a block border. With 100 per block, capacity 90 and growth 30, block 0 is
      // filled up to 100 elements and block 1 gets the other 20.
      if (!sizeBlock(h, last, epb)) return false;
      if (!sizeBlock(h, last + 1, newCap - epb * (last + 1))) return false;
    }
  } else {
    // The last block is exactly full, so the whole step goes into a new one.
    if (!sizeBlock(h, cap / epb, h->growth)) return false;
  }
  // The added map bytes come zeroed, which marks the new slots free. The map may have moved, so
  // its cached address is renewed.
  if (!chartmem::Resize(h->map, newCap)) return false;
  h->mapAddress = static_cast<unsigned char*>(chartmem::Lock(h->map));
  if (!h->mapAddress) return false;
  chartmem::Unlock(h->map);
  h->capacity = newCap;
  return true;
}

// The range test must come first, because the map has just capacity bytes.
bool inUse(const PoolHeader* h, std::uint32_t number) {
  return number < h->capacity && h->mapAddress[number] == 1;
}

}  // namespace

// Growth is raised to at least 8, then lowered to what one block holds: for 20000-byte elements (3
// per block) a request of 1 ends up as 3. The limit argument is not used.
ChartMemHandle CreatePool(std::uint32_t flags, std::uint32_t elementSize, std::uint32_t /*limit*/,
                          std::uint32_t growth) {
  if (elementSize == 0 || (flags & kPoolCreateFlag) == 0) return 0;
  const std::uint32_t epb = 65535 / elementSize;
  if (epb == 0) return 0;  // an element must fit one block
  if (growth < 8) growth = 8;
  if (growth > epb) growth = epb;
  // Only 1-byte elements allow a growth this large; it becomes 62415.
  if (growth + 3104 >= 65520) growth = 65520 - 3104 - 1;  // keeps the capacity limit at creation
  const ChartMemHandle handle = chartmem::Alloc(sizeof(PoolHeader));
  if (!handle) return 0;
  auto* h = static_cast<PoolHeader*>(chartmem::Lock(handle));
  std::memcpy(h->tag, kPoolTag, 4);
  h->elementSize = elementSize;
  h->growth = growth;
  h->elementsPerBlock = epb;
  h->blocks[0] = chartmem::Alloc(static_cast<std::size_t>(growth) * elementSize);
  h->map = chartmem::Alloc(growth);
  h->mapAddress = static_cast<unsigned char*>(chartmem::Lock(h->map));
  if (!h->blocks[0] || !h->mapAddress) {
    // Free refuses a 0 handle, so it does not matter which of the two allocations failed.
    chartmem::Free(h->blocks[0]);
    chartmem::Free(h->map);
    chartmem::Unlock(handle);
    chartmem::Free(handle);
    return 0;
  }
  chartmem::Unlock(h->map);
  h->capacity = growth;
  chartmem::Unlock(handle);
  return handle;
}

// Freed blocks are set to 0 along the way, so a repeated call after a failure skips them. The
// inner scope drops the lock before the header itself is freed.
ChartMemHandle DestroyPool(ChartMemHandle pool) {
  {
    LockedPool h(pool);
    if (!h) return pool;
    // The whole array is walked, since a failed growth can leave a block beyond the capacity.
    for (ChartMemHandle& block : h->blocks) {
      if (block == 0) continue;
      if (!chartmem::Free(block)) return pool;
      block = 0;
    }
    if (h->map) chartmem::Free(h->map);
    h->map = 0;
    h->mapAddress = nullptr;
    std::memset(h->tag, 0, 4);
  }
  chartmem::Free(pool);
  return 0;
}

// The bytes are copied before the slot is marked, so a failure leaves the map and the count
// untouched. number may be null.
int AddPoolElement(ChartMemHandle pool, const void* element, std::uint32_t elementSize,
                   std::uint32_t* number) {
  LockedPool h(pool);
  if (!h || !element || elementSize != h->elementSize || h->used >= 2147483647u) return 0;
  if (h->used >= h->capacity && !growPool(h.operator->())) return 0;
  const void* freeByte = std::memchr(h->mapAddress, 0, h->capacity);
  if (!freeByte) return 0;
  const auto n = static_cast<std::uint32_t>(static_cast<const unsigned char*>(freeByte) - h->mapAddress);
  unsigned char* at = elementAddress(h.operator->(), n);
  if (!at) return 0;
  std::memcpy(at, element, elementSize);
  h->mapAddress[n] = 1;
  ++h->used;
  if (number) *number = n;
  return 1;
}

// Clears just the map byte; the element's bytes and the block sizes stay. Freeing the same number
// twice in a row fails, as the byte is already 0.
int FreePoolElement(ChartMemHandle pool, std::uint32_t number) {
  LockedPool h(pool);
  if (!h || !inUse(h.operator->(), number)) return 0;
  h->mapAddress[number] = 0;
  --h->used;
  return 1;
}

std::uint32_t PoolUsedCount(ChartMemHandle pool) {
  LockedPool h(pool);
  return h ? h->used : 0;
}

int ReadPoolElement(ChartMemHandle pool, void* buffer, std::uint32_t elementSize,
                    std::uint32_t number) {
  LockedPool h(pool);
  if (!h || !buffer || elementSize != h->elementSize || !inUse(h.operator->(), number)) return 0;
  const unsigned char* at = elementAddress(h.operator->(), number);
  if (!at) return 0;
  std::memcpy(buffer, at, elementSize);
  return 1;
}

int WritePoolElement(ChartMemHandle pool, const void* buffer, std::uint32_t elementSize,
                     std::uint32_t number) {
  LockedPool h(pool);
  if (!h || !buffer || elementSize != h->elementSize || !inUse(h.operator->(), number)) return 0;
  unsigned char* at = elementAddress(h.operator->(), number);
  if (!at) return 0;
  std::memcpy(at, buffer, elementSize);
  return 1;
}

// Measures block 0 alone: a new pool with growth 8 and 20-byte elements gives 160.
std::uint32_t PoolBlockSize(ChartMemHandle pool) {
  LockedPool h(pool);
  return h ? static_cast<std::uint32_t>(chartmem::Size(h->blocks[0])) : 0;
}

int PoolElementAddress(ChartMemHandle pool, void** address, std::uint32_t number) {
  LockedPool h(pool);
  if (!h || !address || !inUse(h.operator->(), number)) return 0;
  unsigned char* at = elementAddress(h.operator->(), number);
  if (!at) return 0;
  *address = at;
  return 1;
}

int GetPoolInfo(ChartMemHandle pool, PoolInfo* info) {
  LockedPool h(pool);
  if (!h || !info) return 0;
  info->used = h->used;
  info->elementSize = h->elementSize;
  info->growth = h->growth;
  info->capacity = h->capacity;
  info->elementsPerBlock = h->elementsPerBlock;
  info->blocksInUse = 0;
  // This also counts a block left behind by a failed growth.
  for (ChartMemHandle b : h->blocks) info->blocksInUse += b != 0;
  return 1;
}
