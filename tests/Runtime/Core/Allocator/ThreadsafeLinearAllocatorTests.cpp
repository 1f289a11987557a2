// Tests of the job temporary allocator: headers, block recycling, thread pieces, overflow, and a
// multi-thread stress that catches two live allocations sharing bytes (and races, under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"

namespace
{
    const size_t kLinearKB = 1024;
    typedef ThreadsafeLinearAllocator::Header Header;

    const Header& HeaderOf(const void* ptr)
    {
        return *reinterpret_cast<const Header*>(static_cast<const char*>(ptr) - sizeof(Header));
    }
}

TEST(ThreadsafeLinearAllocator, WritesAndRetiresItsHeaders)
{
    ThreadsafeLinearAllocator allocator(256 * kLinearKB, 64, "TEST");
    char* ptr = static_cast<char*>(allocator.Allocate(100, 64));
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % 64, 0u);
    const Header& header = HeaderOf(ptr);
    EXPECT_EQ(header.size, 100u);
    EXPECT_EQ(header.marker, ThreadsafeLinearAllocator::kLiveMarker);
    EXPECT_EQ(header.position & 1, 0u);
    EXPECT_EQ((header.position >> 1) & 0xFF, 0u);
    EXPECT_GE(header.position >> 9, sizeof(Header));
    EXPECT_LT(header.position >> 9, sizeof(Header) + 64);
    EXPECT_EQ(allocator.GetPtrSize(ptr), 100u);
    EXPECT_TRUE(allocator.Contains(ptr));

    allocator.Deallocate(ptr);
    EXPECT_EQ(header.marker, ThreadsafeLinearAllocator::kFreedMarker);
}

TEST(ThreadsafeLinearAllocator, ABlockSizedRequestOverflows)
{
    ThreadsafeLinearAllocator allocator(256 * kLinearKB, 64, "TEST");
    char* ptr = static_cast<char*>(allocator.Allocate(256 * kLinearKB, 16));
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(HeaderOf(ptr).position & 1, 1u);
    EXPECT_EQ(allocator.GetOverflowCount(), 1);
    EXPECT_EQ(allocator.GetBlockCount(), 1);
    EXPECT_TRUE(allocator.Contains(ptr));
    memset(ptr, 0x77, 256 * kLinearKB);
    allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetOverflowCount(), 0);
    EXPECT_FALSE(allocator.Contains(ptr));

    alignas(16) char foreign[64];
    EXPECT_FALSE(allocator.Contains(foreign + 32));
}

TEST(ThreadsafeLinearAllocator, OverflowsWhileEveryBlockIsLiveAndRecyclesTheFirstToEmpty)
{
    ThreadsafeLinearAllocator allocator(256 * kLinearKB, 64, "TEST");
    // Each of these fills most of a block, so every one opens the next block.
    const size_t chunk = 200 * kLinearKB;
    std::vector<void*> chunks;
    for (int i = 0; i < 64; ++i)
    {
        chunks.push_back(allocator.Allocate(chunk, 16));
        ASSERT_EQ(HeaderOf(chunks.back()).position & 1, 0u) << i;
        EXPECT_EQ(int((HeaderOf(chunks.back()).position >> 1) & 0xFF), i);
    }
    EXPECT_EQ(allocator.GetBlockCount(), 64);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 64 * 256 * kLinearKB);

    void* spill = allocator.Allocate(chunk, 16);
    EXPECT_EQ(HeaderOf(spill).position & 1, 1u);
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), -1);
    void* small = allocator.Allocate(64, 16);
    EXPECT_EQ(HeaderOf(small).position & 1, 1u) << "with no current block even small requests overflow";

    // Block 17's last allocation goes: it is emptied and serves the next request from its start.
    allocator.Deallocate(chunks[17]);
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), 17);
    void* reused = allocator.Allocate(chunk, 16);
    EXPECT_EQ(HeaderOf(reused).position & 1, 0u);
    EXPECT_EQ(reused, chunks[17]);
    EXPECT_EQ(allocator.GetBlockCount(), 64);

    allocator.Deallocate(small);
    allocator.Deallocate(spill);
    allocator.Deallocate(reused);
    for (size_t i = 0; i < chunks.size(); ++i)
        if (i != 17)
            allocator.Deallocate(chunks[i]);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

