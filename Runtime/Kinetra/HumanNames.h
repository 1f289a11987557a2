// The names of the human bones, body muscles, fingers, phalanges and finger muscles, the translation
// degrees of freedom and the default bone masses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kinetra
{
    enum : uint32_t
    {
        kMuscleCount = 52,
        kFingerMuscleCount = 4,
        kTDoFCount = 7,
    };

    // No range checks: callers stay within the counts.
    const char* GetFingerName(uint32_t index);
    const char* GetPhalangeName(uint32_t index);
    const char* GetFingerMuscleName(uint32_t index);
    const char* GetHumanBoneName(uint32_t index);
    const char* GetMuscleName(uint32_t index);

    // The human bone of translation degree of freedom index, -1 past the last.
    int32_t GetTDoFBone(uint32_t index);
    // Its parent in the human hierarchy, -1 past the last.
    int32_t GetTDoFParentBone(uint32_t index);

    // In human bone order; they sum to 82.5.
    float GetDefaultHumanBoneMass(uint32_t index);
    constexpr float kDefaultHumanBoneMassSum = 82.5f;
}
