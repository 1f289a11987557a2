// Plane cache keys (cells, direction classes) and storage, including the table's reserved keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Runtime/Core/Geometry/PlaneCache.h"
#include "Runtime/Core/Hash/MurmurHash.h"

namespace
{
    uint64_t CellHash(int32_t x, int32_t y, int32_t z)
    {
        const int32_t cell[3] = { x, y, z };
        return MurmurHash64A(cell, sizeof(cell), 0x186726fe, 0xdeadbeef);
    }
}

TEST(PlaneCache, StartsEmptyWithThirtyTwoBuckets)
{
    PlaneCache cache;
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    EXPECT_EQ(PlaneCache::GetEmptyKey(), CellHash(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF));
    EXPECT_EQ(PlaneCache::GetDeletedKey(), CellHash(0, 0, 0));
}

TEST(PlaneCache, DirectionIndexPicksTheDominantSignedAxis)
{
    const struct
    {
        Vector3f direction;
        int index;
    } cases[] = {
        { Vector3f(1, 0, 0), 0 }, { Vector3f(-1, 0, 0), 1 }, { Vector3f(0, 2, 1), 2 }, { Vector3f(0, -2, 1), 3 },
        { Vector3f(0.1f, 0.2f, 0.3f), 4 }, { Vector3f(0, 0, -1), 5 }, { Vector3f(1, 0.5f, 0), 0 },
        { Vector3f(0, 0, 0), 1 }, // x wins the ties and is not positive
        { Vector3f(1, 1, 1), 0 }, { Vector3f(0, 1, 1), 2 }, { Vector3f(0, -1, 1), 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaneCache::DirectionIndex(c.direction), c.index) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
}

TEST(PlaneCache, KeysQuantiseWithFloorAndTallerVerticalCells)
{
    const float cell = 2.0f;
    const struct
    {
        Vector3f position;
        int32_t x, y, z;
    } cases[] = {
        { Vector3f(0.5f * cell, 0, 0), 0, 0, 0 },
        { Vector3f(-0.5f * cell, 0, 0), -1, 0, 0 }, // floor, not truncation
        { Vector3f(0, 3.9f * cell, 0), 0, 0, 0 }, // vertical cells are four cells tall
        { Vector3f(0, 4.0f * cell, 0), 0, 1, 0 },
        { Vector3f(0, -0.1f, 5.0f * cell), 0, -1, 5 },
        { Vector3f(1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()), 0x7FFFFFFF, -0x7FFFFFFF - 1, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaneCache::MakeKey(c.position, Vector3f(0, 0, 1), cell), CellHash(c.x, c.y, c.z) ^ 4u) << c.position.x << " " << c.position.y;
}

TEST(PlaneCache, DirectionsSplitEntriesOnlyByTheirClass)
{
    PlaneCache cache;
    const Vector3f position(3.2f, 1.0f, -7.5f);
    EXPECT_TRUE(cache.Insert(position, Vector3f(1, 0, 0), Vector4f(0, 1, 0, 2), 10, 11, 1.0f));
    EXPECT_TRUE(cache.Insert(position, Vector3f(-1, 0, 0), Vector4f(1, 0, 0, 3), 20, 21, 1.0f));
    EXPECT_EQ(cache.GetEntryCount(), 2u);

    Vector4f plane;
    int32_t value0 = 0, value1 = 0;
    ASSERT_TRUE(cache.Find(Vector3f(3.9f, 0.1f, -7.1f), Vector3f(1, 0.5f, 0), plane, value0, value1, 1.0f));
    EXPECT_EQ(plane, Vector4f(0, 1, 0, 2));
    EXPECT_EQ(value0, 10);
    EXPECT_EQ(value1, 11);
    ASSERT_TRUE(cache.Find(position, Vector3f(-1, 0, 0), plane, value0, value1, 1.0f));
    EXPECT_EQ(value0, 20);
    EXPECT_FALSE(cache.Find(position, Vector3f(0, 1, 0), plane, value0, value1, 1.0f));
    EXPECT_FALSE(cache.Find(Vector3f(4.1f, 1.0f, -7.5f), Vector3f(1, 0, 0), plane, value0, value1, 1.0f));
}

TEST(PlaneCache, InsertingAnExistingKeyOverwrites)
{
    PlaneCache cache;
    cache.Insert(Vector3f(5, 5, 5), Vector3f(0, 0, -1), Vector4f(1, 2, 3, 4), 1, 2, 1.0f);
    cache.Insert(Vector3f(5.5f, 5.5f, 5.5f), Vector3f(0, 0, -1), Vector4f(5, 6, 7, 8), 3, 4, 1.0f);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    Vector4f plane;
    int32_t value0 = 0, value1 = 0;
    ASSERT_TRUE(cache.Find(Vector3f(5, 5, 5), Vector3f(0, 0, -1), plane, value0, value1, 1.0f));
    EXPECT_EQ(plane, Vector4f(5, 6, 7, 8));
    EXPECT_EQ(value0, 3);
    EXPECT_EQ(value1, 4);
}

TEST(PlaneCache, KeysEqualToTheReservedOnesAreStoredToo)
{
    // Cell (0, 0, 0) looking along +x hashes to the deleted key; the far corner cell along +x to
    // the empty key. Both are ordinary queries and must be kept like any other.
    PlaneCache cache;
    const Vector3f origin(0.25f, 0.25f, 0.25f);
    const Vector3f farCorner(1e30f, 1e30f, 1e30f);
    ASSERT_EQ(PlaneCache::MakeKey(origin, Vector3f(1, 0, 0), 1.0f), PlaneCache::GetDeletedKey());
    ASSERT_EQ(PlaneCache::MakeKey(farCorner, Vector3f(1, 0, 0), 1.0f), PlaneCache::GetEmptyKey());
    cache.Insert(origin, Vector3f(1, 0, 0), Vector4f(1, 0, 0, 0), 7, 8, 1.0f);
    cache.Insert(farCorner, Vector3f(1, 0, 0), Vector4f(0, 1, 0, 0), 9, 10, 1.0f);
    cache.Insert(origin, Vector3f(0, 1, 0), Vector4f(0, 0, 1, 0), 11, 12, 1.0f);
    EXPECT_EQ(cache.GetEntryCount(), 3u);

    Vector4f plane;
    int32_t value0 = 0, value1 = 0;
    ASSERT_TRUE(cache.Find(origin, Vector3f(1, 0, 0), plane, value0, value1, 1.0f));
    EXPECT_EQ(value0, 7);
    ASSERT_TRUE(cache.Find(farCorner, Vector3f(1, 0, 0), plane, value0, value1, 1.0f));
    EXPECT_EQ(value0, 9);
    ASSERT_TRUE(cache.Find(origin, Vector3f(0, 1, 0), plane, value0, value1, 1.0f));
    EXPECT_EQ(value0, 11);

    cache.Clear();
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_FALSE(cache.Find(origin, Vector3f(1, 0, 0), plane, value0, value1, 1.0f));
}

TEST(PlaneCache, ManyEntriesGrowTheTable)
{
    PlaneCache cache;
    for (int i = 0; i < 500; ++i)
        cache.Insert(Vector3f(static_cast<float>(i), 0, 0), Vector3f(0, 1, 0), Vector4f(0, 1, 0, static_cast<float>(i)), i, -i, 1.0f);
    EXPECT_EQ(cache.GetEntryCount(), 500u);
    for (int i = 0; i < 500; ++i)
    {
        Vector4f plane;
        int32_t value0 = 0, value1 = 0;
        ASSERT_TRUE(cache.Find(Vector3f(static_cast<float>(i) + 0.5f, 0, 0), Vector3f(0, 1, 0), plane, value0, value1, 1.0f));
        EXPECT_EQ(value0, i);
        EXPECT_EQ(plane.w, static_cast<float>(i));
    }
}
