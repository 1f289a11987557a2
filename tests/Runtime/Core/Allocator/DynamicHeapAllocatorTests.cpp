// Tests of the pool heap: pool choice by size, pool release, large blocks and their retries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/AllocationHeader.h"
#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "tests/Runtime/Core/Allocator/TestLowLevelAllocators.h"
#include "tests/Runtime/Core/Memory/ConsoleCapture.h"

// Exercises a heap that cuts smaller requests out of shared pools and gives others a large block
// of their own. The tests follow a request through rounding, the choice between pool and large
// block, reallocation and release, and read the outcome from the heap's counters.
// FailingLowLevelAllocator refuses requests above a static limit and counts the refusals, which
// drives the fallback paths; its fixture resets that state around each test. The extern
// declaration keeps this heap variant from being instantiated here, so its definition must be
// linked in.
extern template class DynamicHeapAllocator<FailingLowLevelAllocator>;

namespace
{
    const size_t kHeapKB = 1024;
    // With pools of 1024 KB, a quarter pool is 256 KB. The tests use 200 KB and 300 KB to land on
    // either side of that limit.
    const size_t kPoolSize = 1024 * kHeapKB;
    typedef DynamicHeapAllocator<LowLevelAllocator> Heap;

    class FailingHeapTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // With the limit at SIZE_MAX nothing is refused until a test lowers it.
            FailingLowLevelAllocator::s_FailAbove = SIZE_MAX;
            FailingLowLevelAllocator::s_Refusals = 0;
        }
        // The limit is static and would otherwise carry over into whatever uses this allocator
        // next.
        void TearDown() override { FailingLowLevelAllocator::s_FailAbove = SIZE_MAX; }
    };
}

TEST(DynamicHeapAllocator, RoundsRequestsToTheirListGranularity)
{
    // The step grows with the size: 1000 goes up to 1008 in steps of 16, 1025 to 1056 in steps of
    // 32, and one byte over 200 KB to 204 KB in steps of 4 KB.
    const struct { size_t size; size_t align; size_t rounded; } cases[] = {
        { 1, 16, 16 }, { 32, 16, 32 }, { 33, 16, 48 }, { 100, 16, 112 },
        { 1000, 16, 1008 }, { 1025, 16, 1056 }, { 200 * kHeapKB + 1, 16, 204 * kHeapKB } };
    for (const auto& c : cases)
    {
        size_t rounded = 0;
        ASSERT_TRUE(Heap::RoundRequestSize(c.size, c.align, rounded));
        EXPECT_EQ(rounded, c.rounded) << c.size;
    }
    size_t rounded = 0;
    // Rounding up this close to SIZE_MAX would wrap around to a tiny size, so the request has to
    // be refused.
    EXPECT_FALSE(Heap::RoundRequestSize(SIZE_MAX - 3, 16, rounded));
}

TEST(DynamicHeapAllocator, TwoHundredKilobytesOpenPoolsWhenTheOthersAreFull)
{
    Heap heap(kPoolSize, 0, true, "TEST");
    std::vector<void*> blocks;
    blocks.push_back(heap.Allocate(200 * kHeapKB, 16));
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    EXPECT_EQ(heap.GetReservedMemorySize(), kPoolSize);
    // At most five blocks of 200 KB fit into 1024 KB, so the sixth must open a second pool at the
    // latest. The bound of 8 ends the loop if that never happens.
    while (heap.GetPoolCount() == 1)
    {
        blocks.push_back(heap.Allocate(200 * kHeapKB, 16));
        ASSERT_LT(blocks.size(), 8u);
    }
    EXPECT_EQ(heap.GetPoolCount(), 2u);
    EXPECT_EQ(heap.GetLargeBlockCount(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
    for (void* block : blocks)
        heap.Deallocate(block);
    // Each pool goes when its last block is freed, so none is left.
    EXPECT_EQ(heap.GetPoolCount(), 0u);
}

TEST(DynamicHeapAllocator, ThreeHundredKilobytesOnlyTryTheFirstPool)
{
    Heap heap(kPoolSize, 0, true, "TEST");
    // No pool yet: a request of a quarter pool or more never opens one.
    void* large = heap.Allocate(300 * kHeapKB, 16);
    EXPECT_EQ(heap.GetPoolCount(), 0u);
    EXPECT_EQ(heap.GetLargeBlockCount(), 1u);

    // A request below a quarter pool may open a pool, which gives the next 300 KB requests a first
    // pool to try.
    void* small = heap.Allocate(100 * kHeapKB, 16);
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    void* inPool = heap.Allocate(300 * kHeapKB, 16);
    EXPECT_EQ(heap.GetLargeBlockCount(), 1u) << "the first pool had room";
    void* inPool2 = heap.Allocate(300 * kHeapKB, 16);
    void* overflow = heap.Allocate(300 * kHeapKB, 16);
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    // Two requests raised the count by one: one was placed in the pool, and the other became a
    // large block without opening a second pool.
    EXPECT_EQ(heap.GetLargeBlockCount(), 2u);

    // Twice the pool size can never fit a pool, so this is a large block whatever room is left.
    void* huge = heap.Allocate(2 * kPoolSize, 16);
    EXPECT_EQ(heap.GetLargeBlockCount(), 3u);
    for (void* block : { large, small, inPool, inPool2, overflow, huge })
    {
        ASSERT_NE(block, nullptr);
        // Contains has to recognise both kinds, blocks inside a pool and large blocks.
        EXPECT_TRUE(heap.Contains(block));
    }
    for (void* block : { large, small, inPool, inPool2, overflow, huge })
        heap.Deallocate(block);
    // Pool blocks are known by the pool's range, so only the released pools stop containing them.
    for (void* block : { large, small, inPool, inPool2, overflow, huge })
        EXPECT_FALSE(heap.Contains(block));
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);
}

TEST(DynamicHeapAllocator, LargeBlocksUseTheSharedHeaderAndCounters)
{
    Heap heap(kPoolSize, 0, true, "TEST");
    char* block = static_cast<char*>(heap.Allocate(2 * kPoolSize, 64));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(AllocationHeader::GetRequestedSize(block), 2 * kPoolSize);
    EXPECT_EQ(heap.GetPtrSize(block), 2 * kPoolSize);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 2 * kPoolSize);
    EXPECT_EQ(heap.GetReservedMemorySize(), 2 * kPoolSize);
    // Reaching a 64-byte boundary can cost up to 63 bytes on top of the header. That extra counts
    // as bookkeeping, so the reserved size above is exactly the requested 2 MB.
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 64 + AllocationHeader::kSize - 1);
    heap.Deallocate(block);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
}

