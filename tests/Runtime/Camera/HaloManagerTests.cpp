// Tests of the light halos' list: entries by handle.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/HaloManager.h"

namespace
{
    std::vector<int32_t> HaloHandles(const HaloManager& manager)
    {
        std::vector<int32_t> handles;
        for (const HaloEntry& entry : manager.GetHalos())
            handles.push_back(entry.handle);
        return handles;
    }
}

TEST(HaloManagerTests, HandlesFollowTheLastEntryAndDeletingKeepsTheOrder)
{
    HaloManager manager;
    EXPECT_EQ(manager.AddHalo(), 1);
    EXPECT_EQ(manager.AddHalo(), 2);
    EXPECT_EQ(manager.AddHalo(), 3);
    const HaloEntry& fresh = manager.GetHalos()[0];
    EXPECT_EQ(fresh.position.x, 0.0f);
    EXPECT_EQ(fresh.position.y, 0.0f);
    EXPECT_EQ(fresh.position.z, 0.0f);
    EXPECT_EQ(fresh.color.r, 0);
    EXPECT_EQ(fresh.color.a, 255);
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1u);

    manager.DeleteHalo(2);
    EXPECT_EQ(HaloHandles(manager), (std::vector<int32_t>{ 1, 3 }));
    manager.DeleteHalo(42);
    EXPECT_EQ(HaloHandles(manager), (std::vector<int32_t>{ 1, 3 }));
    EXPECT_EQ(manager.AddHalo(), 4);
    manager.DeleteHalo(4);
    manager.DeleteHalo(3);
    EXPECT_EQ(manager.AddHalo(), 2) << "the handle follows the last entry";
}

TEST(HaloManagerTests, UpdateRewritesOnlyTheEntryOfItsHandle)
{
    HaloManager empty;
    empty.UpdateHalo(1, Vector3f(1.0f, 2.0f, 3.0f), ColorRGBA32(1, 2, 3, 4), 5.0f, 6);
    EXPECT_TRUE(empty.GetHalos().empty());

    HaloManager manager;
    for (int i = 0; i < 3; ++i)
        manager.AddHalo();
    manager.UpdateHalo(2, Vector3f(1.0f, 2.0f, 3.0f), ColorRGBA32(10, 20, 30, 40), 2.5f, 0x10);
    manager.UpdateHalo(9, Vector3f(7.0f, 7.0f, 7.0f), ColorRGBA32(7, 7, 7, 7), 7.0f, 7);
    ASSERT_EQ(HaloHandles(manager), (std::vector<int32_t>{ 1, 2, 3 }));
    const HaloEntry& updated = manager.GetHalos()[1];
    EXPECT_EQ(updated.position.y, 2.0f);
    EXPECT_EQ(updated.color.g, 20);
    EXPECT_EQ(updated.color.a, 40);
    EXPECT_EQ(updated.size, 2.5f);
    EXPECT_EQ(updated.layerMask, 0x10u);
    for (size_t i : { size_t(0), size_t(2) })
    {
        const HaloEntry& other = manager.GetHalos()[i];
        EXPECT_EQ(other.size, 1.0f);
        EXPECT_EQ(other.layerMask, 1u);
        EXPECT_EQ(other.color.a, 255);
    }
}
