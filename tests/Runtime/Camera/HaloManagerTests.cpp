// Tests of the light halos: entries by handle, and the strip vertices of one halo with their fade
// near the camera.
#include <gtest/gtest.h>

#include <cstring>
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

    struct HaloVertexView
    {
        float x, y, z;
        uint8_t r, g, b, a;
        float u, v;
    };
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

TEST(HaloManagerTests, StripVerticesFadeWithinTwoSizesAndVanishWithinOne)
{
    HaloEntry halo;
    halo.position = Vector3f(0.0f, 0.0f, 0.0f);
    halo.color = ColorRGBA32(200, 100, 40, 255);
    halo.size = 2.0f;
    halo.handle = 1;
    halo.layerMask = 1;
    struct Case
    {
        float depth;
        bool drawn;
        uint8_t red;
    };
    // k = floor(-255 z / size - 255 + 0.5) + 1: 129 at depth -3, so 200 * 129 / 256 = 100.
    const Case cases[] = { { -5.0f, true, 200 }, { -4.0f, true, 200 }, { -3.0f, true, 100 }, { -1.5f, false, 0 }, { 1.0f, false, 0 } };
    for (const Case& c : cases)
    {
        HaloVertexView vertices[HaloManager::kVerticesPerHalo];
        std::memset(vertices, 0, sizeof(vertices));
        const float p[3] = { 1.0f, 2.0f, c.depth };
        ASSERT_EQ(WriteHaloVertices(halo, p, false, reinterpret_cast<uint8_t*>(vertices)), c.drawn) << c.depth;
        if (!c.drawn)
            continue;
        EXPECT_EQ(vertices[0].r, c.red) << c.depth;
        // The strip starts and ends on two centre vertices, pulled a third of a size towards the
        // camera; the ring starts at the left point.
        for (int32_t i : { 0, 1, 19, 20 })
        {
            EXPECT_FLOAT_EQ(vertices[i].z, c.depth + 0.333f * 2.0f);
            EXPECT_FLOAT_EQ(vertices[i].u, 0.5f);
        }
        EXPECT_FLOAT_EQ(vertices[2].x, 1.0f - 2.0f);
        EXPECT_FLOAT_EQ(vertices[2].y, 2.0f);
        EXPECT_FLOAT_EQ(vertices[2].z, c.depth);
        EXPECT_FLOAT_EQ(vertices[4].u, 0.0f);
        EXPECT_FLOAT_EQ(vertices[4].v, 0.0f);
        EXPECT_FLOAT_EQ(vertices[18].x, 1.0f - 2.0f);
    }
    // Linear space converts red, green and blue, not alpha.
    HaloVertexView linear[HaloManager::kVerticesPerHalo];
    const float p[3] = { 0.0f, 0.0f, -10.0f };
    halo.color = ColorRGBA32(128, 128, 128, 128);
    ASSERT_TRUE(WriteHaloVertices(halo, p, true, reinterpret_cast<uint8_t*>(linear)));
    EXPECT_NEAR(linear[0].r, 55, 1);
    EXPECT_EQ(linear[0].a, 128);
}
