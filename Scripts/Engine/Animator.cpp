// The animator's, the animation curve's and the animation value types' script members: wrappers of
// their internal calls, name tests by hash, and the event's checks of where it came from.
#include "Scripts/Engine/Animator.h"

#include <cstring>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/AnimationEvent.h"
#include "Scripts/Engine/AnimatorStateInfo.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/FinalizerRule.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/NativeValueClasses.h"

namespace OrvixEngine
{
    // Connects script-visible animation members to the engine through CallInternal, where the
    // template argument picks the row and the arguments follow that row's parameter list. Name and
    // tag tests turn the string into a hash with Animator::StringToHash and compare it with the
    // hashes stored in the value types. Curves and events are allocated with ObjectNew and then
    // constructed explicitly, and a curve's native side is released from its finalizer. Event
    // getters check m_Source before answering.
    int32_t Animator::StringToHash(TarmicString* name) { return CallInternal<InternalCalls::Animator_StringToHash>(name); }
    // The receiver is passed explicitly because the Instance row declares Animator* ahead of the
    // name and value.
    void Animator::SetFloat(TarmicString* name, float value) { CallInternal<InternalCalls::Animator_SetFloatString>(this, name, value); }
    void Animator::SetBool(TarmicString* name, bool value) { CallInternal<InternalCalls::Animator_SetBoolString>(this, name, value); }
    void Animator::SetTrigger(TarmicString* name) { CallInternal<InternalCalls::Animator_SetTriggerString>(this, name); }
    void Animator::ResetTrigger(TarmicString* name) { CallInternal<InternalCalls::Animator_ResetTriggerString>(this, name); }
    RuntimeAnimatorController* Animator::get_runtimeAnimatorController()
    {
        return CallInternal<InternalCalls::Animator_get_runtimeAnimatorController>(this);
    }

    bool AnimatorStateInfo::IsName(TarmicString* name)
    {
        const int32_t hash = Animator::StringToHash(name);
        // A match on one hash is enough, so a script may pass the short name, the path or the full
        // path. The comparison is between hashes, as the struct keeps no text.
        return hash == m_FullPath || hash == m_Name || hash == m_Path;
    }

    bool AnimatorStateInfo::IsTag(TarmicString* tag) { return Animator::StringToHash(tag) == m_Tag; }

    bool AnimatorTransitionInfo::IsName(TarmicString* name)
    {
        const int32_t hash = Animator::StringToHash(name);
        // The user name hash is left out here; a transition's user name matches through IsUserName
        // alone.
        return hash == m_Name || hash == m_FullPath;
    }

    bool AnimatorTransitionInfo::IsUserName(TarmicString* name) { return Animator::StringToHash(name) == m_UserName; }

    AnimationCurve* AnimationCurve::New(Tarmic::Array<Keyframe>* keys)
    {
        AnimationCurve* curve = static_cast<AnimationCurve*>(Tarmic::ObjectNew(Class()));
        // ObjectNew is followed by an explicit construct call, which is what runs Init for the new
        // curve.
        curve->ConstructWithKeys(keys);
        return curve;
    }

    void AnimationCurve::ConstructWithKeys(Tarmic::Array<Keyframe>* keys) { CallInternal<InternalCalls::AnimationCurve_Init>(this, keys); }
    // Shares the Init row with ConstructWithKeys, so the bound function has to accept a null key
    // array.
    void AnimationCurve::Construct() { CallInternal<InternalCalls::AnimationCurve_Init>(this, nullptr); }

    void AnimationCurve::Finalize()
    {
        // The Cleanup call is handed over as a callable instead of being run directly; the second
        // callable is empty, so the curve adds no further step.
        FinalizeNativeOwner([this] { CallInternal<InternalCalls::AnimationCurve_Cleanup>(this); }, [] {});
    }

    AnimationEvent* AnimationEvent::New()
    {
        AnimationEvent* event = static_cast<AnimationEvent*>(Tarmic::ObjectNew(Class()));
        event->Construct();
        return event;
    }

    void AnimationEvent::Construct()
    {
        m_Time = 0.0f;
        m_FunctionName = Tarmic::StringNew(u"");
        m_StringParameter = Tarmic::StringNew(u"");
        m_ObjectReferenceParameter = nullptr;
        m_FloatParameter = 0.0f;
        m_IntParameter = 0;
        m_MessageOptions = 0;
        // Source 0 makes both isFiredBy tests false until another source is stored.
        m_Source = 0;
        m_StateSender = nullptr;
    }

    TarmicObject* AnimationEvent::get_animationState()
    {
        // Source 0 logs here as well as source 2; the error does not stop the call.
        if (!get_isFiredByLegacy())
            Debug::LogError(Tarmic::StringNew(u"AnimationEvent was not fired by Animation component, you shouldn't use AnimationEvent.animationState"), nullptr);
        return m_StateSender;
    }

    AnimatorStateInfo AnimationEvent::get_animatorStateInfo()
    {
        // Sources 0 and 1 both log, and the struct is then returned by value, so changing the
        // result leaves the event untouched.
        if (!get_isFiredByAnimator())
            Debug::LogError(Tarmic::StringNew(u"AnimationEvent was not fired by Animator component, you shouldn't use AnimationEvent.animatorStateInfo"), nullptr);
        return m_AnimatorStateInfo;
    }

    AnimatorClipInfo AnimationEvent::get_animatorClipInfo()
    {
        if (!get_isFiredByAnimator())
            Debug::LogError(Tarmic::StringNew(u"AnimationEvent was not fired by Animator component, you shouldn't use AnimationEvent.animatorClipInfo"), nullptr);
        return m_AnimatorClipInfo;
    }

    int32_t AnimationEvent::GetHashCode()
    {
        // set_functionName accepts null, so the name is checked before it is hashed.
        if (m_FunctionName == nullptr)
            Tarmic::RaiseNullReference();
        int32_t timeBits = 0;
        // Copies the float's bit pattern; a cast would drop the fraction and give 0.25 and 0.5 the
        // same value.
        std::memcpy(&timeBits, &m_Time, sizeof(timeBits));
        // The arithmetic is unsigned so that overflow wraps instead of being undefined. With a
        // name hash of 2 and a time of 1.0f (bits 1065353216), the result is 2 * 33 + 1065353216 =
        // 1065353282.
        return static_cast<int32_t>(static_cast<uint32_t>(Tarmic::StringHash(m_FunctionName)) * 33u + static_cast<uint32_t>(timeBits));
    }
}

// These definitions pair one for one with the TARMIC_EXTERN_TABLE lines at the end of Animator.h;
// a type added there needs its line here too.
TARMIC_DEFINE_TABLE(OrvixEngine::RuntimeAnimatorController)
TARMIC_DEFINE_TABLE(OrvixEngine::Animator)
TARMIC_DEFINE_TABLE(OrvixEngine::Keyframe)
TARMIC_DEFINE_TABLE(OrvixEngine::AnimatorTransitionInfo)
TARMIC_DEFINE_TABLE(OrvixEngine::HumanLimit)
TARMIC_DEFINE_TABLE(OrvixEngine::HumanBone)
TARMIC_DEFINE_TABLE(OrvixEngine::SkeletonBone)
