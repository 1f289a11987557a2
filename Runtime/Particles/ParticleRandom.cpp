// The automatic seed counter and the speed-range mapping.
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
    uint32_t s_AutoRandomSeed = 4919;
}

uint32_t NextAutoRandomSeed()
{
    return ++s_AutoRandomSeed;
}

void RangeToScaleOffset(float min, float max, float& outScale, float& outOffset)
{
    outScale = 1.0f / (max - min);
    outOffset = -min * outScale;
}
