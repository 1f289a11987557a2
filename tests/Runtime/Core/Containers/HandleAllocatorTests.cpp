// Tests of the handle pool: handle layout, generations, reuse order, stale frees and growth.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/HandleAllocator.h"
#include "tests/Support/LogCapture.h"

TEST(HandleAllocatorTests, HandlesCarryIndexAndGeneration)
{
    HandleAllocator allocator(kMemDefault);
    const uint32_t first = allocator.Allocate();
    EXPECT_EQ(first, 0x01000001u);
    EXPECT_EQ(allocator.Allocate(), 0x01000002u);
    EXPECT_TRUE(allocator.IsValid(first));

    allocator.Free(first);
    EXPECT_FALSE(allocator.IsValid(first));
    const uint32_t again = allocator.Allocate();
    EXPECT_EQ(again, 0x02000001u);
    EXPECT_FALSE(allocator.IsValid(first));
    EXPECT_TRUE(allocator.IsValid(again));
    // The reserved slot and indices past the end are never valid.
    EXPECT_FALSE(allocator.IsValid(0));
    EXPECT_FALSE(allocator.IsValid(0x00FFFFFF));
    EXPECT_FALSE(allocator.IsValid(0x01000003));
    EXPECT_EQ(allocator.AllocateIndex(), 3u);
}

TEST(HandleAllocatorTests, GenerationWrapsAfter256Reuses)
{
    HandleAllocator allocator(kMemDefault);
    std::vector<uint32_t> handles;
    for (int i = 0; i < 257; ++i)
    {
        const uint32_t handle = allocator.Allocate();
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(handle & 0xFFFFFF, 1u);
        handles.push_back(handle);
        allocator.Free(handle);
    }
    EXPECT_EQ(handles[254], 0xFF000001u);
    EXPECT_EQ(handles[255], 0x00000001u);
    EXPECT_EQ(handles[256], handles[0]);
    EXPECT_EQ(allocator.GetSlotCount(), 2u);
}

TEST(HandleAllocatorTests, FreeAllInvalidatesAndReusesFromTheHighestIndex)
{
    HandleAllocator allocator(kMemDefault);
    std::vector<uint32_t> handles;
    for (int i = 0; i < 5; ++i)
        handles.push_back(allocator.Allocate());
    // A hole in the middle: slot 3 is already on the free list.
    allocator.Free(handles[2]);
    allocator.FreeAll();
    for (uint32_t handle : handles)
        EXPECT_FALSE(allocator.IsValid(handle)) << std::hex << handle;

    std::vector<uint32_t> indices;
    for (int i = 0; i < 6; ++i)
        indices.push_back(allocator.Allocate() & 0xFFFFFF);
    // 5 4 2 1 from FreeAll, then 3 from the earlier free, then a new slot.
    EXPECT_EQ(indices, (std::vector<uint32_t>{ 5, 4, 2, 1, 3, 6 }));
}

TEST(HandleAllocatorTests, StaleAndRepeatedFreesAreLoggedAndChangeNothing)
{
    HandleAllocator allocator(kMemDefault);
    const uint32_t first = allocator.Allocate();
    const uint32_t second = allocator.Allocate();
    allocator.Free(first);
    const uint32_t reused = allocator.Allocate();
    ASSERT_EQ(reused, 0x02000001u);

    const uint32_t bad[] = { first, 0u, 0x00FFFFFFu, 0x01000009u, 0x03000002u };
    for (uint32_t handle : bad)
    {
        LogCapture log;
        allocator.Free(handle);
        ASSERT_EQ(log.Messages().size(), 1u) << std::hex << handle;
        EXPECT_TRUE(log.Contains("not live")) << log.Messages()[0];
    }
    {
        LogCapture log;
        allocator.Free(second);
        allocator.Free(second);
        EXPECT_EQ(log.Messages().size(), 1u);
        allocator.FreeIndex(2);
        allocator.FreeIndex(0);
        allocator.FreeIndex(40);
        EXPECT_EQ(log.Messages().size(), 4u);
    }
    // Nothing the refused frees did reached the free list: the live handle survives, and slot 2
    // (freed once) is handed out once before a new slot is appended.
    EXPECT_TRUE(allocator.IsValid(reused));
    EXPECT_EQ(allocator.Allocate(), 0x02000002u);
    EXPECT_EQ(allocator.Allocate(), 0x01000003u);
    EXPECT_TRUE(allocator.IsValid(reused));
}

TEST(HandleAllocatorTests, GrowsOutOfCallerStorageWithoutFreeingIt)
{
    uint32_t storage[3] = { 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF };
    std::vector<uint32_t> handles;
    {
        HandleAllocator allocator(kMemDefault, storage, 3);
        handles.push_back(allocator.Allocate());
        handles.push_back(allocator.Allocate());
        EXPECT_TRUE(allocator.UsesExternalStorage());
        EXPECT_EQ(storage[1], handles[0]);
        for (int i = 0; i < 20; ++i)
            handles.push_back(allocator.Allocate());
        EXPECT_FALSE(allocator.UsesExternalStorage());
        // The slots moved intact: every handle, including the ones made in caller storage, is live.
        for (uint32_t i = 0; i < handles.size(); ++i)
        {
            EXPECT_EQ(handles[i], 0x01000000u | (i + 1));
            EXPECT_TRUE(allocator.IsValid(handles[i]));
        }
        EXPECT_EQ(allocator.GetSlotCount(), 23u);
    }
    // The caller's block is left as the allocator last wrote it, not freed or overwritten later.
    EXPECT_EQ(storage[0], 0x00FFFFFFu);
    EXPECT_EQ(storage[2], handles[1]);
}

TEST(HandleAllocatorTests, RefusesOnceTheIndexSpaceIsFull)
{
    HandleAllocator allocator(kMemDefault);
    uint32_t last = 0;
    for (uint32_t i = 1; i < HandleAllocator::kMaxSlots; ++i)
        last = allocator.Allocate();
    ASSERT_EQ(last, 0x01000000u | (HandleAllocator::kMaxSlots - 1));
    {
        LogCapture log;
        EXPECT_EQ(allocator.Allocate(), 0u);
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    // The reserved slot was never handed out, and a freed slot is still reusable.
    EXPECT_FALSE(allocator.IsValid(0));
    allocator.Free(last);
    EXPECT_EQ(allocator.Allocate(), last + 0x01000000u);
}
