// Tests of the thread-local temporary allocator: per-thread routing and its registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "tests/Runtime/Core/Memory/ConsoleCapture.h"

namespace
{
    TLSAllocator<StackAllocator>& ManagerTempAllocator()
    {
        return *static_cast<TLSAllocator<StackAllocator>*>(GetMemoryManager().GetThreadTempAllocator());
    }
}

TEST(TLSAllocator, ServesEachThreadFromItsOwnStack)
{
    ASSERT_NE(GetMemoryManager().GetThreadTempAllocator(), nullptr);
    TLSAllocator<StackAllocator>& tls = ManagerTempAllocator();
    void* mainBlock = tls.Allocate(64, 16);
    ASSERT_NE(mainBlock, nullptr);
    const int registeredBefore = tls.GetRegisteredThreadCount();
    const size_t reservedBefore = tls.GetReservedMemorySize();

    std::thread worker([&] {
        // A thread that never initialised has no stack.
        EXPECT_FALSE(tls.IsAssigned());
        EXPECT_EQ(tls.Allocate(64, 16), nullptr);
        EXPECT_FALSE(tls.TryDeallocate(mainBlock));
        EXPECT_FALSE(tls.Contains(mainBlock));

        StackAllocator* stack = ORVIX_NEW(StackAllocator, kMemManager)(8 * 1024, "ALLOC_TEMP_THREAD");
        tls.ThreadInitialize(stack);
        EXPECT_TRUE(tls.IsAssigned());
        EXPECT_EQ(tls.GetCurrentAllocator(), stack);
        EXPECT_EQ(tls.GetRegisteredThreadCount(), registeredBefore + 1);
        EXPECT_EQ(tls.GetReservedMemorySize(), reservedBefore + 8 * 1024);

        void* block = tls.Allocate(100, 16);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(stack->Contains(block));
        EXPECT_FALSE(tls.Contains(mainBlock)) << "another thread's stack is not this thread's";
        EXPECT_GE(tls.GetAllocatedMemorySize(), 100u);
        EXPECT_TRUE(tls.TryDeallocate(block));

        tls.ThreadCleanup();
        EXPECT_FALSE(tls.IsAssigned());
        EXPECT_EQ(tls.GetRegisteredThreadCount(), registeredBefore);
    });
    worker.join();

    EXPECT_TRUE(tls.Contains(mainBlock));
    EXPECT_TRUE(tls.TryDeallocate(mainBlock));
}

TEST(TLSAllocator, ASecondInstanceIsReportedButWorks)
{
    ConsoleCapture console;
    {
        TLSAllocator<StackAllocator> second("SECOND");
        EXPECT_TRUE(console.Contains("Only one instance of the TLS allocator is allowed because of TLS implementation"));
        EXPECT_EQ(second.GetRegisteredThreadCount(), 0);
    }
}

