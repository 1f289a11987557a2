// Random: the engine's one global random generator, as scripts draw from it.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    struct Random : TarmicObject
    {
        TARMIC_CLASS(Random, TarmicObject, "OrvixEngine", "Random", Tarmic::kTypeSealed)
        TARMIC_METHOD(set_seed)
        TARMIC_METHOD_OVERLOAD(Range, Tarmic::kMethodPublic, float (*)(float, float))
        TARMIC_METHOD_OVERLOAD(Range, Tarmic::kMethodPublic, int32_t (*)(int32_t, int32_t))
        TARMIC_METHOD(RandomRangeInt)

        static void set_seed(int32_t seed);
        // Both ends can come out.
        static float Range(float min, float max);
        // min inclusive, max exclusive (the other way round when min > max); min when they are equal.
        static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
        static int32_t RandomRangeInt(int32_t min, int32_t max);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Random)
