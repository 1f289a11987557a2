// The Random wrappers.
#include "Scripts/Engine/Random.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    void Random::set_seed(int32_t seed) { CallInternal<InternalCalls::Random_set_seed>(seed); }
    float Random::Range(float min, float max) { return CallInternal<InternalCalls::Random_Range>(min, max); }
    // The header's integer Range forwards here, so both integer entry points draw through this one
    // internal call, while the float Range has its own.
    int32_t Random::RandomRangeInt(int32_t min, int32_t max) { return CallInternal<InternalCalls::Random_RandomRangeInt>(min, max); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Random)
