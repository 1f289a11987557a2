// Tests of the fixed-size block pools.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "tests/Runtime/Core/Memory/ConsoleCapture.h"

namespace
{
    // The requested sizes next to the sizes the pool must report after rounding.
    struct PoolShape
    {
        size_t blockSize;
        size_t bubbleSize;
        size_t expectedBlockSize;
        size_t expectedBubbleSize;
    };

    class MemoryPoolShape : public ::testing::TestWithParam<PoolShape>
    {
    };
}

TEST_P(MemoryPoolShape, RoundsBlocksAndBubbles)
{
    const PoolShape& shape = GetParam();
    MemoryPool pool(kMemPoolAlloc, "TEST", shape.blockSize, shape.bubbleSize);
    EXPECT_EQ(pool.GetBlockSize(), shape.expectedBlockSize);
    EXPECT_EQ(pool.GetBubbleSize(), shape.expectedBubbleSize);
    // The division drops the tail of a bubble: 48-byte blocks in 4096 bytes give 85 blocks and
    // leave 16 bytes unused.
    EXPECT_EQ(pool.GetBlocksPerBubble(), shape.expectedBubbleSize / shape.expectedBlockSize);

    // Every block of the first bubble comes out in address order, then a second bubble is added.
    std::vector<char*> blocks;
    for (size_t i = 0; i < pool.GetBlocksPerBubble(); ++i)
    {
        blocks.push_back(static_cast<char*>(pool.Allocate()));
        ASSERT_NE(blocks.back(), nullptr);
        if (i > 0)
        {
            EXPECT_EQ(blocks[i] - blocks[i - 1], ptrdiff_t(pool.GetBlockSize()));
        }
    }
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    // The first bubble is now used up, so this one request has to bring in the second.
    void* next = pool.Allocate();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    EXPECT_EQ(std::set<char*>(blocks.begin(), blocks.end()).size(), blocks.size());
}

// Bubbles round up to multiples of 4096: 5000 becomes 8192, 1 becomes 4096, and one 10000-byte
// block needs 12288.
INSTANTIATE_TEST_SUITE_P(Shapes, MemoryPoolShape, ::testing::Values(
    // A free block holds the link to the next one, so the smallest block is a pointer.
    PoolShape{ 3, 5000, sizeof(void*), 8192 },
    PoolShape{ 48, 4096, 48, 4096 },
    PoolShape{ 100, 1, 100, 4096 },
    // A bubble always holds at least one block.
    PoolShape{ 10000, 4096, 10000, 12288 }));

TEST(MemoryPool, ReusesReleasedBlocksFirst)
{
    MemoryPool pool(kMemPoolAlloc, "TEST", 32, 4096);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    // Releasing null must leave the free list as it is, or the order expected below would change.
    pool.Deallocate(nullptr);
    pool.Deallocate(a);
    pool.Deallocate(b);
    // Released blocks come back last in, first out: b was released after a, so it is served first,
    // and no second bubble is needed.
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPool, BubblesKeepTheirAlignmentAndLabel)
{
    MemoryPool pool(kMemPoolAlloc, "TEST", 64, 4096, 256);
    void* block = pool.Allocate();
    // The 256-byte alignment belongs to the bubble, so it is checked on its first block; the next
    // one lies just 64 bytes further.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 256, 0u);
    EXPECT_EQ(pool.GetLabel(), kMemPoolAlloc);
    pool.DeleteAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(pool.Allocate(), nullptr) << "a pool stays usable after DeleteAll";
}

TEST(MemoryPool, RefusesRequestsLargerThanItsBlocks)
{
    MemoryPool pool(kMemPoolAlloc, "TEST", 24, 4096);
    ConsoleCapture console;
    EXPECT_EQ(pool.Allocate(25), nullptr);
    EXPECT_TRUE(console.Contains("requested larger amount than block size! requested: 25, blocksize: 24"));
    // The refusal comes before any memory is taken, so the pool is still empty.
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(pool.Allocate(24), nullptr);
}

TEST(MemoryPool, RegisteredPoolsAreKeptForCleanup)
{
    // The count is compared with its earlier value because the registry is shared by the whole
    // process and may already hold pools.
    const size_t before = MemoryPool::GetRegisteredPoolCount();
    MemoryPool* pool = ORVIX_NEW(MemoryPool, kMemPoolAlloc)(kMemPoolAlloc, "REGISTERED", 16, 4096);
    ASSERT_NE(pool->Allocate(), nullptr);
    // The pool is not deleted here, because the registry holds on to it after this call.
    MemoryPool::RegisterStatic(pool);
    EXPECT_EQ(MemoryPool::GetRegisteredPoolCount(), before + 1);
}
