// Tests of the tracked default heap: its block header, owner records, block cache and counters.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/AllocationHeader.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/OrvixDefaultAllocator.h"
#include "tests/Runtime/Core/Allocator/TestLowLevelAllocators.h"

// Checks the tracked heap from its raw header words up to its totals, using two low-level
// allocators: one that places system blocks at a chosen offset, and the ordinary one. The offset
// is static state, so a test that uses it sets it before the first allocation. Requests pass
// through a heap, which records the owner and counts the bytes, and the tests compare Contains,
// GetPtrSize and the counters with what they asked for. Further tests cover blocks that cross
// threads, move between heaps or outlive their heap.
extern template class OrvixDefaultAllocator<OffsetLowLevelAllocator>;

namespace
{
    // One placement of the system block, with the padding the heap must insert in front of the
    // header to align the user pointer.
    struct HeaderCase
    {
        size_t systemOffset; // system block's distance above a 256-byte boundary
        size_t align;
        size_t expectedPadding;
    };

    class DefaultAllocatorHeader : public ::testing::TestWithParam<HeaderCase>
    {
    };
}

// A system block one header word below a 16-byte boundary needs no padding for alignment 16;
// otherwise the padding length sits below the header and the rest of the padding reads 0xAA.
TEST_P(DefaultAllocatorHeader, PlacesUserPointerAndHeaderWords)
{
    const HeaderCase& c = GetParam();
    OffsetLowLevelAllocator::s_Offset = c.systemOffset;
    OrvixDefaultAllocator<OffsetLowLevelAllocator> allocator("TEST");

    const size_t size = 40;
    char* user = static_cast<char*>(allocator.Allocate(size, c.align));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(user) % c.align, 0u);

    char* system = static_cast<char*>(AllocationHeader::GetSystemBlock(user));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(system) % 256, c.systemOffset);
    // The user pointer follows the padding and one header word. With an 8-byte header, offset 0
    // and alignment 64, the padding is 56 and the distance 64.
    EXPECT_EQ(size_t(user - system), AllocationHeader::kSize + c.expectedPadding);
    // The header word holds the size shifted left by one, with the low bit telling whether padding
    // exists: 40 bytes read as 80 without padding and 81 with it.
    EXPECT_EQ(AllocationHeader::GetHeaderWord(user), AllocationHeader::Word((size << 1) | (c.expectedPadding != 0 ? 1 : 0)));
    EXPECT_EQ(AllocationHeader::GetPadding(user), c.expectedPadding);
    // The loop stops one word before the end of the padding, as that word holds the padding
    // length. With 56 bytes of padding and an 8-byte word, bytes 0 to 47 are checked.
    for (size_t i = 0; i + AllocationHeader::kSize < c.expectedPadding; ++i)
        EXPECT_EQ(uint8_t(system[i]), 0xAA) << i;
    EXPECT_EQ(allocator.GetPtrSize(user), size);
    allocator.Deallocate(user);
}

// The header takes part in the alignment: a block one word below 16 puts the user pointer at 16,
// so alignment 64 needs 48 more bytes. In the last case the header's own size is already a
// multiple of 4.
INSTANTIATE_TEST_SUITE_P(Offsets, DefaultAllocatorHeader, ::testing::Values(
    HeaderCase{ 16 - AllocationHeader::kSize, 16, 0 },
    HeaderCase{ 0, 16, 16 - AllocationHeader::kSize },
    HeaderCase{ 0, 64, 64 - AllocationHeader::kSize },
    HeaderCase{ 16 - AllocationHeader::kSize, 64, 64 - 16 },
    HeaderCase{ 0, 4, 0 }));

TEST(OrvixDefaultAllocator, ContainsExactlyItsLivePointers)
{
    OrvixDefaultAllocator<LowLevelAllocator> allocator("TEST");
    OrvixDefaultAllocator<LowLevelAllocator> other("OTHER");
    std::vector<char*> blocks;
    for (int i = 0; i < 200; ++i)
        blocks.push_back(static_cast<char*>(allocator.Allocate(size_t(1 + i % 48), 16)));
    char* foreign = static_cast<char*>(other.Allocate(16, 16));

    for (char* block : blocks)
    {
        ASSERT_TRUE(allocator.Contains(block));
        EXPECT_FALSE(allocator.Contains(block + 16)) << "no two allocations share a granule";
    }
    EXPECT_FALSE(allocator.Contains(foreign));
    // The refusal must also leave the block with its real owner, which the next check confirms.
    EXPECT_FALSE(allocator.TryDeallocate(foreign));
    EXPECT_TRUE(other.Contains(foreign));

    for (char* block : blocks)
    {
        allocator.Deallocate(block);
        EXPECT_FALSE(allocator.Contains(block));
    }
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    other.Deallocate(foreign);
}

