// AnimationEvent: what a script method called by an animation event receives. The engine fills the
// fields when the event fires, copying its event value over them in this order.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/AnimatorStateInfo.h"
#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    struct AnimationEvent : TarmicObject
    {
        TARMIC_CLASS(AnimationEvent, TarmicObject, "OrvixEngine", "AnimationEvent", Tarmic::kTypeSealed)
        TARMIC_FIELD(float, m_Time, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_FunctionName, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_StringParameter, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Object*, m_ObjectReferenceParameter, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_FloatParameter, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_IntParameter, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_MessageOptions, Tarmic::kFieldPrivate)
        // 0 none, 1 fired with a state sender, 2 fired by an animator.
        TARMIC_FIELD(int32_t, m_Source, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicObject*, m_StateSender, Tarmic::kFieldPrivate)
        TARMIC_FIELD(AnimatorStateInfo, m_AnimatorStateInfo, Tarmic::kFieldPrivate)
        TARMIC_FIELD(AnimatorClipInfo, m_AnimatorClipInfo, Tarmic::kFieldPrivate)
    };
    // Four of the fields are pointers: the event value is 80 bytes with 32-bit pointers.
    static_assert(sizeof(void*) != 4 || sizeof(AnimationEvent) == Tarmic::kObjectHeaderSize + 80, "the event value's 32-bit size");
}
