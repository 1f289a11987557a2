// Tests of the integer hash map: the fixed key mix and the owner-chosen reserved keys.
#include <gtest/gtest.h>

#include "Runtime/Core/Containers/IntHashMap.h"

TEST(IntHashMapTests, KeysMixToKnownValues)
{
    struct Case
    {
        uint32_t key;
        uint32_t hash;
    };
    const Case cases[] = {
        { 0x0u, 0x6b4ed927u },
        { 0x1u, 0xb48681b6u },
        { 0xfffffff4u, 0x8a5e3b9bu }, // -12, the first run-time instance ID
        { 0x7fffffffu, 0xeb5744b1u },
        { 10000u, 0xf4d2674du },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashInt32Key(c.key), c.hash) << c.key;
}

TEST(IntHashMapTests, StoresEveryKeyButTheTwoReservedOnes)
{
    IntHashMap<int> map;
    map.set_empty_key(-1);
    map.set_deleted_key(-2);
    for (int32_t key = -12; key > -12 - 2 * 5000; key -= 2)
        map[key] = -key;
    map[0] = 7;
    map[0x7FFFFFFF] = 8;
    EXPECT_EQ(map.size(), 5002u);
    for (int32_t key = -12; key > -12 - 2 * 5000; key -= 2)
        ASSERT_EQ(map[key], -key);
    for (int32_t key = -12; key > -12 - 2 * 2500; key -= 2)
        map.erase(key);
    EXPECT_EQ(map.size(), 2502u);
    EXPECT_EQ(map.find(-12), map.end());
    EXPECT_EQ(map.find(-1), map.end());
    EXPECT_EQ(map.find(-2), map.end());
    EXPECT_EQ(map[-12 - 2 * 2500], 12 + 2 * 2500);
}
