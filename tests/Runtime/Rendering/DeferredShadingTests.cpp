// The deferred paths' node sort on a job: queues of 64 nodes or more sort on a worker while the
// path sets up and end in the same order as a sort on the calling thread; smaller ones sort at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/Jobs.h"

namespace
{
    void FillDeferredSortNodes(RenderNodeQueue& queue, uint32_t count)
    {
        std::mt19937 random(11);
        for (uint32_t i = 0; i < count; ++i)
        {
            RenderNode& node = queue.EmplaceBack();
            node = RenderNode{};
            node.sortingKey = random() % 3;
            node.queueIndex = int16_t(2000 + random() % 2);
            node.lightmapIndices = random() % 4;
            node.staticBatchMeshID = int32_t(random() % 5);
            // Distinct distances: the order is total.
            node.sortDistance = float(i) * 0.5f - float(random() % 100);
            node.materialIndex = uint16_t(i);
        }
    }

    std::vector<uint16_t> Order(const RenderNodeQueue& queue)
    {
        std::vector<uint16_t> order;
        for (uint32_t i = 0; i < queue.GetSize(); ++i)
            order.push_back(queue[i].materialIndex);
        return order;
    }
}

TEST(DeferredNodeSortTest, AJobSortsLargeQueuesInTheDeferredOrder)
{
    const bool ownScheduler = !JobSchedulerExists();
    if (ownScheduler)
        CreateJobScheduler(2);
    for (uint32_t count : { 10u, 64u, 1000u })
    {
        RenderNodeQueue queue(kMemRenderer);
        FillDeferredSortNodes(queue, count);
        std::vector<RenderNode> expected(queue.GetData(), queue.GetData() + queue.GetSize());
        std::sort(expected.begin(), expected.end(), [](const RenderNode& a, const RenderNode& b) { return CompareDeferredNodes(a, b, true); });
        DeferredNodeSort sort;
        StartDeferredNodeSort(sort, queue, true);
        WaitDeferredNodeSort(sort);
        std::vector<uint16_t> want;
        for (const RenderNode& node : expected)
            want.push_back(node.materialIndex);
        EXPECT_EQ(Order(queue), want) << count;
    }
    if (ownScheduler)
        DestroyJobScheduler();
}
