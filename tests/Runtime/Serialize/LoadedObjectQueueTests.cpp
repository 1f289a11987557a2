// Tests of the loaded-object queue: how its buffer chain grows, values in order across buffers,
// drained buffers given back, a limited queue refusing, and one producer thread against one
// consumer thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Serialize/LoadedObjectQueue.h"

namespace
{
    std::vector<uint32_t> Capacities(const LoadedObjectQueue& queue)
    {
        std::vector<uint32_t> capacities;
        queue.GetBufferCapacities(capacities);
        return capacities;
    }

    TEST(LoadedObjectQueue, WithoutConsumptionEachNewBufferIsAsLargeAsTheWholeChainBeforeIt)
    {
        struct Case
        {
            uint32_t pushes;
            std::vector<uint32_t> capacities;
        };
        // The first buffer holds 1024 IDs; a full tail gets its successor at once.
        const Case cases[] = {
            { 0, { 4096 } },
            { 1023, { 4096 } },
            { 1024, { 4096, 4096 } },
            { 2047, { 4096, 4096 } },
            { 2048, { 4096, 4096, 8192 } },
            { 4096, { 4096, 4096, 8192, 16384 } },
            { 8192, { 4096, 4096, 8192, 16384, 32768 } },
        };
        for (const Case& c : cases)
        {
            LoadedObjectQueue queue(kMemTempAlloc);
            for (uint32_t i = 0; i < c.pushes; ++i)
                ASSERT_TRUE(queue.Push(static_cast<int32_t>(i)));
            EXPECT_EQ(Capacities(queue), c.capacities) << c.pushes << " pushes";
            uint32_t total = 0;
            for (uint32_t capacity : c.capacities)
                total += capacity;
            EXPECT_EQ(queue.GetTotalCapacity(), total) << c.pushes << " pushes";
            EXPECT_EQ(queue.GetByteCount(), c.pushes * 4) << c.pushes << " pushes";
        }
    }

    TEST(LoadedObjectQueue, ValuesComeOutInOrderAcrossBuffersAndDrainedBuffersAreFreed)
    {
        LoadedObjectQueue queue(kMemTempAlloc);
        const int32_t count = 3000;
        for (int32_t i = 0; i < count; ++i)
            queue.Push(2 * i + 2);
        ASSERT_EQ(Capacities(queue).size(), 3u);
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t value = 0;
            ASSERT_TRUE(queue.Front(value));
            ASSERT_EQ(value, 2 * i + 2);
            queue.PopFront();
        }
        int32_t value = 0;
        EXPECT_FALSE(queue.Front(value));
        EXPECT_TRUE(queue.IsEmpty());
        // Only the tail is left: a drained head with a successor goes, the tail never.
        EXPECT_EQ(Capacities(queue), std::vector<uint32_t>{ 8192 });
        EXPECT_EQ(queue.GetTotalCapacity(), 8192u);
    }

    TEST(LoadedObjectQueue, ABufferTheConsumerKeepsUpWithIsReusedAsARing)
    {
        // Four values fit; three are taken, so two more wrap around instead of growing the chain.
        LoadedObjectQueue queue(kMemTempAlloc, 16);
        for (int32_t i = 0; i < 3; ++i)
            queue.Push(i);
        for (int32_t i = 0; i < 3; ++i)
        {
            int32_t value = -1;
            ASSERT_TRUE(queue.Front(value));
            EXPECT_EQ(value, i);
            queue.PopFront();
        }
        queue.Push(3);
        queue.Push(4);
        int32_t value = -1;
        ASSERT_TRUE(queue.Front(value));
        EXPECT_EQ(value, 3);
        queue.PopFront();
        ASSERT_TRUE(queue.Front(value));
        EXPECT_EQ(value, 4);
        EXPECT_EQ(Capacities(queue), std::vector<uint32_t>{ 16 });
    }

    TEST(LoadedObjectQueue, ALimitedQueueRefusesPastItsLimitAndFreeAllEmptiesIt)
    {
        LoadedObjectQueue queue(kMemTempAlloc, 16, 8);
        EXPECT_TRUE(queue.Push(1));
        EXPECT_TRUE(queue.Push(2));
        EXPECT_FALSE(queue.Push(3));
        EXPECT_EQ(queue.GetByteCount(), 8u);
        queue.FreeAll();
        EXPECT_TRUE(queue.IsEmpty());
        EXPECT_EQ(queue.GetTotalCapacity(), 0u);
        int32_t value = 0;
        EXPECT_FALSE(queue.Front(value));
        // Pushing again starts a new chain.
        EXPECT_TRUE(queue.Push(7));
        ASSERT_TRUE(queue.Front(value));
        EXPECT_EQ(value, 7);
    }

    TEST(LoadedObjectQueue, AMillionValuesFromOneThreadArriveInOrderWhileTheOtherDrains)
    {
        LoadedObjectQueue queue(kMemTempAlloc);
        const int32_t count = 1000000;
        std::atomic<bool> produced{ false };
        std::thread producer([&]() {
            for (int32_t i = 1; i <= count; ++i)
                queue.Push(i);
            produced.store(true);
        });
        int32_t expected = 1;
        bool inOrder = true;
        while (expected <= count)
        {
            int32_t value = 0;
            if (!queue.Front(value))
            {
                std::this_thread::yield();
                continue;
            }
            inOrder = inOrder && value == expected;
            queue.PopFront();
            ++expected;
        }
        producer.join();
        EXPECT_TRUE(produced.load());
        EXPECT_TRUE(inOrder);
        EXPECT_TRUE(queue.IsEmpty());
        // Drained buffers were handed back while the producer was still growing the chain.
        EXPECT_EQ(Capacities(queue).size(), 1u);
    }
}
