// The process-wide xorshift-128 state behind the script random calls, seeded from the clock.
#pragma once

#include <cstdint>

struct GlobalRandom
{
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;
};

GlobalRandom& GetGlobalRandom();
// Seeds the process-wide state from time(NULL), or from the fixed seed once one is set; runs with
// the engine's initialisers.
void SeedGlobalRandom();
// From now on SeedGlobalRandom seeds with these seconds instead of the clock's: a player on a fixed
// clock draws the same numbers from run to run. Seeds the state at once too.
void FixGlobalRandomSeed(uint32_t seconds);
// Back to the clock's seconds for later seedings.
void ReleaseGlobalRandomSeed();
// x = seed, then each next word = previous * 1812433253 + 1 (32-bit arithmetic).
void SeedRandomState(GlobalRandom& state, uint32_t seed);
