// Tests of the render node queue's storage (owned and borrowed) and of the pass-record sort
// against the standard sort on the same records.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/Rendering/ParallelPassSort.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/Jobs.h"

namespace
{
    RenderNode NodeWithDistance(float distance)
    {
        RenderNode node = {};
        node.sortDistance = distance;
        return node;
    }
}

TEST(RenderNodeQueueTests, BorrowedStorageIsCopiedBeforeItGrowsAndNeverWrittenPast)
{
    // A guard node after the borrowed room must survive every growth.
    RenderNode storage[3];
    storage[2] = NodeWithDistance(-7.0f);
    RenderNodeQueue queue(kMemDynamicArray);
    queue.BorrowStorage(storage, 2);
    EXPECT_FALSE(queue.OwnsStorage());
    EXPECT_EQ(queue.GetCapacity(), 2u);
    for (int i = 0; i < 2; ++i)
        queue.EmplaceBack() = NodeWithDistance(float(i));
    EXPECT_EQ(queue.GetData(), storage);
    queue.EmplaceBack() = NodeWithDistance(2.0f);
    EXPECT_TRUE(queue.OwnsStorage());
    EXPECT_NE(queue.GetData(), storage);
    EXPECT_EQ(queue.GetCapacity(), 4u);
    EXPECT_EQ(storage[2].sortDistance, -7.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(queue[size_t(i)].sortDistance, float(i));

    // Reserve copies borrowed storage too; owned storage grows in place of the old.
    RenderNodeQueue reserved(kMemDynamicArray);
    reserved.BorrowStorage(storage, 2);
    reserved.EmplaceBack() = NodeWithDistance(9.0f);
    reserved.Reserve(10);
    EXPECT_TRUE(reserved.OwnsStorage());
    EXPECT_EQ(reserved.GetCapacity(), 10u);
    EXPECT_EQ(reserved[0].sortDistance, 9.0f);
    // Clearing keeps the storage; growth from empty starts at 1 and doubles.
    reserved.Clear();
    EXPECT_EQ(reserved.GetSize(), 0u);
    EXPECT_EQ(reserved.GetCapacity(), 10u);
    RenderNodeQueue fresh(kMemDynamicArray);
    fresh.EmplaceBack();
    EXPECT_EQ(fresh.GetCapacity(), 1u);
    fresh.EmplaceBack();
    fresh.EmplaceBack();
    EXPECT_EQ(fresh.GetCapacity(), 4u);
}

TEST(ParallelPassSortTests, JobCountsFollowTheRecordCount)
{
    const std::pair<size_t, int32_t> cases[] = { { 0, 0 }, { 63, 0 }, { 64, 1 }, { 127, 1 }, { 128, 2 }, { 1024, 4 }, { 100000, 4 } };
    for (const auto& c : cases)
        EXPECT_EQ(ParallelPassSortJobCount(c.first), c.second) << c.first;
}

TEST(ParallelPassSortTests, MatchesTheStandardSortOnJobsAndInPlace)
{
    const bool hadScheduler = JobSchedulerExists();
    if (!hadScheduler)
        CreateJobScheduler(3);
    std::mt19937 random(7);
    for (size_t count : { size_t(0), size_t(1), size_t(2), size_t(31), size_t(32), size_t(63), size_t(64), size_t(500), size_t(5000) })
    {
        // Few distinct keys: many equal ones, which the node index orders.
        std::vector<RenderNode> nodes(count);
        for (RenderNode& node : nodes)
        {
            node = RenderNode{};
            node.queueIndex = int16_t(2000 + int32_t(random() % 3));
            node.sortDistance = float(random() % 17);
            node.sortingKey = (random() % 2 == 0 ? 0x7FFF8000u : 0x80008000u);
        }
        std::vector<ForwardPassRecord> records(count);
        for (size_t i = 0; i < count; ++i)
            records[i] = ForwardPassRecord{ nullptr, int32_t(count - 1 - i), kPassRecordFirstPass };
        std::vector<ForwardPassRecord> expected = records;
        NodeSortContext context{ nodes.data(), true };
        for (bool opaque : { true, false })
        {
            PassRecordLess less = opaque ? &CompareOpaquePassRecords : &CompareTransparentPassRecords;
            std::vector<ForwardPassRecord> sorted = records;
            JobFence fence = ParallelPassSort(sorted.data(), sorted.size(), less, &context);
            SyncFence(fence);
            std::sort(expected.begin(), expected.end(), [&](const ForwardPassRecord& a, const ForwardPassRecord& b) { return less(a, b, &context); });
            ASSERT_EQ(sorted.size(), expected.size());
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(sorted[i].nodeIndex, expected[i].nodeIndex) << count << " " << opaque << " at " << i;
        }
    }
    if (!hadScheduler)
        DestroyJobScheduler();
}

// A task may hand off part of its range while the root's job is already waiting for the tasks it
// counted: every one of them must have ended when the sort's fence is synced, so the records read
// sorted at once, round after round.
TEST(ParallelPassSortTests, EveryHandedOffPartHasEndedWhenTheFenceIsSynced)
{
    const bool hadScheduler = JobSchedulerExists();
    if (!hadScheduler)
        CreateJobScheduler(1);
    std::mt19937 random(11);
    std::vector<RenderNode> nodes(4096);
    for (RenderNode& node : nodes)
    {
        node = RenderNode{};
        node.queueIndex = 2000;
        node.sortDistance = float(random() % 100000);
    }
    NodeSortContext context{ nodes.data(), true };
    const PassRecordLess less = &CompareOpaquePassRecords;
    const auto ordered = [&](const ForwardPassRecord& a, const ForwardPassRecord& b) { return less(a, b, &context); };
    for (int round = 0; round < 4000; ++round)
    {
        const size_t count = size_t(64 + random() % 4032);
        std::vector<ForwardPassRecord> records(count);
        for (size_t i = 0; i < count; ++i)
            records[i] = ForwardPassRecord{ nullptr, int32_t(random() % count), kPassRecordFirstPass };
        JobFence fence = ParallelPassSort(records.data(), records.size(), less, &context);
        SyncFence(fence);
        ASSERT_TRUE(std::is_sorted(records.begin(), records.end(), ordered)) << "round " << round;
    }
    if (!hadScheduler)
        DestroyJobScheduler();
}
