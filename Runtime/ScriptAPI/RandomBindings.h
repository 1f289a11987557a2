// The engine side of the Random internal calls: the process's one xorshift-128 state.
#pragma once

#include <cstdint>

struct GlobalRandom;

namespace RandomBindings
{
    void SetSeed(int32_t seed);
    // t * min + (1 - t) * max with t in [0, 1], both ends possible.
    float Range(float min, float max);
    // min + (w mod (max - min)) for min < max, min - (w mod (min - max)) for min > max, min without a
    // step when equal. The span and the modulo are unsigned 32-bit, so the extremes cannot overflow.
    int32_t RandomRangeInt(int32_t min, int32_t max);

    // One step of the generator; the new w.
    uint32_t Step(GlobalRandom& state);
}
