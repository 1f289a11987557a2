// Tests of the per-thread temporary stack: release order, overflow, growth and in-place resizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/OrvixDefaultAllocator.h"
#include "Runtime/Core/Allocator/StackAllocator.h"

namespace
{
    const size_t kKB = 1024;

    class StackAllocatorTest : public ::testing::Test
    {
    protected:
        OrvixDefaultAllocator<LowLevelAllocator> m_Overflow{ "OVERFLOW" };
    };
}

TEST_F(StackAllocatorTest, OutOfOrderReleasesComeBackWithTheTop)
{
    StackAllocator stack(64 * kKB, "TEST", &m_Overflow);
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    void* c = stack.Allocate(300, 16);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 600u);
    EXPECT_EQ(stack.GetBookKeepingMemorySize(), 3 * StackAllocator::kHeaderSize);

    stack.Deallocate(b);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 400u);
    // b's bytes are still held by c: a new block goes above c.
    void* d = stack.Allocate(200, 16);
    EXPECT_GT(d, c);
    stack.Deallocate(d);

    stack.Deallocate(c);
    // c and the freed b beneath it return together: the next block lands where b was.
    void* e = stack.Allocate(200, 16);
    EXPECT_EQ(e, b);
    stack.Deallocate(e);
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(stack.Allocate(100, 16), a);
}

TEST_F(StackAllocatorTest, OldestFirstReleasesEmptyTheStackOnlyWithTheLastLiveBlock)
{
    StackAllocator stack(4 * kKB, "TEST", &m_Overflow);
    void* blocks[6];
    for (int i = 0; i < 6; ++i)
        blocks[i] = i % 2 == 0 ? stack.AllocateInBlock(64) : stack.Allocate(64, 16);
    // Too big for the block: an overflow allocation, which must not count as a stack block.
    void* overflow = stack.Allocate(8 * kKB, 16);
    ASSERT_TRUE(overflow != nullptr);
    EXPECT_FALSE(stack.DeallocateInBlock(overflow));

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(stack.DeallocateInBlock(blocks[i]));
        // A second release of a freed block must not be taken for the last live one.
        stack.DeallocateInBlock(blocks[0]);
        EXPECT_FALSE(stack.IsEmpty());
    }
    // The newest block still holds everything beneath it.
    void* above = stack.AllocateInBlock(32);
    EXPECT_GT(above, blocks[5]);
    stack.Deallocate(above);

    EXPECT_TRUE(stack.DeallocateInBlock(blocks[5]));
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.AllocateInBlock(64), blocks[0]);
    stack.Deallocate(blocks[0]);
    stack.Deallocate(overflow);
    EXPECT_TRUE(stack.IsEmpty());
}

// The stack keeps its top in the first word of the free position, which at a full stack lies just
// past the block's last byte: a block that ends exactly there must still fit (the sanitizer tree
// catches a write past the block), and the stack must come back whole from it.
// Releases in every order against a model of the stack: the next block always starts just above
// the highest block still live (its bytes rounded to 16, then a header), or at the bottom once none
// is, however the blocks beneath were released and whichever path pushed them.
TEST_F(StackAllocatorTest, TheNextBlockStartsAboveTheHighestLiveBlockAfterAnyReleaseOrder)
{
    struct Block { char* user; size_t size; };
    const size_t sizes[] = { 1, 16, 17, 40, 64, 100, 256, 1000 };
    for (unsigned seed = 1; seed <= 8; ++seed)
    {
        StackAllocator stack(256 * kKB, "TEST", &m_Overflow);
        char* bottom = static_cast<char*>(stack.AllocateInBlock(1));
        ASSERT_NE(bottom, nullptr);
        stack.Deallocate(bottom);
        std::mt19937 random(seed);
        std::vector<Block> live;
        size_t liveBytes = 0;
        for (int step = 0; step < 3000; ++step)
        {
            bool push = live.empty() || (live.size() < 48 && random() % 2 == 0);
            if (push)
            {
                size_t size = sizes[random() % (sizeof(sizes) / sizeof(sizes[0]))];
                bool inlinePath = random() % 2 == 0;
                char* user = static_cast<char*>(inlinePath ? stack.AllocateInBlock(size) : stack.Allocate(size, 16));
                ASSERT_NE(user, nullptr);
                ASSERT_FALSE(m_Overflow.Contains(user));
                live.push_back({ user, size });
                liveBytes += size;
            }
            else
            {
                // Every push lands above every live block, so the list runs bottom to top. The top
                // half the time, else any live block (most of them below the top).
                size_t index = random() % 2 == 0 ? live.size() - 1 : random() % live.size();
                ASSERT_TRUE(stack.DeallocateInBlock(live[index].user)) << "seed " << seed << " step " << step;
                liveBytes -= live[index].size;
                live.erase(live.begin() + std::ptrdiff_t(index));
            }

            char* expected = bottom;
            for (const Block& block : live)
                expected = std::max(expected, block.user + ((block.size + 15) & ~size_t(15)) + 16);
            ASSERT_EQ(stack.IsEmpty(), live.empty()) << "seed " << seed << " step " << step;
            ASSERT_EQ(stack.GetNumberOfAllocations(), live.size()) << "seed " << seed << " step " << step;
            ASSERT_EQ(stack.GetAllocatedMemorySize(), liveBytes) << "seed " << seed << " step " << step;
            char* probe = static_cast<char*>(stack.AllocateInBlock(1));
            ASSERT_EQ(probe, expected) << "seed " << seed << " step " << step << ", " << live.size() << " live";
            ASSERT_TRUE(stack.DeallocateInBlock(probe));
        }
        for (const Block& block : live)
            stack.Deallocate(block.user);
        EXPECT_TRUE(stack.IsEmpty());
        EXPECT_EQ(stack.AllocateInBlock(1), bottom);
        stack.Deallocate(bottom);
    }
}

