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
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_data)
        TARMIC_METHOD(set_data)
        TARMIC_METHOD(get_stringParameter)
        TARMIC_METHOD(set_stringParameter)
        TARMIC_METHOD(get_floatParameter)
        TARMIC_METHOD(set_floatParameter)
        TARMIC_METHOD(get_intParameter)
        TARMIC_METHOD(set_intParameter)
        TARMIC_METHOD(get_objectReferenceParameter)
        TARMIC_METHOD(set_objectReferenceParameter)
        TARMIC_METHOD(get_functionName)
        TARMIC_METHOD(set_functionName)
        TARMIC_METHOD(get_time)
        TARMIC_METHOD(set_time)
        TARMIC_METHOD(get_messageOptions)
        TARMIC_METHOD(set_messageOptions)
        TARMIC_METHOD(get_isFiredByLegacy)
        TARMIC_METHOD(get_isFiredByAnimator)
        TARMIC_METHOD(get_animationState)
        TARMIC_METHOD(get_animatorStateInfo)
        TARMIC_METHOD(get_animatorClipInfo)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)

        static AnimationEvent* New();
        // Time 0, empty (not null) function name and string, no object, zero numbers.
        void Construct();
        // The obsolete name of stringParameter: the same field.
        TarmicString* get_data() { return m_StringParameter; }
        void set_data(TarmicString* value) { m_StringParameter = value; }
        TarmicString* get_stringParameter() { return m_StringParameter; }
        void set_stringParameter(TarmicString* value) { m_StringParameter = value; }
        float get_floatParameter() { return m_FloatParameter; }
        void set_floatParameter(float value) { m_FloatParameter = value; }
        int32_t get_intParameter() { return m_IntParameter; }
        void set_intParameter(int32_t value) { m_IntParameter = value; }
        Object* get_objectReferenceParameter() { return m_ObjectReferenceParameter; }
        void set_objectReferenceParameter(Object* value) { m_ObjectReferenceParameter = value; }
        TarmicString* get_functionName() { return m_FunctionName; }
        void set_functionName(TarmicString* value) { m_FunctionName = value; }
        float get_time() { return m_Time; }
        void set_time(float value) { m_Time = value; }
        int32_t get_messageOptions() { return m_MessageOptions; }
        void set_messageOptions(int32_t value) { m_MessageOptions = value; }
        bool get_isFiredByLegacy() { return m_Source == 1; }
        bool get_isFiredByAnimator() { return m_Source == 2; }
        // Each logs an error when the event came from the other source, and answers the field anyway.
        TarmicObject* get_animationState();
        AnimatorStateInfo get_animatorStateInfo();
        AnimatorClipInfo get_animatorClipInfo();
        int32_t GetHashCode();
    };
    // Four of the fields are pointers: the event value is 80 bytes with 32-bit pointers.
    static_assert(sizeof(void*) != 4 || sizeof(AnimationEvent) == Tarmic::kObjectHeaderSize + 80, "the event value's 32-bit size");
}

TARMIC_EXTERN_TABLE(OrvixEngine::AnimationEvent)
