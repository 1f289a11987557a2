// Tests of the plain malloc allocator behind label "NewDelete".
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"

// Takes pointers from plain, cached and aligned allocation, looks them up with Contains and
// GetPtrSize, then gives them back through the plain or the cached release. A released address
// must at once stop reading as owned, even if its block may be kept for reuse, and addresses the
// allocator did not hand out must be refused. The threaded test runs in two phases, because the
// lists filled by the first set of threads are read by the second.
TEST(IphoneNewLabelAllocator, OwnsOnlyWhatItAllocated)
{
    IphoneNewLabelAllocator allocator("TEST");
    void* mine = allocator.Allocate(24, 16);
    void* plain = malloc(24);
    alignas(16) char onStack[32];

    EXPECT_TRUE(allocator.Contains(mine));
    EXPECT_FALSE(allocator.Contains(plain));
    EXPECT_FALSE(allocator.Contains(onStack));
    EXPECT_FALSE(allocator.TryDeallocate(onStack)) << "a foreign pointer is never handed to free()";
    EXPECT_GE(allocator.GetPtrSize(mine), 24u);

    EXPECT_TRUE(allocator.TryDeallocate(mine));
    EXPECT_FALSE(allocator.Contains(mine));
    free(plain);
}

// The global operators' small path: blocks come back through the thread's cache only to requests
// they hold, whichever release took them, and a pointer that is not the allocator's is refused.
TEST(IphoneNewLabelAllocator, CachedBlocksServeOnlyRequestsTheyHold)
{
    IphoneNewLabelAllocator allocator("TEST");
    // The pairs 24/25 and 40/41 straddle 16-byte steps shifted by 8, so a block kept after a
    // 24-byte request must not serve 25 bytes unless it holds them. The last two entries test the
    // upper edge of the cache, which is inclusive.
    const size_t sizes[] = { 1, 24, 25, 40, 41, 300, IphoneNewLabelAllocator::kLargestCachedRequest - 1, IphoneNewLabelAllocator::kLargestCachedRequest };
    std::vector<std::pair<void*, size_t>> blocks;
    // The first round leaves released blocks behind, and later rounds can be served from them, so
    // the same checks then cover reuse.
    for (int round = 0; round < 3; ++round)
    {
        for (size_t size : sizes)
        {
            for (int copy = 0; copy < 3; ++copy)
            {
                void* ptr = allocator.AllocateCached(size);
                ASSERT_NE(ptr, nullptr);
                EXPECT_TRUE(allocator.Contains(ptr));
                ASSERT_GE(allocator.GetPtrSize(ptr), size) << "round " << round;
                memset(ptr, 0xA5, size);
                blocks.push_back({ ptr, size });
            }
        }
        // Released through both routes: the operators' cached one and the manager's plain one.
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            // With three copies per size the parity alternates between sizes: copies 0 and 2 of
            // the 1-byte blocks take the cached route, but just the middle copy of the 24-byte
            // ones does.
            EXPECT_TRUE(i % 2 == 0 ? allocator.TryFreeCached(blocks[i].first) : allocator.TryDeallocate(blocks[i].first));
            EXPECT_FALSE(allocator.Contains(blocks[i].first));
        }
        blocks.clear();
    }
    alignas(16) char onStack[32];
    EXPECT_FALSE(allocator.TryFreeCached(onStack)) << "a foreign pointer is never handed to free() nor kept";
    void* plain = allocator.Allocate(5000, 16);
    EXPECT_TRUE(allocator.TryFreeCached(plain)) << "a block above the classes goes straight back";
    EXPECT_FALSE(allocator.Contains(plain));
    // Null counts as released, as deleting a null pointer is a no-op in C++.
    EXPECT_TRUE(allocator.TryFreeCached(nullptr));
}

TEST(IphoneNewLabelAllocator, ServesStrictAlignmentsAndKeepsDataOnReallocate)
{
    IphoneNewLabelAllocator allocator("TEST");
    const size_t alignments[] = { 16, 32, 64, 256, 4096 };
    for (size_t align : alignments)
    {
        char* ptr = static_cast<char*>(allocator.Allocate(100, align));
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % align, 0u);
        memset(ptr, 0x3C, 100);
        // Growing from 100 to 3000 bytes invites a move, and the new address must meet the same
        // alignment while the first 100 bytes survive.
        char* moved = static_cast<char*>(allocator.Reallocate(ptr, 3000, align));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % align, 0u);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(moved[i], 0x3C);
        EXPECT_TRUE(allocator.Contains(moved));
        // A reallocation may stay in place, and then the old address is still the live block, so
        // it is checked only after a move.
        if (moved != ptr)
        {
            EXPECT_FALSE(allocator.Contains(ptr));
        }
        allocator.Deallocate(moved);
        EXPECT_FALSE(allocator.Contains(moved));
    }
}

// Blocks made on one thread and released on another while every thread keeps allocating: each
// release finds its block, and nothing stays recorded once everything is released.
TEST(IphoneNewLabelAllocator, ReleasesBlocksOfOtherThreadsWhileThreadsAllocate)
{
    IphoneNewLabelAllocator allocator("TEST");
    const int kThreads = 4;
    const int kBlocks = 2000;
    // The outer vector has its full size before the threads start, so each thread appends to its
    // own list without a lock.
    std::vector<std::vector<void*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&allocator, &made, t]() {
            for (int i = 0; i < kBlocks; ++i)
                made[t].push_back(allocator.Allocate(size_t(8 + (i * 53 + t) % 300), 16));
        });
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();

    std::atomic<int> failures{ 0 };
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&allocator, &made, &failures, t]() {
            // The threads release in a ring: thread 3 takes the blocks of thread 0, so each list
            // has exactly one releaser.
            const std::vector<void*>& neighbours = made[(t + 1) % kThreads];
            for (int i = 0; i < kBlocks; ++i)
            {
                void* own = allocator.Allocate(size_t(16 + i % 200), 16);
                if (own == nullptr || !allocator.TryDeallocate(neighbours[i]) || !allocator.TryDeallocate(own))
                    failures.fetch_add(1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures.load(), 0);
    // The blocks named own may have reused the released addresses, but they are gone by now too,
    // so a remaining record would be stale.
    int stillRecorded = 0;
    for (const std::vector<void*>& blocks : made)
        for (void* block : blocks)
            stillRecorded += allocator.Contains(block) ? 1 : 0;
    EXPECT_EQ(stillRecorded, 0);
}
