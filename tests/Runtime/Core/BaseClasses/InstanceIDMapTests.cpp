// The instance-ID map on its own: what it stores and refuses, growth and reuse of erased slots, and
// lock-free lookups while another thread inserts, erases and rehashes (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"

namespace
{
    // Stand-in object addresses; the map never dereferences them.
    std::vector<char> s_Objects(1 << 16);
    // The index wraps at 65536, so ObjectAt(65536) equals ObjectAt(0). Indices below that give
    // distinct addresses.
    Object* ObjectAt(size_t i) { return reinterpret_cast<Object*>(&s_Objects[i % s_Objects.size()]); }

    void CountVisit(Object*, void* count) { ++*static_cast<size_t*>(count); }
}

TEST(InstanceIDMap, StoresRefusesAndErasesOnlyTheMatchingObject)
{
    InstanceIDMap map;
    // Each row's position picks its object: -12 is first stored with ObjectAt(3), and the
    // duplicate in row 5 offers ObjectAt(5).
    const struct { int32_t id; InstanceIDMap::InsertResult result; } inserts[] = {
        { 0, InstanceIDMap::kInvalidID },
        { InstanceIDMap::kEmptyKey, InstanceIDMap::kInvalidID },
        { InstanceIDMap::kDeletedKey, InstanceIDMap::kInvalidID },
        { -12, InstanceIDMap::kInserted },
        { 5, InstanceIDMap::kInserted },
        { -12, InstanceIDMap::kAlreadyPresent },
        { INT32_MIN, InstanceIDMap::kInserted },
        { INT32_MAX, InstanceIDMap::kInserted },
    };
    for (size_t i = 0; i < sizeof(inserts) / sizeof(inserts[0]); ++i)
        EXPECT_EQ(map.Insert(inserts[i].id, ObjectAt(i)), inserts[i].result) << inserts[i].id;
    // The four are -12, 5, INT32_MIN and INT32_MAX.
    EXPECT_EQ(map.Size(), 4u);
    EXPECT_EQ(map.Find(-12), ObjectAt(3)) << "a duplicate keeps the first object";
    EXPECT_EQ(map.Find(INT32_MIN), ObjectAt(6));
    EXPECT_EQ(map.Find(0), nullptr);
    // A lookup of the empty key must not take an unused bucket for a match.
    EXPECT_EQ(map.Find(InstanceIDMap::kEmptyKey), nullptr);
    EXPECT_EQ(map.Find(-14), nullptr);

    // Erase needs both the ID and the object that holds it, so an object refused as a duplicate
    // cannot remove the first one.
    EXPECT_FALSE(map.Erase(-12, ObjectAt(5))) << "not the object that holds the ID";
    EXPECT_EQ(map.Find(-12), ObjectAt(3));
    EXPECT_TRUE(map.Erase(-12, ObjectAt(3)));
    EXPECT_FALSE(map.Erase(-12, ObjectAt(3)));
    EXPECT_EQ(map.Find(-12), nullptr);
    EXPECT_EQ(map.Size(), 3u);
    // An erased ID is free again and may name a different object.
    EXPECT_EQ(map.Insert(-12, ObjectAt(9)), InstanceIDMap::kInserted);
    EXPECT_EQ(map.Find(-12), ObjectAt(9));
}

TEST(InstanceIDMap, GrowsFromSmallAndSurvivesChurn)
{
    InstanceIDMap map;
    const size_t initialBuckets = map.BucketCount();
    const int kCount = 50000;
    // The IDs run -12, -14 and so on down to -100010 for i = 49999.
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(map.Insert(-12 - 2 * i, ObjectAt(size_t(i))), InstanceIDMap::kInserted);
    EXPECT_GT(map.BucketCount(), initialBuckets);
    EXPECT_GE(map.BucketCount(), size_t(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(map.Find(-12 - 2 * i), ObjectAt(size_t(i))) << i;

    // Erase and insert many times the table's size: deleted slots are reused or rehashed away,
    // and the table never shrinks.
    const size_t grownBuckets = map.BucketCount();
    // Each step erases the oldest ID and adds a new one at the far end: i = 0 erases -12 and
    // inserts -100012. The number of live entries stays at 50000 through 200000 steps.
    for (int i = 0; i < 4 * kCount; ++i)
    {
        ASSERT_TRUE(map.Erase(-12 - 2 * i, ObjectAt(size_t(i))));
        ASSERT_EQ(map.Insert(-12 - 2 * (i + kCount), ObjectAt(size_t(i + kCount))), InstanceIDMap::kInserted);
    }
    EXPECT_EQ(map.Size(), size_t(kCount));
    EXPECT_GE(map.BucketCount(), grownBuckets);
    // Erased slots must not drive growth without end, as the live count never rises.
    EXPECT_LE(map.BucketCount(), 4 * grownBuckets);
    size_t visited = 0;
    map.ForEach(CountVisit, &visited);
    EXPECT_EQ(visited, size_t(kCount));
    EXPECT_EQ(map.Find(-12), nullptr);
    // The last ID inserted is -500010, for index 249999.
    EXPECT_EQ(map.Find(-12 - 2 * (5 * kCount - 1)), ObjectAt(size_t(5 * kCount - 1)));
}

TEST(InstanceIDMap, LookupsStayRightWhileAnotherThreadInsertsErasesAndRehashes)
{
    InstanceIDMap map;
    // IDs that stay the whole time, and a churning range the writer inserts and erases.
    const int kStable = 2000;
    // The stable IDs are odd and positive and the churning ones even and negative, so the writer
    // never touches a stable ID.
    for (int i = 0; i < kStable; ++i)
        map.Insert(2 * i + 1, ObjectAt(size_t(i)));

    std::atomic<bool> stop(false);
    std::atomic<int> failures(0);
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
    {
        // r is captured by value because the loop changes it. The rest is captured by reference
        // and outlives the threads, which are joined below.
        readers.emplace_back([&, r] {
            while (!stop.load(std::memory_order_relaxed))
            {
                for (int i = r; i < kStable; i += 7)
                    if (map.Find(2 * i + 1) != ObjectAt(size_t(i)))
                        failures.fetch_add(1);
                // A churning ID is either absent or maps to its own object.
                for (int id = -100; id > -40000; id -= 398)
                {
                    // The step of 398 is even, so each ID probed here is one the writer uses. The
                    // indices stay below 65536, so a mix-up between two churning IDs would show as
                    // a different address.
                    Object* found = map.Find(id);
                    if (found != nullptr && found != ObjectAt(size_t(-id)))
                        failures.fetch_add(1);
                }
            }
        });
    }
    // Each round fills in 19950 IDs and then erases them all, so only the stable IDs are left at
    // the end.
    std::thread writer([&] {
        for (int round = 0; round < 6; ++round)
        {
            for (int id = -100; id > -40000; id -= 2)
                map.Insert(id, ObjectAt(size_t(-id)));
            for (int id = -100; id > -40000; id -= 2)
                map.Erase(id, ObjectAt(size_t(-id)));
        }
        stop.store(true);
    });
    // The writer is joined first, since the readers loop until it sets stop.
    writer.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(map.Size(), size_t(kStable));
}
