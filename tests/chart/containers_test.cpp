// RecordCollection and ElementPool: the cases the row store relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/core/element_pool.h"
#include "chart/core/movable_memory.h"
#include "chart/core/record_collection.h"

namespace {

// Drives collections and element pools through their handles and compares exact status codes. The
// two families report in opposite ways: collection calls answer 0 for success and 1 for refusal,
// with 3 for a key not found, while pool calls answer 1 for success and 0 for failure. A list of
// large elements keeps its bytes in a pool, whose handle CollectionInfo exposes, so some cases
// look at both layers at once. Allocation failure is a switch shared by everything that allocates,
// so a test that sets it has to reset it to -1.
struct CollectionCase {
  std::uint32_t kind, size, limit;
  int result;
};

TEST(RecordCollection, CreationRefusesBadShapes) {
  const CollectionCase cases[] = {
      {kSortedKeys, 8, 10, 1},   // a sorted set holds 32-bit keys only
      {kSortedKeys, 4, 10, 0},
      {kList, 0, 10, 1},          // no element size
      {kList, 4, 0xFFFFFFFFu, 1}, // limit reserved
      {kList, 2, 10, 0},
      {kList, 58, 10, 0},         // indirect
      {3, 4, 10, 1},              // unknown kind
  };
  for (const auto& c : cases) {
    ChartMemHandle h = 0;
    EXPECT_EQ(CreateCollection(c.kind, c.size, c.limit, 5000, &h), c.result)
        << "kind " << c.kind << " size " << c.size;
    // h starts at 0 in each round, so this checks both directions: a refusal leaves no handle, and
    // a success delivers one.
    EXPECT_EQ(h != 0, c.result == 0);
    if (h) EXPECT_EQ(DestroyCollection(h), 0);
  }
}

TEST(RecordCollection, SortedSetKeepsEqualKeysInArrivalOrder) {
  ChartMemHandle h;
  ASSERT_EQ(CreateCollection(kSortedKeys, 4, 100, 0, &h), 0);
  const std::uint32_t keys[] = {5, 3, 5, 1};
  // Traced: 5 goes to 0, 3 goes to 0 and pushes 5 to 1, the second 5 lands behind the first at 2,
  // and 1 goes to 0.
  const std::uint32_t expectedIndex[] = {0, 0, 2, 0};
  for (int i = 0; i < 4; ++i) {
    // 99 is no possible position here, so an index that was never written shows up.
    std::uint32_t index = 99;
    ASSERT_EQ(AppendElement(h, &keys[i], &index), 0);
    EXPECT_EQ(index, expectedIndex[i]) << "key " << keys[i];
  }
  const std::uint32_t sorted[] = {1, 3, 5, 5};
  for (std::uint32_t i = 0; i < 4; ++i) {
    std::uint32_t k = 0;
    ASSERT_EQ(GetElement(h, &k, i), 0);
    EXPECT_EQ(k, sorted[i]);
  }
  std::uint32_t index = 99;
  const std::uint32_t four = 4, five = 5, big = 0x80000000u;
  EXPECT_EQ(FindKey(h, &four, &index), 3);
  // The two fives sit at 2 and 3, and the search reports the first of them.
  EXPECT_EQ(FindKey(h, &five, &index), 0);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(FindKey(h, &big, &index), 3);
  // Keys compare unsigned: 0x80000000 sorts after 5.
  ASSERT_EQ(AppendElement(h, &big, &index), 0);
  // A signed comparison would treat this key as negative and put it at 0 instead of behind both
  // fives.
  EXPECT_EQ(index, 4u);
  DestroyCollection(h);
}

// Key search works on sorted sets only. A list answers 3 even though the key was just stored, the
// same code as for a missing key.
TEST(RecordCollection, FindKeyOnListIsNotFound) {
  ChartMemHandle h;
  ASSERT_EQ(CreateCollection(kList, 4, 10, 0, &h), 0);
  const std::uint32_t k = 7;
  ASSERT_EQ(AppendElement(h, &k, nullptr), 0);
  EXPECT_EQ(FindKey(h, &k, nullptr), 3);
  DestroyCollection(h);
}

TEST(RecordCollection, SlotsGrowBy256) {
  ChartMemHandle h;
  ASSERT_EQ(CreateCollection(kList, 4, 1000, 0, &h), 0);
  CollectionInfo info;
  // 256 elements exactly fill the first step of slots. The limit of 1000 is far off, so the next
  // append has to grow the slots and not fail.
  for (std::uint32_t i = 0; i < 256; ++i) ASSERT_EQ(AppendElement(h, &i, nullptr), 0);
  ASSERT_EQ(GetCollectionInfo(h, &info), 0);
  EXPECT_EQ(info.capacity, 256u);
  const std::uint32_t v = 256;
  ASSERT_EQ(AppendElement(h, &v, nullptr), 0);
  ASSERT_EQ(GetCollectionInfo(h, &info), 0);
  EXPECT_EQ(info.capacity, 512u);
  // Reads all 257 values back, since growing must carry over the first 256.
  for (std::uint32_t i = 0; i <= 256; ++i) {
    std::uint32_t got;
    ASSERT_EQ(GetElement(h, &got, i), 0);
    EXPECT_EQ(got, i);
  }
  DestroyCollection(h);
}

TEST(RecordCollection, LimitIsEnforcedAndOnlyRaised) {
  ChartMemHandle h;
  ASSERT_EQ(CreateCollection(kList, 58, 3, 5000, &h), 0);
  unsigned char e[58] = {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(AppendElement(h, e, nullptr), 0);
  // The limit counts elements, so append and insert are both refused once three are stored,
  // although the slots could hold more.
  EXPECT_EQ(AppendElement(h, e, nullptr), 1);
  EXPECT_EQ(InsertElement(h, e, 0), 1);
  // Raising the limit from 3 to 4 admits exactly one more element.
  EXPECT_EQ(SetCollectionLimit(h, 4), 0);
  EXPECT_EQ(AppendElement(h, e, nullptr), 0);
  EXPECT_EQ(SetCollectionLimit(h, 2), 1);
  EXPECT_EQ(SetCollectionLimit(h, 4), 1);  // not larger
  // Four means that none of the refused calls changed the count.
  EXPECT_EQ(CollectionCount(h), 4u);
  DestroyCollection(h);
}

TEST(RecordCollection, IndirectRemovalFreesAndReusesPoolNumber) {
  ChartMemHandle h;
  ASSERT_EQ(CreateCollection(kList, 58, 5000, 5000, &h), 0);
  CollectionInfo info;
  ASSERT_EQ(GetCollectionInfo(h, &info), 0);
  // A nonzero pool handle shows that 58-byte elements are stored indirectly.
  ASSERT_NE(info.pool, 0u);
  unsigned char e[58];
  for (int i = 0; i < 3; ++i) {
    std::memset(e, 'a' + i, sizeof e);
    ASSERT_EQ(AppendElement(h, e, nullptr), 0);
  }
  EXPECT_EQ(PoolUsedCount(info.pool), 3u);
  // Elements a, b and c hold pool numbers 0, 1 and 2. Removing list index 0 must also free number
  // 0 in the pool, or the used count would stay at 3.
  ASSERT_EQ(RemoveElement(h, 0), 0);
  EXPECT_EQ(PoolUsedCount(info.pool), 2u);
  void* freedSlot = nullptr;
  EXPECT_EQ(PoolElementAddress(info.pool, &freedSlot, 0), 0);  // number 0 is free now
  std::memset(e, 'z', sizeof e);
  ASSERT_EQ(AppendElement(h, e, nullptr), 0);
  EXPECT_EQ(PoolElementAddress(info.pool, &freedSlot, 0), 1);   // and reused
  // Looks into the pool directly: z went into the slot that a gave up, although it is last in the
  // list. List order and pool numbers are independent.
  EXPECT_EQ(static_cast<unsigned char*>(freedSlot)[0], 'z');
  // Order of the list: b, c, z.
  const char expected[] = {'b', 'c', 'z'};
  for (std::uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(GetElement(h, e, i), 0);
    EXPECT_EQ(e[0], expected[i]);
  }
  DestroyCollection(h);
}

TEST(RecordCollection, InsertMoveAndBounds) {
  ChartMemHandle h;
  ASSERT_EQ(CreateCollection(kList, 4, 100, 0, &h), 0);
  for (std::uint32_t v : {10u, 20u, 30u}) ASSERT_EQ(AppendElement(h, &v, nullptr), 0);
  const std::uint32_t v15 = 15, v40 = 40;
  EXPECT_EQ(InsertElement(h, &v15, 1), 0);
  EXPECT_EQ(InsertElement(h, &v40, 4), 0);  // index == count appends
  EXPECT_EQ(InsertElement(h, &v40, 6), 1);
  // The second index is the final position: 10 leaves index 0, the others close up, and it then
  // stands at index 3.
  EXPECT_EQ(MoveElement(h, 0, 3), 0);  // 15 20 30 10 40
  EXPECT_EQ(MoveElement(h, 4, 0), 0);  // 40 15 20 30 10
  // A move onto itself is refused like a bad index.
  EXPECT_EQ(MoveElement(h, 2, 2), 1);
  // With five elements the last valid target is 4. Only insertion accepts an index equal to the
  // count.
  EXPECT_EQ(MoveElement(h, 0, 5), 1);
  const std::uint32_t expected[] = {40, 15, 20, 30, 10};
  for (std::uint32_t i = 0; i < 5; ++i) {
    std::uint32_t got;
    ASSERT_EQ(GetElement(h, &got, i), 0);
    EXPECT_EQ(got, expected[i]);
  }
  std::uint32_t got;
  EXPECT_EQ(GetElement(h, &got, 5), 1);
  EXPECT_EQ(PutElement(h, &got, 5), 1);
  EXPECT_EQ(RemoveElement(h, 5), 1);
  const std::uint32_t v99 = 99;
  EXPECT_EQ(PutElement(h, &v99, 2), 0);
  ASSERT_EQ(GetElement(h, &got, 2), 0);
  EXPECT_EQ(got, 99u);
  void* address = nullptr;
  ASSERT_EQ(ElementAddress(h, &address, 2), 0);
  EXPECT_EQ(*static_cast<std::uint32_t*>(address), 99u);
  // The result matters here, because CollectionCount also answers 0 for a bad handle.
  EXPECT_EQ(ClearCollection(h), 0);
  EXPECT_EQ(CollectionCount(h), 0u);
  DestroyCollection(h);
}

TEST(RecordCollection, BadHandlesFailWithoutChanges) {
  // A block that does not start with the tag.
  const ChartMemHandle other = chartmem::Alloc(256);
  std::memcpy(chartmem::Lock(other), "MC11", 4);
  chartmem::Unlock(other);
  const std::uint32_t v = 1;
  std::uint32_t out = 0;
  void* address = nullptr;
  // Three kinds of bad handle: zero, a live block with a foreign start, and a number that no
  // allocation here returned.
  for (ChartMemHandle h : {ChartMemHandle{0}, other, ChartMemHandle{0xFFFFF}}) {
    EXPECT_EQ(AppendElement(h, &v, nullptr), 1);
    EXPECT_EQ(InsertElement(h, &v, 0), 1);
    EXPECT_EQ(RemoveElement(h, 0), 1);
    EXPECT_EQ(ClearCollection(h), 1);
    EXPECT_EQ(GetElement(h, &out, 0), 1);
    EXPECT_EQ(ElementAddress(h, &address, 0), 1);
    // The count has no error code, so a bad handle looks like an empty collection.
    EXPECT_EQ(CollectionCount(h), 0u);
    EXPECT_EQ(FindKey(h, &v, nullptr), 3);
    EXPECT_EQ(SetCollectionLimit(h, 10), 1);
    EXPECT_EQ(DestroyCollection(h), 1);
    EXPECT_EQ(PoolUsedCount(h), 0u);
    EXPECT_EQ(AddPoolElement(h, &v, 4, &out), 0);
    // A failed DestroyPool hands the handle back, and 0 means success. For h = 0 the two answers
    // are the same.
    EXPECT_EQ(DestroyPool(h), h);
  }
  // A pool handle is not a collection, nor the other way round.
  ChartMemHandle c;
  ASSERT_EQ(CreateCollection(kList, 4, 10, 0, &c), 0);
  const ChartMemHandle pool = CreatePool(kPoolCreateFlag, 4, 10, 10);
  ASSERT_NE(pool, 0u);
  EXPECT_EQ(AppendElement(pool, &v, nullptr), 1);
  EXPECT_EQ(AddPoolElement(c, &v, 4, &out), 0);
  // The foreign block must stay allocated until here, to show that the refused calls did not
  // overwrite its first bytes.
  EXPECT_EQ(std::memcmp(chartmem::Lock(other), "MC11", 4), 0);
  chartmem::Unlock(other);
  EXPECT_EQ(DestroyPool(pool), 0u);
  EXPECT_EQ(DestroyCollection(c), 0);
  // Stale handles do not reach the block that took their place.
  EXPECT_EQ(CollectionCount(c), 0u);
  EXPECT_EQ(AppendElement(c, &v, nullptr), 1);
  chartmem::Free(other);
}

TEST(ElementPool, CreationRules) {
  EXPECT_EQ(CreatePool(0, 58, 0, 100), 0u);              // flag 0x2 missing
  EXPECT_EQ(CreatePool(kPoolCreateFlag, 0, 0, 100), 0u); // no element size
  EXPECT_EQ(CreatePool(kPoolCreateFlag, 70000, 0, 100), 0u);  // larger than a block
  const ChartMemHandle small = CreatePool(kPoolCreateFlag, 58, 0, 3);
  ASSERT_NE(small, 0u);
  PoolInfo info;
  ASSERT_EQ(GetPoolInfo(small, &info), 1);
  EXPECT_EQ(info.growth, 8u);  // raised to at least 8
  EXPECT_EQ(info.capacity, 8u);
  // The first block is only as large as the capacity, 8 * 58 = 464 bytes, and not a full block.
  EXPECT_EQ(PoolBlockSize(small), 8u * 58);
  EXPECT_EQ(DestroyPool(small), 0u);
}

TEST(ElementPool, RowSizedPoolFillsFiftyFiveBlocksThenRefuses) {
  const ChartMemHandle pool = CreatePool(kPoolCreateFlag, 58, 5000, 5000);
  ASSERT_NE(pool, 0u);
  PoolInfo info;
  ASSERT_EQ(GetPoolInfo(pool, &info), 1);
  // 1129 elements take 65482 bytes. The requested growth of 5000 is cut to this number, so each
  // step adds one whole block.
  EXPECT_EQ(info.elementsPerBlock, 1129u);
  EXPECT_EQ(info.growth, 1129u);
  EXPECT_EQ(PoolBlockSize(pool), 1129u * 58);
  unsigned char e[58] = {};
  std::uint32_t number = 0;
  const std::uint32_t full = 1129u * 55;
  for (std::uint32_t i = 0; i < full; ++i) {
    std::memcpy(e, &i, 4);
    ASSERT_EQ(AddPoolElement(pool, e, 58, &number), 1) << i;
    // Numbers are handed out in order without gaps as long as nothing has been freed.
    ASSERT_EQ(number, i);
  }
  ASSERT_EQ(GetPoolInfo(pool, &info), 1);
  EXPECT_EQ(info.blocksInUse, 55);
  EXPECT_EQ(info.capacity, full);
  EXPECT_EQ(AddPoolElement(pool, e, 58, &number), 0);  // a 56th block would pass the limit
  EXPECT_EQ(PoolUsedCount(pool), full);
  // Every element kept its bytes across the growth steps.
  for (std::uint32_t i = 0; i < full; i += 997) {
    ASSERT_EQ(ReadPoolElement(pool, e, 58, i), 1);
    std::uint32_t got;
    std::memcpy(&got, e, 4);
    EXPECT_EQ(got, i);
  }
  // A freed number makes room again.
  EXPECT_EQ(FreePoolElement(pool, 100), 1);
  // Freeing the same number twice fails the second time.
  EXPECT_EQ(FreePoolElement(pool, 100), 0);
  EXPECT_EQ(AddPoolElement(pool, e, 58, &number), 1);
  // The pool was full, so 100 is the only number it can give out.
  EXPECT_EQ(number, 100u);
  EXPECT_EQ(DestroyPool(pool), 0u);
}

TEST(ElementPool, GrowthAcrossAPartialBlock) {
  // 3000-byte elements: 21 per block, growth 8: blocks fill 8, 16, then 21 + 3.
  const ChartMemHandle pool = CreatePool(kPoolCreateFlag, 3000, 0, 8);
  ASSERT_NE(pool, 0u);
  std::vector<unsigned char> e(3000);
  for (std::uint32_t i = 0; i < 30; ++i) {
    std::memset(e.data(), static_cast<int>(i), e.size());
    std::uint32_t n;
    ASSERT_EQ(AddPoolElement(pool, e.data(), 3000, &n), 1);
  }
  PoolInfo info;
  ASSERT_EQ(GetPoolInfo(pool, &info), 1);
  EXPECT_EQ(info.elementsPerBlock, 21u);
  // Capacity goes 8, 16, 24, 32. At 32 the first block holds 21 elements and the second holds 11.
  EXPECT_EQ(info.capacity, 32u);
  EXPECT_EQ(info.blocksInUse, 2);
  for (std::uint32_t i = 0; i < 30; ++i) {
    ASSERT_EQ(ReadPoolElement(pool, e.data(), 3000, i), 1);
    EXPECT_EQ(e[0], i);
    // The first and last byte together show that the element survived growth over its full length.
    EXPECT_EQ(e[2999], i);
  }
  EXPECT_EQ(ReadPoolElement(pool, e.data(), 2999, 0), 0);  // size must match
  // Number 31 lies within the capacity of 32, but only 0 to 29 were handed out.
  EXPECT_EQ(ReadPoolElement(pool, e.data(), 3000, 31), 0); // not in use
  EXPECT_EQ(WritePoolElement(pool, e.data(), 3000, 40), 0); // beyond the capacity
  EXPECT_EQ(DestroyPool(pool), 0u);
}

TEST(Containers, FailedAllocationsLeaveNothingBehind) {
  const std::size_t before = chartmem::LiveBlocks();
  for (long n = 0; n < 5; ++n) {
    // The first n allocations succeed and later ones fail, so each round breaks creation at
    // another step until it gets all it needs.
    chartmem::FailAllocationsAfter(n);
    ChartMemHandle h = 0;
    const int result = CreateCollection(kList, 58, 5000, 5000, &h);
    chartmem::FailAllocationsAfter(-1);
    if (result == 0) {
      DestroyCollection(h);
    } else {
      EXPECT_EQ(h, 0u);
    }
    EXPECT_EQ(chartmem::LiveBlocks(), before) << "after " << n << " allocations";
  }
  // A failed growth leaves the collection as it was.
  ChartMemHandle h;
  ASSERT_EQ(CreateCollection(kList, 4, 1000, 0, &h), 0);
  for (std::uint32_t i = 0; i < 256; ++i) ASSERT_EQ(AppendElement(h, &i, nullptr), 0);
  // With 0 the very next allocation fails, which is the one the 257th element needs for more
  // slots.
  chartmem::FailAllocationsAfter(0);
  const std::uint32_t v = 256;
  EXPECT_EQ(AppendElement(h, &v, nullptr), 1);
  chartmem::FailAllocationsAfter(-1);
  EXPECT_EQ(CollectionCount(h), 256u);
  // The same append succeeds once memory is back, so the failed attempt left the collection
  // usable.
  EXPECT_EQ(AppendElement(h, &v, nullptr), 0);
  DestroyCollection(h);
  EXPECT_EQ(chartmem::LiveBlocks(), before);
}

}  // namespace
