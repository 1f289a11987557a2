// Tests of the thread-local temporary allocator: per-thread routing and its registry.
#include <gtest/gtest.h>

#include <thread>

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
