// Tests of the global random state's seeding.
#include <gtest/gtest.h>

#include <ctime>

#include "Runtime/Core/Managers/GlobalRandom.h"

TEST(GlobalRandomTests, SeedingSpreadsTheSeedOverFourWords)
{
    struct Case
    {
        uint32_t seed;
        GlobalRandom state;
    };
    // The first word is the seed itself and each later word is derived from the one before. That
    // is why the first three words for seed 1 equal the last three for seed 0, whose second word
    // is 1.
    const Case cases[] = {
        { 0, { 0x0u, 0x1u, 0x6C078966u, 0x714ACB3Fu } },
        { 1, { 0x1u, 0x6C078966u, 0x714ACB3Fu, 0xDBFFE6DCu } },
    };
    for (const Case& c : cases)
    {
        GlobalRandom state = {};
        SeedRandomState(state, c.seed);
        EXPECT_EQ(state.x, c.state.x);
        EXPECT_EQ(state.y, c.state.y);
        EXPECT_EQ(state.z, c.state.z);
        EXPECT_EQ(state.w, c.state.w);
    }
}

TEST(GlobalRandomTests, AFixedSeedHoldsForEveryLaterSeedingUntilReleased)
{
    FixGlobalRandomSeed(1767571200u);
    GlobalRandom expected = {};
    SeedRandomState(expected, 1767571200u);
    // Overwrites the state so that the checks pass only if SeedGlobalRandom really writes it
    // again.
    GetGlobalRandom() = GlobalRandom{ 1, 2, 3, 4 };
    SeedGlobalRandom();
    const GlobalRandom& state = GetGlobalRandom();
    EXPECT_EQ(state.x, expected.x);
    EXPECT_EQ(state.w, expected.w);
    // The fixed seed is process-wide; left in place, it would also decide the seeding in the clock
    // test below.
    ReleaseGlobalRandomSeed();
    const uint32_t before = static_cast<uint32_t>(time(nullptr));
    SeedGlobalRandom();
    EXPECT_GE(GetGlobalRandom().x, before);
}

TEST(GlobalRandomTests, TheProcessStateIsSeededFromTheClock)
{
    // The clock may tick during seeding, so the seed is checked against a reading from each side
    // instead of one exact value.
    uint32_t before = static_cast<uint32_t>(time(nullptr));
    SeedGlobalRandom();
    uint32_t after = static_cast<uint32_t>(time(nullptr));
    GlobalRandom& state = GetGlobalRandom();
    EXPECT_GE(state.x, before);
    EXPECT_LE(state.x, after);
    GlobalRandom expected = {};
    // The first word is the seed, so seeding again from it must reproduce the last word, which
    // depends on the whole chain.
    SeedRandomState(expected, state.x);
    EXPECT_EQ(state.w, expected.w);
}