TEST(OrvixDefaultAllocator, CountsRequestedBytesAndPeak)
{
    OrvixDefaultAllocator<LowLevelAllocator> allocator("TEST");
    const size_t perBlock = OrvixDefaultAllocator<LowLevelAllocator>::kBookKeepingPerAllocation;
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(300, 16);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 400u);
    // Reserved memory is the requested bytes plus a fixed amount per block, so two live blocks add
    // it twice and the total can be predicted exactly.
    EXPECT_EQ(allocator.GetReservedMemorySize(), 400u + 2 * perBlock);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 2u);
    EXPECT_GE(allocator.GetBookKeepingMemorySize(), 2 * perBlock);
    allocator.Deallocate(b);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 100u);
    // The peak keeps the 400 bytes reached with both blocks live, although the current total has
    // dropped to 100.
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 400u);
    allocator.Deallocate(a);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 0u);
}

TEST(OrvixDefaultAllocator, ReallocateKeepsDataAcrossPaddingChanges)
{
    OffsetLowLevelAllocator::s_Offset = 16 - AllocationHeader::kSize;
    OrvixDefaultAllocator<OffsetLowLevelAllocator> allocator("TEST");
    // With this offset, alignment 16 needs no padding while 64 and 128 do, so each step after the
    // first changes the distance from system block to user pointer. The data must follow that
    // shift both when growing and when shrinking.
    const struct { size_t size; size_t align; } steps[] = { { 64, 16 }, { 200, 64 }, { 30, 16 }, { 5000, 128 }, { 100, 16 } };

    char* ptr = static_cast<char*>(allocator.Allocate(48, 16));
    ASSERT_NE(ptr, nullptr);
    for (int i = 0; i < 48; ++i)
        ptr[i] = char(i);
    size_t valid = 48;
    for (const auto& step : steps)
    {
        char* moved = static_cast<char*>(allocator.Reallocate(ptr, step.size, step.align));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % step.align, 0u);
        // The count of known bytes can only shrink: it goes 48, 48, 30, 30, 30. Growing to 5000
        // does not bring back what the 30-byte step cut off.
        valid = std::min(valid, step.size);
        for (size_t i = 0; i < valid; ++i)
            ASSERT_EQ(moved[i], char(i)) << "size " << step.size;
        EXPECT_TRUE(allocator.Contains(moved));
        EXPECT_EQ(allocator.GetPtrSize(moved), step.size);
        // One block is live throughout, so the total equals the step size only if the old size was
        // taken off.
        EXPECT_EQ(allocator.GetAllocatedMemorySize(), step.size);
        ptr = moved;
    }
    allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