TEST_F(StackAllocatorTest, ABlockEndingExactlyAtTheEndOfTheStackFitsAndComesBack)
{
    const size_t kBlock = 4 * kKB;
    for (int inlinePath = 0; inlinePath < 2; ++inlinePath)
    {
        StackAllocator stack(kBlock, "TEST", &m_Overflow);
        auto push = [&](size_t size) { return inlinePath ? stack.AllocateInBlock(size) : stack.Allocate(size, 16); };
        char* first = static_cast<char*>(push(100));
        ASSERT_NE(first, nullptr);
        // The rest of the block: the first block's bytes rounded to 16, then a header.
        const size_t rest = size_t(stack.GetBlockSize()) - 2 * 16 - 112;
        char* last = static_cast<char*>(push(rest));
        ASSERT_NE(last, nullptr) << "inline " << inlinePath;
        EXPECT_FALSE(m_Overflow.Contains(last));
        memset(last, 0x5a, rest);
        EXPECT_EQ(stack.AllocateInBlock(1), nullptr) << "the stack is full";
        void* overflow = stack.Allocate(1, 16);
        EXPECT_TRUE(m_Overflow.Contains(overflow));
        stack.Deallocate(overflow);
        EXPECT_EQ(stack.GetAllocatedMemorySize(), 100 + rest);

        // The full top released first: the next block takes its place.
        stack.Deallocate(last);
        EXPECT_EQ(push(rest), last);
        // Released under the top, then the top: the stack is empty and starts over.
        stack.Deallocate(first);
        EXPECT_FALSE(stack.IsEmpty());
        stack.Deallocate(last);
        EXPECT_TRUE(stack.IsEmpty());
        EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
        EXPECT_EQ(stack.GetPeakAllocatedMemorySize(), 100 + rest);
        EXPECT_EQ(push(kBlock - 16), first) << "one block as large as the stack";
        stack.Deallocate(first);
    }
}

// The inline path serves only what it can place whole: an empty request and the huge ones (whose
// rounded step would wrap, or pass the end of the address space from any free position) are
// refused without touching the stack, on an empty stack and above a live block alike.
TEST_F(StackAllocatorTest, TheInlinePathRefusesEmptyAndHugeRequestsAndLeavesTheStackAsItWas)
{
    const size_t kRefused[] = { 0, size_t(0x80000000u), size_t(0x80000001u), size_t(1) << 40, SIZE_MAX / 2, SIZE_MAX - 31, SIZE_MAX - 15, SIZE_MAX };
    StackAllocator stack(4 * kKB, "TEST", &m_Overflow);
    char* bottom = static_cast<char*>(stack.AllocateInBlock(1));
    ASSERT_NE(bottom, nullptr);
    stack.Deallocate(bottom);
    for (int withLiveBlock = 0; withLiveBlock < 2; ++withLiveBlock)
    {
        char* live = withLiveBlock ? static_cast<char*>(stack.AllocateInBlock(40)) : nullptr;
        const size_t allocated = withLiveBlock ? 40 : 0;
        const size_t peak = stack.GetPeakAllocatedMemorySize();
        for (size_t size : kRefused)
        {
            EXPECT_EQ(stack.AllocateInBlock(size), nullptr) << "size " << size << ", live block " << withLiveBlock;
            EXPECT_EQ(stack.GetAllocatedMemorySize(), allocated) << "size " << size;
            EXPECT_EQ(stack.GetNumberOfAllocations(), size_t(withLiveBlock)) << "size " << size;
            EXPECT_EQ(stack.GetPeakAllocatedMemorySize(), peak) << "size " << size;
        }
        // The next block lands where it would have without the refused requests.
        char* next = static_cast<char*>(stack.AllocateInBlock(1));
        EXPECT_EQ(next, withLiveBlock ? live + 48 + 16 : bottom);
        stack.Deallocate(next);
        if (live != nullptr)
            stack.Deallocate(live);
        EXPECT_TRUE(stack.IsEmpty());
    }
}