// Another thread reads a stack's figures while its owner allocates and releases through the label:
// at every point the owner stops they are exact, and in between each read is a value the stack
// could have had.
TEST(TLSAllocator, AStacksFiguresReadFromAnotherThreadAreExactWhereverTheOwnerStops)
{
    if (ORVIX_MEMORY_PASSTHROUGH)
        GTEST_SKIP() << "every label goes straight to malloc in this build";
    TLSAllocator<StackAllocator>& tls = ManagerTempAllocator();
    StackAllocator* stack = nullptr;
    std::atomic<int> reached{ -1 };
    std::atomic<int> checked{ -1 };
    std::atomic<bool> churning{ true };
    std::atomic<int> reads{ 0 };

    // A positive size allocates the next block; otherwise `release` is the index of the block to
    // release, in allocation order.
    struct Step { int allocate; int release; size_t allocated; size_t count; size_t peak; };
    const Step steps[] = {
        { 100, -1, 100, 1, 100 },
        { 200, -1, 300, 2, 300 },
        { 300, -1, 600, 3, 600 },
        { 0, 1, 400, 2, 600 },     // below the top: only flagged
        { 0, 2, 100, 1, 600 },     // the top, and the freed block beneath it
        { 700, -1, 800, 2, 800 },
        { 0, 0, 700, 1, 800 },     // the oldest
        { 0, 3, 0, 0, 800 },       // the last live block empties the stack
    };
    const int kSteps = int(sizeof(steps) / sizeof(steps[0]));
    const int kScopeMax = 31;
    const size_t kBlockMax = 64;

    std::thread owner([&] {
        StackAllocator* own = ORVIX_NEW(StackAllocator, kMemManager)(16 * 1024, "ALLOC_TEMP_THREAD");
        tls.ThreadInitialize(own);
        stack = own;
        std::vector<void*> blocks;
        for (int i = 0; i < kSteps; ++i)
        {
            if (steps[i].allocate > 0)
                blocks.push_back(ORVIX_MALLOC(kMemTempAlloc, size_t(steps[i].allocate)));
            else
                ORVIX_FREE(kMemTempAlloc, blocks[size_t(steps[i].release)]);
            reached.store(i, std::memory_order_release);
            while (checked.load(std::memory_order_acquire) != i)
                std::this_thread::yield();
        }
        // Scopes of 1 to 31 blocks of 1 to 64 bytes, the odd ones released oldest first, then the
        // even ones newest first, while the other thread reads.
        void* scope[kScopeMax];
        for (int round = 0; round < 2000 || reads.load(std::memory_order_relaxed) < 100; ++round)
        {
            int n = 1 + round % kScopeMax;
            for (int i = 0; i < n; ++i)
                scope[i] = ORVIX_MALLOC(kMemTempAlloc, 1 + size_t(round * 7 + i * 13) % kBlockMax);
            for (int i = 1; i < n; i += 2)
                ORVIX_FREE(kMemTempAlloc, scope[i]);
            for (int i = (n - 1) & ~1; i >= 0; i -= 2)
                ORVIX_FREE(kMemTempAlloc, scope[i]);
        }
        churning.store(false, std::memory_order_release);
        while (checked.load(std::memory_order_acquire) != kSteps)
            std::this_thread::yield();
        tls.ThreadCleanup();
    });

    for (int i = 0; i < kSteps; ++i)
    {
        while (reached.load(std::memory_order_acquire) != i)
            std::this_thread::yield();
        EXPECT_EQ(stack->GetAllocatedMemorySize(), steps[i].allocated) << "step " << i;
        EXPECT_EQ(stack->GetNumberOfAllocations(), steps[i].count) << "step " << i;
        EXPECT_EQ(stack->GetBookKeepingMemorySize(), steps[i].count * StackAllocator::kHeaderSize) << "step " << i;
        EXPECT_EQ(stack->GetPeakAllocatedMemorySize(), steps[i].peak) << "step " << i;
        checked.store(i, std::memory_order_release);
    }
    size_t lastPeak = steps[kSteps - 1].peak;
    bool inRange = true;
    while (inRange && churning.load(std::memory_order_acquire))
    {
        size_t allocated = stack->GetAllocatedMemorySize();
        size_t count = stack->GetNumberOfAllocations();
        size_t peak = stack->GetPeakAllocatedMemorySize();
        inRange = allocated <= kScopeMax * kBlockMax && count <= size_t(kScopeMax) && peak >= lastPeak && peak <= kScopeMax * kBlockMax;
        EXPECT_TRUE(inRange) << allocated << " bytes in " << count << " blocks, peak " << peak << " after " << lastPeak;
        lastPeak = peak;
        reads.fetch_add(1, std::memory_order_relaxed);
    }
    // A failed read stops the reading, not the owner.
    reads.store(1 << 30, std::memory_order_relaxed);
    while (churning.load(std::memory_order_acquire))
        std::this_thread::yield();
    EXPECT_EQ(stack->GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack->GetNumberOfAllocations(), 0u);
    EXPECT_GT(stack->GetPeakAllocatedMemorySize(), 800u) << "the scopes went above the steps' peak";
    checked.store(kSteps, std::memory_order_release);
    owner.join();
}