TEST(DynamicHeapAllocator, ReturnsAnEmptyPoolAtOnce)
{
    Heap heap(kPoolSize, 0, true, "TEST");
    void* a = heap.Allocate(64, 16);
    // The second block keeps the pool alive when the first is freed, so the count shows that only
    // the last release returns it.
    void* b = heap.Allocate(64, 16);
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    heap.Deallocate(a);
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    heap.Deallocate(b);
    EXPECT_EQ(heap.GetPoolCount(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

TEST(DynamicHeapAllocator, ReallocateInsideAPoolAndOutOfIt)
{
    Heap heap(kPoolSize, 0, true, "TEST");
    char* ptr = static_cast<char*>(heap.Allocate(100, 16));
    ASSERT_NE(ptr, nullptr);
    for (int i = 0; i < 100; ++i)
        ptr[i] = char(i);
    char* grown = static_cast<char*>(heap.Reallocate(ptr, 4000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown, ptr) << "free space follows the only block";
    // The heap may round the size up, so 4000 is a lower bound.
    EXPECT_GE(heap.GetAllocatedMemorySize(), 4000u);

    // Two pool sizes cannot fit where the block is, so it must move: a large block is made, the
    // contents are copied and the old block is freed.
    char* large = static_cast<char*>(heap.Reallocate(grown, 2 * kPoolSize, 16));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetLargeBlockCount(), 1u);
    EXPECT_EQ(heap.GetPoolCount(), 0u) << "the pool emptied by the move is released";
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(large[i], char(i));
    // Reallocating to size 0 frees the block and returns null.
    EXPECT_EQ(heap.Reallocate(large, 0, 16), nullptr);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);

    // This array lies on the stack, in no pool and in no large block, so the heap must neither
    // resize nor free it.
    alignas(16) char foreign[32];
    EXPECT_EQ(heap.Reallocate(foreign, 64, 16), nullptr) << "a block of unknown size is not copied";
    EXPECT_FALSE(heap.TryDeallocate(foreign));
}

TEST_F(FailingHeapTest, HalvesThePoolRequestWhileItStaysAboveTwiceTheSize)
{
    DynamicHeapAllocator<FailingLowLevelAllocator> heap(kPoolSize, 0, true, "TEST");
    FailingLowLevelAllocator::s_FailAbove = 300 * kHeapKB;
    void* block = heap.Allocate(100 * kHeapKB, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    // The requests for 1024 KB and 512 KB exceed the 300 KB limit and are the two refusals. 256 KB
    // passes and is still above twice the 100 KB wanted.
    EXPECT_EQ(heap.GetReservedMemorySize(), 256 * kHeapKB);
    EXPECT_EQ(FailingLowLevelAllocator::s_Refusals, 2);
    heap.Deallocate(block);

    // 200 KB: halving would go below twice the size, so the request becomes a large block.
    FailingLowLevelAllocator::s_FailAbove = 400 * kHeapKB;
    FailingLowLevelAllocator::s_Refusals = 0;
    // By the same rule 1024 KB and 512 KB are refused, and 256 KB is below the 400 KB needed to go
    // on. The block alone stays under the limit and succeeds.
    void* large = heap.Allocate(200 * kHeapKB, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 0u);
    EXPECT_EQ(heap.GetLargeBlockCount(), 1u);
    heap.Deallocate(large);
}

TEST_F(FailingHeapTest, RetriesALargeBlockFourTimesThenGivesUp)
{
    DynamicHeapAllocator<FailingLowLevelAllocator> heap(kPoolSize, 0, true, "TEST");
    // The request is twice this limit, so every attempt is refused.
    FailingLowLevelAllocator::s_FailAbove = kPoolSize;
    ConsoleCapture console;
    EXPECT_EQ(heap.Allocate(2 * kPoolSize, 16), nullptr);
    // One first attempt and four retries make five refusals.
    EXPECT_EQ(FailingLowLevelAllocator::s_Refusals, 5);
    std::string expected;
    // Each retry logs its number from 1 to 4, and one last message reports the final failure. The
    // whole text is compared, so the order and any extra output count too.
    for (int probe = 1; probe <= 4; ++probe)
        expected += "DynamicHeapAllocator allocation probe " + std::to_string(probe)
            + " failed - Could not get memory for large allocation 2097152.\n";
    expected += "DynamicHeapAllocator out of memory - Could not get memory for large allocation 2097152!\n";
    EXPECT_EQ(console.Get(), expected);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
}