TEST_F(StackAllocatorTest, AlignsBlocksAndHeaders)
{
    StackAllocator stack(64 * kKB, "TEST", &m_Overflow);
    const size_t alignments[] = { 16, 32, 8, 64, 256, 1 };
    char* blocks[6];
    char* first = nullptr;
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 6; ++i)
        {
            char* ptr = static_cast<char*>(stack.Allocate(24, alignments[i]));
            ASSERT_NE(ptr, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % alignments[i], 0u);
            EXPECT_EQ(stack.GetPtrSize(ptr), 24u);
            EXPECT_TRUE(stack.Contains(ptr));
            if (i > 0)
            {
                EXPECT_GE(ptr, blocks[i - 1] + 24 + StackAllocator::kHeaderSize) << "blocks and headers do not overlap";
            }
            blocks[i] = ptr;
        }
        // Released newest first, the padding of every aligned block comes back with it.
        for (int i = 5; i >= 0; --i)
            stack.Deallocate(blocks[i]);
        EXPECT_TRUE(stack.IsEmpty());
        if (round == 1)
        {
            EXPECT_EQ(blocks[0], first) << "the second round starts where the first did";
        }
        first = blocks[0];
    }
}

TEST_F(StackAllocatorTest, OverflowGoesToTheOverflowAllocatorAndIsReleasedThere)
{
    StackAllocator stack(4 * kKB, "TEST", &m_Overflow);
    void* inBlock = stack.Allocate(3 * kKB, 16);
    void* overflow = stack.Allocate(2 * kKB, 16);
    ASSERT_TRUE(inBlock && overflow);
    EXPECT_TRUE(m_Overflow.Contains(overflow));
    EXPECT_FALSE(m_Overflow.Contains(inBlock));
    EXPECT_EQ(stack.GetCurrentOverflow(), 2 * kKB);
    EXPECT_TRUE(stack.Contains(overflow));

    EXPECT_TRUE(stack.TryDeallocate(overflow));
    EXPECT_FALSE(m_Overflow.Contains(overflow));
    EXPECT_EQ(stack.GetCurrentOverflow(), 0u);
    EXPECT_EQ(stack.GetPeakOverflow(), 2 * kKB);
    stack.Deallocate(inBlock);

    // A pointer that is neither on the stack nor an overflow block is refused, not released.
    OrvixDefaultAllocator<LowLevelAllocator> other("OTHER");
    void* foreign = other.Allocate(64, 16);
    EXPECT_FALSE(stack.TryDeallocate(foreign));
    EXPECT_TRUE(other.Contains(foreign));
    other.Deallocate(foreign);
}

TEST_F(StackAllocatorTest, GrowsBetweenFramesFromThePeakOverflow)
{
    StackAllocator stack(64 * kKB, "TEST", &m_Overflow);
    void* big = stack.Allocate(60 * kKB, 16);
    void* overflow = stack.Allocate(10 * kKB, 16);
    ASSERT_TRUE(big && overflow);

    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), 64 * kKB) << "no growth while blocks are live";
    stack.Deallocate(overflow);
    stack.Deallocate(big);

    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), 128 * kKB);
    EXPECT_EQ(stack.GetReservedMemorySize(), 128 * kKB);
    EXPECT_EQ(stack.GetPeakOverflow(), 0u);
    // The same frame now fits without overflow.
    big = stack.Allocate(60 * kKB, 16);
    overflow = stack.Allocate(10 * kKB, 16);
    EXPECT_FALSE(m_Overflow.Contains(overflow));
    EXPECT_EQ(stack.GetCurrentOverflow(), 0u);
    stack.Deallocate(overflow);
    stack.Deallocate(big);
}

