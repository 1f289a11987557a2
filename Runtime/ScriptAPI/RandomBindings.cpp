// Random internal calls on the core's global random state.
#include "Runtime/ScriptAPI/RandomBindings.h"

#include "Runtime/Core/Managers/GlobalRandom.h"

namespace RandomBindings
{
    uint32_t Step(GlobalRandom& state)
    {
        const uint32_t t = state.x ^ (state.x << 11);
        state.x = state.y;
        state.y = state.z;
        state.z = state.w;
        state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);
        return state.w;
    }

    void SetSeed(int32_t seed)
    {
        SeedRandomState(GetGlobalRandom(), static_cast<uint32_t>(seed));
    }

    float Range(float min, float max)
    {
        const float t = static_cast<float>(Step(GetGlobalRandom()) & 0x7FFFFFu) * (1.0f / 8388607.0f);
        return t * min + (1.0f - t) * max;
    }

    int32_t RandomRangeInt(int32_t min, int32_t max)
    {
        if (min == max)
            return min;
        const uint32_t w = Step(GetGlobalRandom());
        // Two's complement wrap-around: the span of any pair fits in uint32, and so does the result.
        if (min < max)
            return static_cast<int32_t>(static_cast<uint32_t>(min) + w % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
        return static_cast<int32_t>(static_cast<uint32_t>(min) - w % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
    }
}
