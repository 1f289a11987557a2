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
// Seeds the process-wide state from time(NULL); runs as a static initialiser.
void SeedGlobalRandom();
// x = seed, then each next word = previous * 1812433253 + 1 (32-bit arithmetic).
void SeedRandomState(GlobalRandom& state, uint32_t seed);