TEST(OrvixDefaultAllocator, ImpossibleSizesFailWithoutWrapping)
{
    OrvixDefaultAllocator<LowLevelAllocator> allocator("TEST");
    // The first two would wrap once header and alignment are added. The third is the top bit
    // alone, which the left shift in the header word would lose, leaving a stored size of 0.
    const size_t sizes[] = { SIZE_MAX, SIZE_MAX - 8, (SIZE_MAX >> 1) + 1 };
    for (size_t size : sizes)
        EXPECT_EQ(allocator.Allocate(size, 16), nullptr) << size;
    void* block = allocator.Allocate(16, 16);
    EXPECT_EQ(allocator.Reallocate(block, SIZE_MAX - 4, 16), nullptr);
    EXPECT_TRUE(allocator.Contains(block)) << "a failed reallocation keeps the block";
    allocator.Deallocate(block);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

// A released small block waits in the thread's cache and may serve another heap next: it is then
// that heap's alone.
TEST(OrvixDefaultAllocator, AReleasedBlockBelongsOnlyToTheHeapThatMakesItAgain)
{
    OrvixDefaultAllocator<LowLevelAllocator> first("FIRST");
    OrvixDefaultAllocator<LowLevelAllocator> second("SECOND");
    void* block = first.Allocate(72, 16);
    ASSERT_NE(block, nullptr);
    first.Deallocate(block);
    EXPECT_FALSE(first.Contains(block));
    EXPECT_FALSE(first.TryDeallocate(block)) << "a second release finds nothing";

    // The sizes 72 and 80 are close enough that the cached block may serve this request, but the
    // test does not depend on it and compares no addresses.
    void* again = second.Allocate(80, 16);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(second.Contains(again));
    EXPECT_FALSE(first.Contains(again));
    // A reused block must report the new request, 80, and not the 72 bytes it was first made for.
    EXPECT_EQ(second.GetPtrSize(again), 80u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(again) % 16, 0u);
    memset(again, 0x3C, 80);
    second.Deallocate(again);
    EXPECT_EQ(first.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(second.GetNumberOfAllocations(), 0u);
}

// Blocks made on other threads and released on their own or on the heap's thread: the totals
// are exact once the threads are done, and every block is the heap's until it is released.
TEST(OrvixDefaultAllocator, CountsStayExactWithBlocksMadeAndReleasedOnOtherThreads)
{
    OrvixDefaultAllocator<LowLevelAllocator> allocator("TEST");
    const size_t perBlock = OrvixDefaultAllocator<LowLevelAllocator>::kBookKeepingPerAllocation;
    const int kThreads = 4;
    const int kBlocks = 300;
    std::vector<std::vector<char*>> kept(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{ 0 };
    for (int t = 0; t < kThreads; ++t)
    {
        // The index t is captured by value because the loop changes it while the threads run; the
        // rest is shared by reference and outlives them.
        threads.emplace_back([&, t]() {
            for (int i = 0; i < kBlocks; ++i)
            {
                // Small and large requests, released at once or kept for the heap's thread.
                size_t size = i % 10 == 0 ? 3000 : size_t(1 + (i * 37) % 900);
                char* block = static_cast<char*>(allocator.Allocate(size, 16));
                if (block == nullptr || !allocator.Contains(block))
                {
                    // Failures are counted and checked after the join, because a fatal assertion
                    // in here would leave just the lambda and not the test.
                    ++wrong;
                    continue;
                }
                block[size - 1] = char(i);
                // Every third block is kept, 100 per thread and 400 in all, and those with i a
                // multiple of 30 are large ones.
                if (i % 3 == 0)
                    kept[t].push_back(block);
                else
                    allocator.Deallocate(block);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(wrong.load(), 0);

    size_t live = 0;
    size_t bytes = 0;
    for (const std::vector<char*>& blocks : kept)
    {
        for (char* block : blocks)
        {
            ASSERT_TRUE(allocator.Contains(block));
            // The expected totals are built from the blocks themselves, so they do not lean on the
            // counters they are compared with.
            bytes += allocator.GetPtrSize(block);
            ++live;
        }
    }
    EXPECT_EQ(allocator.GetNumberOfAllocations(), live);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), bytes);
    EXPECT_EQ(allocator.GetReservedMemorySize(), bytes + live * perBlock);
    // How far the threads overlapped decides the real peak, so only a lower bound is certain.
    EXPECT_GE(allocator.GetPeakAllocatedMemorySize(), bytes);

    for (const std::vector<char*>& blocks : kept)
    {
        for (char* block : blocks)
        {
            // The threads that made these blocks have ended, so the release must work and be
            // counted without them.
            allocator.Deallocate(block);
            EXPECT_FALSE(allocator.Contains(block));
        }
    }
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 0u);
}

// A heap destroyed with blocks still live leaves them to nobody, even to a later heap that is
// given the same number in the owner map.
TEST(OrvixDefaultAllocator, BlocksLeftByADestroyedHeapBelongToNoLaterHeap)
{
    void* leftover;
    {
        OrvixDefaultAllocator<LowLevelAllocator> gone("GONE");
        leftover = gone.Allocate(48, 16);
        ASSERT_NE(leftover, nullptr);
    }
    // This heap is made after the first one is gone, so it can be given the same number.
    OrvixDefaultAllocator<LowLevelAllocator> later("LATER");
    EXPECT_FALSE(later.Contains(leftover));
    EXPECT_FALSE(later.TryDeallocate(leftover));
    // No heap will release the block now, so the test does. The user pointer lies past the header
    // and any padding, and free needs the start of the system block.
    free(AllocationHeader::GetSystemBlock(leftover));
}
