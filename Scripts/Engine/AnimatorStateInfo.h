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
        TARMIC_METHOD(IsName)
        TARMIC_METHOD(IsTag)
        TARMIC_METHOD(get_fullPathHash)
        TARMIC_METHOD(get_nameHash)
        TARMIC_METHOD(get_shortNameHash)
        TARMIC_METHOD(get_normalizedTime)
        TARMIC_METHOD(get_length)
        TARMIC_METHOD(get_speed)
        TARMIC_METHOD(get_speedMultiplier)
        TARMIC_METHOD(get_tagHash)
        TARMIC_METHOD(get_loop)

        // Any of the three name hashes: the full path's first, then the path's, then the name's.
        bool IsName(TarmicString* name);
        bool IsTag(TarmicString* tag);
        int32_t get_fullPathHash() { return m_FullPath; }
        int32_t get_nameHash() { return m_Path; }
        int32_t get_shortNameHash() { return m_Name; }
        float get_normalizedTime() { return m_NormalizedTime; }
        float get_length() { return m_Length; }
        float get_speed() { return m_Speed; }
        float get_speedMultiplier() { return m_SpeedMultiplier; }
        int32_t get_tagHash() { return m_Tag; }
        bool get_loop() { return m_Loop != 0; }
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

TARMIC_EXTERN_TABLE(OrvixEngine::AnimatorStateInfo)
TARMIC_EXTERN_TABLE(OrvixEngine::AnimatorClipInfo)
