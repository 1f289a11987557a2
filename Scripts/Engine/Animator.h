// OrvixEngine.Animator and the animation value types scripts use: parameters set by name, the
// controller getter, keyframes, transition information, human and skeleton bones.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // Declares the script-side animation types together with the tables that describe them to the
    // runtime. The TARMIC_CLASS types are objects handled by pointer, whose calls are forwarded to
    // the engine, while the TARMIC_STRUCT types are plain values whose accessors read their own
    // fields. Members are declared twice, once in a TARMIC line and once as C++, and the two must
    // agree. Where a size is asserted, field order and width are part of the layout shared with
    // the engine.
    struct RuntimeAnimatorController : Object
    {
        TARMIC_CLASS(RuntimeAnimatorController, Object, "OrvixEngine", "RuntimeAnimatorController")
    };

    // Holds no fields of its own: parameter setters and the controller getter pass this to an
    // internal call. StringToHash is static, so the state and transition structs can hash a name
    // without having an animator.
    struct Animator : Behaviour
    {
        TARMIC_CLASS(Animator, Behaviour, "OrvixEngine", "Animator", Tarmic::kTypeSealed)
        TARMIC_METHOD(StringToHash)
        TARMIC_METHOD(SetFloat)
        TARMIC_METHOD(SetBool)
        TARMIC_METHOD(SetTrigger)
        TARMIC_METHOD(ResetTrigger)
        TARMIC_METHOD(get_runtimeAnimatorController)

        static int32_t StringToHash(TarmicString* name);
        // Registered for scripts as SetFloat, though it calls the row named SetFloatString; the
        // other three setters follow the same pattern.
        void SetFloat(TarmicString* name, float value);
        void SetBool(TarmicString* name, bool value);
        void SetTrigger(TarmicString* name);
        void ResetTrigger(TarmicString* name);
        RuntimeAnimatorController* get_runtimeAnimatorController();
    };

    // Time, value and the two slopes, as the engine's keyframes hold them.
    struct Keyframe
    {
        // Field order matters as much as size: swapping two of these floats would still pass the
        // size assertion below but exchange their meaning.
        TARMIC_STRUCT(Keyframe, "OrvixEngine", "Keyframe")
        TARMIC_FIELD(float, m_Time, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Value, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_InTangent, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_OutTangent, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_time)
        TARMIC_METHOD(get_value)
        TARMIC_METHOD(get_inTangent)
        TARMIC_METHOD(get_outTangent)

        float get_time() { return m_Time; }
        float get_value() { return m_Value; }
        float get_inTangent() { return m_InTangent; }
        float get_outTangent() { return m_OutTangent; }
    };
    // 4 floats * 4 bytes = 16, with no padding, so elements of a key array lie 16 bytes apart.
    static_assert(sizeof(Keyframe) == 16, "four floats, as the engine's keyframes");

    // Six 32-bit words: three name hashes, the normalized time, the any-state bool and flags.
    struct AnimatorTransitionInfo
    {
        // The hashes are ordered full path, user name, name, unlike AnimatorStateInfo, which
        // starts with the name; code that fills one cannot reuse the other's order.
        TARMIC_STRUCT(AnimatorTransitionInfo, "OrvixEngine", "AnimatorTransitionInfo")
        TARMIC_FIELD(int32_t, m_FullPath, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_UserName, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Name, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_NormalizedTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_AnyState, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_TransitionType, Tarmic::kFieldPrivate)
        TARMIC_METHOD(IsName)
        TARMIC_METHOD(IsUserName)
        TARMIC_METHOD(get_fullPathHash)
        TARMIC_METHOD(get_nameHash)
        TARMIC_METHOD(get_userNameHash)
        TARMIC_METHOD(get_normalizedTime)
        TARMIC_METHOD(get_anyState)
        TARMIC_METHOD(get_entry)
        TARMIC_METHOD(get_exit)

        bool IsName(TarmicString* name);
        // Tests just the user name hash, which IsName ignores.
        bool IsUserName(TarmicString* name);
        int32_t get_fullPathHash() { return m_FullPath; }
        int32_t get_nameHash() { return m_Name; }
        int32_t get_userNameHash() { return m_UserName; }
        float get_normalizedTime() { return m_NormalizedTime; }
        // Kept as a 32-bit word to hold the six-word layout; any nonzero value reads as true.
        bool get_anyState() { return m_AnyState != 0; }
        // Entry and exit are separate bits of one word, so both can be set: 2 gives entry, 4 gives
        // exit, 6 gives both and 1 gives neither.
        bool get_entry() { return (m_TransitionType & 2) != 0; }
        bool get_exit() { return (m_TransitionType & 4) != 0; }
    };
    // 6 words * 4 bytes = 24. Narrowing the any-state word to a bool would keep this size through
    // padding, yet change which bytes are read.
    static_assert(sizeof(AnimatorTransitionInfo) == 24, "six 32-bit words");

    // Embedded by value in HumanBone, so adding or resizing a field here changes that struct's
    // layout too.
    struct HumanLimit
    {
        // All five fields are registered as private and no accessors are declared. The last one is
        // a 32-bit word, not a bool.
        TARMIC_STRUCT(HumanLimit, "OrvixEngine", "HumanLimit")
        TARMIC_FIELD(Vector3, m_Min, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector3, m_Max, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector3, m_Center, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_AxisLength, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_UseDefaultValues, Tarmic::kFieldPrivate)
    };

    // A bone of the character's skeleton and the human bone it plays, with its limits.
    struct HumanBone
    {
        // The two names are private and reached through accessors, while limit is a public field.
        // The string pointers make the size depend on the pointer width.
        TARMIC_STRUCT(HumanBone, "OrvixEngine", "HumanBone")
        TARMIC_FIELD(TarmicString*, m_BoneName, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_HumanName, Tarmic::kFieldPrivate)
        TARMIC_FIELD(HumanLimit, limit, Tarmic::kFieldPublic)
        TARMIC_METHOD(get_boneName)
        TARMIC_METHOD(set_boneName)
        TARMIC_METHOD(get_humanName)
        TARMIC_METHOD(set_humanName)

        TarmicString* get_boneName() { return m_BoneName; }
        // Stores the reference itself without copying or checking it, so null is accepted and
        // get_boneName then returns null.
        void set_boneName(TarmicString* value) { m_BoneName = value; }
        TarmicString* get_humanName() { return m_HumanName; }
        void set_humanName(TarmicString* value) { m_HumanName = value; }
    };

    // Plain data with public fields and no methods, so nothing checks or adjusts a value when it
    // is written.
    struct SkeletonBone
    {
        // transformModified is held as a 32-bit integer, so changing it to a bool would alter the
        // field's width.
        TARMIC_STRUCT(SkeletonBone, "OrvixEngine", "SkeletonBone")
        TARMIC_FIELD(TarmicString*, name, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector3, position, Tarmic::kFieldPublic)
        TARMIC_FIELD(Quaternion, rotation, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector3, scale, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, transformModified, Tarmic::kFieldPublic)
    };
}

// A type used from other source files needs its extern line here and the matching definition in
// Animator.cpp.
TARMIC_EXTERN_TABLE(OrvixEngine::RuntimeAnimatorController)
TARMIC_EXTERN_TABLE(OrvixEngine::Animator)
TARMIC_EXTERN_TABLE(OrvixEngine::Keyframe)
TARMIC_EXTERN_TABLE(OrvixEngine::AnimatorTransitionInfo)
TARMIC_EXTERN_TABLE(OrvixEngine::HumanLimit)
TARMIC_EXTERN_TABLE(OrvixEngine::HumanBone)
TARMIC_EXTERN_TABLE(OrvixEngine::SkeletonBone)
