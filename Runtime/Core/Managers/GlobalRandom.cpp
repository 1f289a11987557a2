// Seeding of the global random state.
#include "Runtime/Core/Managers/GlobalRandom.h"

#include <ctime>

#include "Runtime/Core/Init/InitCleanupRegistry.h"

namespace
{
    // Holds one shared four-word random state and fills it from a single 32-bit seed, the clock's
    // or a fixed one. Start-up and the fixing of a seed run the same seeding path, which restarts
    // the sequence.
    GlobalRandom s_GlobalRandom = { 0, 0, 0, 0 };
    bool s_SeedFixed = false;
    uint32_t s_FixedSeed = 0;

    void SeedGlobalRandomAtStartup(void*)
    {
        SeedGlobalRandom();
    }

    InitCleanupRegistration s_GlobalRandomRegistration(SeedGlobalRandomAtStartup, nullptr);
}

GlobalRandom& GetGlobalRandom()
{
    return s_GlobalRandom;
}

void SeedGlobalRandom()
{
    SeedRandomState(s_GlobalRandom, s_SeedFixed ? s_FixedSeed : static_cast<uint32_t>(time(nullptr)));
}

void FixGlobalRandomSeed(uint32_t seconds)
{
    s_SeedFixed = true;
    s_FixedSeed = seconds;
    SeedGlobalRandom();
}

void ReleaseGlobalRandomSeed()
{
    // Leaves the state alone, so the current sequence goes on until the next seeding.
    s_SeedFixed = false;
}

void SeedRandomState(GlobalRandom& state, uint32_t seed)
{
    state.x = seed;
    // The + 1 keeps seed 0 usable: x = 0 gives y = 1 and z = 1812433254, while xorshift never
    // leaves an all-zero state.
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
}
