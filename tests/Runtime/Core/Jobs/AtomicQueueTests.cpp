// Tests of the lock-free group queue: FIFO order, payload hand-over through the rotating dummy, and
// many producers and consumers at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/AtomicQueue.h"
#include "Runtime/Core/Jobs/JobNodeTable.h"

namespace
{
    // The queue only moves payload pointers around; tests use them as plain numbers.
    JobGroup* Payload(uintptr_t value)
    {
        return reinterpret_cast<JobGroup*>(value);
    }

    uintptr_t PayloadValue(JobNodeTable& nodes, uint32_t node)
    {
        return reinterpret_cast<uintptr_t>(nodes.Get(node).group.load(std::memory_order_relaxed));
    }

    uint32_t MakeNode(JobNodeTable& nodes, uintptr_t payload)
    {
        uint32_t node = nodes.Allocate();
        nodes.Get(node).group.store(Payload(payload), std::memory_order_relaxed);
        return node;
    }
}

TEST(AtomicQueue, DequeuesPayloadsInOrderOnTheFormerDummy)
{
    JobNodeTable nodes;
    AtomicQueue queue(nodes);
    uint32_t dummy = nodes.Allocate();
    queue.Create(dummy);
    EXPECT_EQ(kJobNodeNull, queue.Dequeue());

    uint32_t first = MakeNode(nodes, 11);
    uint32_t second = MakeNode(nodes, 22);
    uint32_t third = MakeNode(nodes, 33);
    uint32_t fourth = MakeNode(nodes, 44);
    queue.Enqueue(first);
    nodes.Get(second).next.store(third, std::memory_order_relaxed);
    queue.EnqueueAll(second, third);
    queue.Enqueue(fourth);

    // The node handed back is the old dummy carrying the payload; the payload's own node stays behind
    // as the new dummy.
    uint32_t node = queue.Dequeue();
    EXPECT_EQ(dummy, node);
    EXPECT_EQ(11u, PayloadValue(nodes, node));
    node = queue.Dequeue();
    EXPECT_EQ(first, node);
    EXPECT_EQ(22u, PayloadValue(nodes, node));
    node = queue.Dequeue();
    EXPECT_EQ(second, node);
    EXPECT_EQ(33u, PayloadValue(nodes, node));

    // A returned node can be enqueued again.
    nodes.Get(first).group.store(Payload(55), std::memory_order_relaxed);
    queue.Enqueue(first);
    EXPECT_EQ(44u, PayloadValue(nodes, queue.Dequeue()));
    EXPECT_EQ(55u, PayloadValue(nodes, queue.Dequeue()));
    EXPECT_EQ(kJobNodeNull, queue.Dequeue());
}

TEST(AtomicQueue, ManyProducersAndConsumersDeliverEachPayloadOnceInProducerOrder)
{
    JobNodeTable nodes;
    AtomicQueue queue(nodes);
    queue.Create(nodes.Allocate());

    const int kProducers = 3;
    const int kConsumers = 3;
    const int kPerProducer = 3000;
    const int kTotal = kProducers * kPerProducer;

    // Payload = producer * kPerProducer + sequence + 1 (never 0).
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
    {
        threads.emplace_back([&nodes, &queue, p]() {
            for (int i = 0; i < kPerProducer; ++i)
                queue.Enqueue(MakeNode(nodes, uintptr_t(p * kPerProducer + i + 1)));
        });
    }

    std::atomic<int> received(0);
    std::vector<std::vector<uintptr_t> > perConsumer(kConsumers);
    for (int c = 0; c < kConsumers; ++c)
    {
        threads.emplace_back([&, c]() {
            while (received.load() < kTotal)
            {
                uint32_t node = queue.Dequeue();
                if (node == kJobNodeNull)
                {
                    std::this_thread::yield();
                    continue;
                }
                perConsumer[c].push_back(PayloadValue(nodes, node));
                received.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int> seen(kTotal + 1, 0);
    for (const std::vector<uintptr_t>& values : perConsumer)
    {
        // One consumer sees each producer's payloads in the order they were enqueued.
        std::vector<uintptr_t> lastOfProducer(kProducers, 0);
        for (uintptr_t value : values)
        {
            ASSERT_GE(value, 1u);
            ASSERT_LE(value, uintptr_t(kTotal));
            ++seen[value];
            int producer = int((value - 1) / kPerProducer);
            EXPECT_GT(value, lastOfProducer[producer]);
            lastOfProducer[producer] = value;
        }
    }
    for (int value = 1; value <= kTotal; ++value)
        ASSERT_EQ(1, seen[value]) << "payload " << value;
    EXPECT_EQ(kJobNodeNull, queue.Dequeue());
}