TEST(ThreadsafeLinearAllocator, ReallocateKeepsFittingBlocksAndMovesGrowingOnes)
{
    ThreadsafeLinearAllocator allocator(64 * kLinearKB, 4, "TEST");
    char* ptr = static_cast<char*>(allocator.Allocate(400, 16));
    memset(ptr, 0x42, 400);
    EXPECT_EQ(allocator.Reallocate(ptr, 100, 16), ptr);
    EXPECT_EQ(allocator.GetPtrSize(ptr), 100u);
    char* moved = static_cast<char*>(allocator.Reallocate(ptr, 5000, 16));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, ptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(moved[i], 0x42);
    EXPECT_EQ(HeaderOf(ptr).marker, ThreadsafeLinearAllocator::kFreedMarker);
    allocator.Deallocate(moved);
}

namespace
{
    bool IsOverflow(const void* ptr) { return (HeaderOf(ptr).position & 1) != 0; }
}

// Small requests come from a piece of a block that the calling thread claims for itself; the
// block resets only once every piece and large claim in it has been freed, whichever thread frees.
TEST(ThreadsafeLinearAllocator, ThreadPiecesKeepTheirBlockUntilTheLastFree)
{
    // One block of eight 8 KB pieces; requests up to 2 KB are served from pieces.
    ThreadsafeLinearAllocator allocator(64 * kLinearKB, 1, "TEST");
    char* mine = static_cast<char*>(allocator.Allocate(100, 16));
    char* theirs = nullptr;
    std::thread([&] { theirs = static_cast<char*>(allocator.Allocate(100, 16)); }).join();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_GE(theirs - mine, ptrdiff_t(8 * kLinearKB)) << "each thread has a piece of its own";
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 2u);
    EXPECT_GT(allocator.GetAllocatedMemorySize(), 0u);

    // Large requests fill the other six pieces; the next one finds every block live.
    std::vector<void*> large;
    for (int i = 0; i < 6; ++i)
    {
        large.push_back(allocator.Allocate(3 * kLinearKB, 16));
        ASSERT_FALSE(IsOverflow(large.back())) << i;
    }
    void* spill = allocator.Allocate(3 * kLinearKB, 16);
    EXPECT_TRUE(IsOverflow(spill));
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), -1);

    for (void* ptr : large)
        allocator.Deallocate(ptr);
    allocator.Deallocate(theirs);
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), -1) << "this thread's piece still holds an allocation";
    std::thread([&] { allocator.Deallocate(mine); }).join();
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), -1) << "the empty piece is still claimed";
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);

    // The next request finds its piece empty in a block that is no longer current: the piece
    // goes, the block resets and serves from its start again.
    void* again = allocator.Allocate(100, 16);
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), 0);
    EXPECT_EQ(again, mine);
    allocator.Deallocate(again);
    allocator.Deallocate(spill);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

TEST(ThreadsafeLinearAllocator, AThreadMovingToAnotherAllocatorLetsItsPieceGo)
{
    ThreadsafeLinearAllocator first(64 * kLinearKB, 1, "FIRST");
    ThreadsafeLinearAllocator second(64 * kLinearKB, 1, "SECOND");
    void* a = first.Allocate(100, 16);
    void* b = second.Allocate(100, 16);
    EXPECT_FALSE(IsOverflow(a));
    EXPECT_FALSE(IsOverflow(b));
    first.Deallocate(a);
    EXPECT_EQ(first.GetNumberOfAllocations(), 0u);

    // With the piece released, large claims can take the whole block and, once freed, reset it.
    std::vector<void*> large;
    for (int i = 0; i < 7; ++i)
        large.push_back(first.Allocate(3 * kLinearKB, 16));
    for (void* ptr : large)
        EXPECT_FALSE(IsOverflow(ptr));
    void* spill = first.Allocate(3 * kLinearKB, 16);
    EXPECT_TRUE(IsOverflow(spill));
    for (void* ptr : large)
        first.Deallocate(ptr);
    EXPECT_EQ(first.GetCurrentBlockIndex(), 0);
    first.Deallocate(spill);
    second.Deallocate(b);
    EXPECT_EQ(second.GetNumberOfAllocations(), 0u);
}

