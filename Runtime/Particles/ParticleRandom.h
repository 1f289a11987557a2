// The per-particle random values of the modules, the automatic seed counter, the module generators'
// xorshift-128 state, and the speed-range mapping of the by-speed modules.
#pragma once

#include <cstdint>

// xorshift-128 with the engine's seeding: x = s, then each word = previous * 1812433253 + 1.
struct ParticleRandomState
{
    uint32_t x, y, z, w;

    explicit ParticleRandomState(uint32_t seed = 0) { SetSeed(seed); }
    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // In [0, 1] with both ends reachable.
    static float ToFloat(uint32_t value) { return float(value & 0x7FFFFFu) * (1.0f / 8388607.0f); }
    float GetFloat() { return ToFloat(Get()); }
};

// The first xorshift output of the state seeded with seed + salt: the same value in every frame.
inline uint32_t RandomWordFromSeed(uint32_t seed, uint32_t salt)
{
    ParticleRandomState state(seed + salt);
    return state.Get();
}

inline float RandomFromSeed(uint32_t seed, uint32_t salt)
{
    return ParticleRandomState::ToFloat(RandomWordFromSeed(seed, salt));
}

// The first three outputs of the same state: one value for each axis.
inline void RandomTripleFromSeed(uint32_t seed, uint32_t salt, float out[3])
{
    ParticleRandomState state(seed + salt);
    out[0] = state.GetFloat();
    out[1] = state.GetFloat();
    out[2] = state.GetFloat();
}

// The 8-bit colour blend weight of the same output.
inline uint32_t RandomColorWeightFromSeed(uint32_t seed, uint32_t salt)
{
    return (RandomWordFromSeed(seed, salt) >> 15) & 255u;
}

// A process-wide counter starting at 4919, incremented before each use; main thread only.
uint32_t NextAutoRandomSeed();

// scale = 1 / (max - min), offset = -min * scale: min maps to 0 and max to 1.
void RangeToScaleOffset(float min, float max, float& outScale, float& outOffset);
