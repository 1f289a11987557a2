// Tests of the index-based lock-free stack: order, chains, and no lost or doubled node under contention.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/AtomicStack.h"
#include "Runtime/Core/Jobs/JobNodeTable.h"

namespace
{
    void Link(JobNodeTable& nodes, uint32_t from, uint32_t to)
    {
        nodes.Get(from).next.store(to, std::memory_order_relaxed);
    }
}

TEST(AtomicStack, PopsInLastInFirstOutOrderAndKeepsChainsInTheirOrder)
{
    JobNodeTable nodes;
    AtomicStack stack(nodes);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(kJobNodeNull, stack.Pop());

    uint32_t a = nodes.Allocate(), b = nodes.Allocate(), c = nodes.Allocate(), d = nodes.Allocate(), e = nodes.Allocate();
    EXPECT_NE(kJobNodeNull, a);
    stack.Push(a);
    stack.Push(b);
    // A chain c -> d -> e goes on top as it is linked.
    Link(nodes, c, d);
    Link(nodes, d, e);
    stack.PushAll(c, e);

    const uint32_t expected[] = { c, d, e, b, a };
    for (uint32_t node : expected)
        EXPECT_EQ(node, stack.Pop());
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(kJobNodeNull, stack.Pop());
}

TEST(AtomicStack, ConcurrentPopAndPushNeitherLosesNorDuplicatesNodes)
{
    JobNodeTable nodes;
    AtomicStack stack(nodes);
    const int kNodeCount = 64;
    std::vector<uint32_t> all;
    for (int i = 0; i < kNodeCount; ++i)
    {
        all.push_back(nodes.Allocate());
        stack.Push(all.back());
    }

    // Each thread pops a few nodes and pushes them back in another order: the pattern that corrupts an
    // untagged head (a node popped and pushed back between another thread's read and its swap).
    const int kThreads = 4;
    const int kRounds = 3000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&stack]() {
            for (int round = 0; round < kRounds; ++round)
            {
                uint32_t held[3] = {};
                for (uint32_t& node : held)
                    node = stack.Pop();
                for (uint32_t node : held)
                    if (node != kJobNodeNull)
                        stack.Push(node);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int> seen(nodes.GetAllocatedCount() + 1, 0);
    int popped = 0;
    for (uint32_t node = stack.Pop(); node != kJobNodeNull; node = stack.Pop())
    {
        ASSERT_LT(node, seen.size());
        ++seen[node];
        ASSERT_LE(++popped, kNodeCount) << "the stack holds a cycle or duplicated nodes";
    }
    EXPECT_EQ(kNodeCount, popped);
    for (uint32_t node : all)
        EXPECT_EQ(1, seen[node]) << "node " << node;
}

TEST(AtomicStack, NodeTableGrowsAcrossChunksFromManyThreads)
{
    JobNodeTable nodes;
    const int kThreads = 4;
    const int kPerThread = JobNodeTable::kChunkSize + 100;
    std::vector<std::vector<uint32_t> > allocated(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&nodes, &allocated, t]() {
            for (int i = 0; i < kPerThread; ++i)
            {
                uint32_t index = nodes.Allocate();
                // Every node handed out is in a live chunk and starts unlinked.
                EXPECT_EQ(kJobNodeNull, nodes.Get(index).next.load(std::memory_order_relaxed));
                nodes.Get(index).indexWord = index;
                allocated[t].push_back(index);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(uint32_t(kThreads * kPerThread), nodes.GetAllocatedCount());
    std::vector<bool> seen(kThreads * kPerThread + 1, false);
    for (const std::vector<uint32_t>& list : allocated)
    {
        for (uint32_t index : list)
        {
            ASSERT_GE(index, 1u);
            ASSERT_LT(index, seen.size());
            EXPECT_FALSE(seen[index]);
            seen[index] = true;
            EXPECT_EQ(index, nodes.Get(index).indexWord);
        }
    }
}
