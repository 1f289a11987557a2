// What scripts see of the animator's states and clips: value types the animator fills.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    // Nine 32-bit words: three name hashes, four timing values, the tag hash and the loop flag.
    struct AnimatorStateInfo
    {
        TARMIC_STRUCT(AnimatorStateInfo, "OrvixEngine", "AnimatorStateInfo")
        TARMIC_FIELD(int32_t, m_Name, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Path, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_FullPath, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_NormalizedTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Length, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Speed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_SpeedMultiplier, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Tag, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Loop, Tarmic::kFieldPrivate)
    };
    static_assert(sizeof(AnimatorStateInfo) == 36, "nine 32-bit words");

    // A clip the animator plays, by instance ID (0 once the clip is gone), and its weight.
    struct AnimatorClipInfo
    {
        TARMIC_STRUCT(AnimatorClipInfo, "OrvixEngine", "AnimatorClipInfo")
        TARMIC_FIELD(int32_t, m_ClipInstanceID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Weight, Tarmic::kFieldPrivate)
    };
    static_assert(sizeof(AnimatorClipInfo) == 8, "two 32-bit words");
}