namespace
{
    // Eight threads allocate, fill, check and free job memory, handing a share of their blocks
    // to other threads to free. With two tiny blocks, blocks switch and reset all the time, so a
    // reset that raced with an allocation would hand out bytes that are still live: the fill
    // check sees it, and ThreadSanitizer sees the unsynchronised writes. Returns the failures.
    int RunJobMemoryStress(size_t blockSize, int blockCount, size_t maxRequest)
    {
        ThreadsafeLinearAllocator allocator(blockSize, blockCount, "STRESS");
        const int kThreads = 8;
        const int kIterations = 20000;

        struct Block { uint8_t* ptr; size_t size; uint8_t fill; };
        std::mutex sharedMutex;
        std::vector<Block> shared;
        std::atomic<int> failures{ 0 };

        auto check = [&](const Block& block) {
            for (size_t i = 0; i < block.size; ++i)
            {
                if (block.ptr[i] != block.fill)
                {
                    failures.fetch_add(1);
                    return;
                }
            }
        };

        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([&, t] {
                std::mt19937 random(unsigned(t + 1));
                std::vector<Block> own;
                for (int i = 0; i < kIterations; ++i)
                {
                    size_t size = 16 + random() % (maxRequest - 15);
                    uint8_t* ptr = static_cast<uint8_t*>(allocator.Allocate(size, 16));
                    if (ptr == nullptr)
                    {
                        failures.fetch_add(1);
                        continue;
                    }
                    uint8_t fill = uint8_t(t * 31 + i);
                    memset(ptr, fill, size);
                    Block block{ ptr, size, fill };
                    if (random() % 4 == 0)
                    {
                        std::lock_guard<std::mutex> lock(sharedMutex);
                        shared.push_back(block);
                    }
                    else
                        own.push_back(block);

                    if (own.size() > 6 || (!own.empty() && random() % 3 == 0))
                    {
                        size_t index = random() % own.size();
                        check(own[index]);
                        allocator.Deallocate(own[index].ptr);
                        own[index] = own.back();
                        own.pop_back();
                    }
                    Block other{ nullptr, 0, 0 };
                    {
                        std::lock_guard<std::mutex> lock(sharedMutex);
                        if (shared.size() > 8)
                        {
                            other = shared.front();
                            shared.erase(shared.begin());
                        }
                    }
                    if (other.ptr != nullptr)
                    {
                        check(other);
                        allocator.Deallocate(other.ptr);
                    }
                }
                for (const Block& block : own)
                {
                    check(block);
                    allocator.Deallocate(block.ptr);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const Block& block : shared)
        {
            check(block);
            allocator.Deallocate(block.ptr);
        }
        if (allocator.GetNumberOfAllocations() != 0 || allocator.GetOverflowCount() != 0)
            failures.fetch_add(1);
        return failures.load();
    }
}

TEST(ThreadsafeLinearAllocator, ConcurrentUseNeverHandsOutLiveBytes)
{
    const struct { size_t blockSize; int blockCount; size_t maxRequest; } rounds[] = {
        { 2 * kLinearKB, 2, 316 }, { 1 * kLinearKB, 2, 216 }, { 2 * kLinearKB, 2, 316 }, { 4 * kLinearKB, 4, 716 },
        // Every request from thread pieces, freed by their own and by other threads.
        { 64 * kLinearKB, 2, 400 },
    };
    for (const auto& round : rounds)
        EXPECT_EQ(RunJobMemoryStress(round.blockSize, round.blockCount, round.maxRequest), 0) << round.blockSize << " x " << round.blockCount;
}