TEST(StackAllocatorGrowth, FollowsTheDoublingThenMegabyteSequence)
{
    const size_t kMB = 1024 * 1024;
    const struct { size_t oldSize; uint64_t peak; size_t grown; } cases[] = {
        { 64 * kKB, 10 * kKB, 128 * kKB },
        { 64 * kKB, 64 * kKB, 128 * kKB },
        { 64 * kKB, 64 * kKB + 1, 256 * kKB },
        { kMB, 1, 2 * kMB },
        { kMB, kMB + 1, 3 * kMB },
        { 3 * kMB, 1, 4 * kMB },
        { 0, 5, 8 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StackAllocator::GrownBlockSize(c.oldSize, c.peak), c.grown) << c.oldSize << " + " << c.peak;
}

TEST_F(StackAllocatorTest, ReallocatesInPlaceWhenItCan)
{
    StackAllocator stack(16 * kKB, "TEST", &m_Overflow);
    char* a = static_cast<char*>(stack.Allocate(100, 16));
    char* top = static_cast<char*>(stack.Allocate(100, 16));
    memset(a, 0x11, 100);
    memset(top, 0x22, 100);

    // The top block grows into the rest of the stack.
    EXPECT_EQ(stack.Reallocate(top, 8 * kKB, 16), top);
    EXPECT_EQ(stack.GetPtrSize(top), 8 * kKB);
    // A lower block may shrink in place but must move to grow.
    EXPECT_EQ(stack.Reallocate(a, 50, 16), a);
    char* moved = static_cast<char*>(stack.Reallocate(a, 200, 16));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(moved[i], 0x11);
    EXPECT_EQ(uint8_t(top[0]), 0x22);

    // Past the end of the stack, the top block moves to the overflow allocator.
    char* overflowed = static_cast<char*>(stack.Reallocate(moved, 32 * kKB, 16));
    ASSERT_NE(overflowed, nullptr);
    EXPECT_TRUE(m_Overflow.Contains(overflowed));
    EXPECT_EQ(uint8_t(overflowed[0]), 0x11);
    EXPECT_EQ(stack.GetCurrentOverflow(), 32 * kKB);
    stack.Deallocate(overflowed);
    stack.Deallocate(top);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(StackAllocatorTest, ResizeIsRefusedWhileBlocksAreLive)
{
    StackAllocator stack(16 * kKB, "TEST", &m_Overflow);
    void* live = stack.Allocate(64, 16);
    EXPECT_FALSE(stack.ResizeBlock(256 * kKB));
    EXPECT_EQ(stack.GetBlockSize(), 16 * kKB);
    stack.Deallocate(live);
    EXPECT_TRUE(stack.ResizeBlock(256 * kKB));
    EXPECT_EQ(stack.GetBlockSize(), 256 * kKB);
    EXPECT_EQ(stack.GetReservedMemorySize(), 256 * kKB);
    void* big = stack.Allocate(200 * kKB, 16);
    EXPECT_FALSE(m_Overflow.Contains(big));
    stack.Deallocate(big);
}

// The stack's counters through growth, in-place resizing, release and a release too many.
TEST_F(StackAllocatorTest, CountersFollowEveryChangeOfTheTotal)
{
    StackAllocator stack(16 * kKB, "TEST", &m_Overflow);
    struct Expected { size_t allocated; size_t peak; size_t count; };
    auto check = [&stack](const Expected& e, int step) {
        EXPECT_EQ(stack.GetAllocatedMemorySize(), e.allocated) << "step " << step;
        EXPECT_EQ(stack.GetPeakAllocatedMemorySize(), e.peak) << "step " << step;
        EXPECT_EQ(stack.GetNumberOfAllocations(), e.count) << "step " << step;
    };
    char* a = static_cast<char*>(stack.AllocateInBlock(100));
    char* b = static_cast<char*>(stack.Allocate(200, 16));
    check({ 300, 300, 2 }, 1);
    EXPECT_EQ(stack.Reallocate(b, 50, 16), b);
    check({ 150, 300, 2 }, 2);
    EXPECT_EQ(stack.Reallocate(b, 400, 16), b);
    check({ 500, 500, 2 }, 3);
    stack.Deallocate(a);
    check({ 400, 500, 1 }, 4);
    // A second release of a freed block below the top still counts as a release, as it always has.
    EXPECT_TRUE(stack.DeallocateInBlock(a));
    check({ 300, 500, 0 }, 5);
    EXPECT_EQ(stack.GetBookKeepingMemorySize(), 0u);
    EXPECT_FALSE(stack.IsEmpty()) << "b is still live";
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetNumberOfAllocations(), size_t(UINT32_MAX)) << "one release too many";
    EXPECT_EQ(stack.GetAllocatedMemorySize(), size_t(0) - 100) << "a's bytes released twice";
    EXPECT_EQ(stack.GetPeakAllocatedMemorySize(), 500u);
    // The next block starts where the stack began.
    EXPECT_EQ(stack.AllocateInBlock(16), a);
    stack.Deallocate(a);
}
