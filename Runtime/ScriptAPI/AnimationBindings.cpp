// The animator's parameters by name and its controller, and the native side of animation curves.
#include "Runtime/ScriptAPI/AnimationBindings.h"

#include <cstring>
#include <string>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/NativeScriptObjects.h"

namespace
{
    ::Animator& NativeAnimator(OrvixEngine::Animator* self)
    {
        return *ScriptingObjectToNative<::Animator>(self);
    }

    // The name's bytes as the hash sees them: up to the first zero byte.
    std::string NameBytes(TarmicString* name)
    {
        std::string text = ScriptStringArgument(name);
        const size_t zero = text.find('\0');
        // A name such as "Run\0Fast" is cut to "Run". The hash is given an explicit length and the
        // error report reads a C string, so without the cut the two would cover different bytes.
        if (zero != std::string::npos)
            text.resize(zero);
        return text;
    }

    uint32_t HashOf(const std::string& name)
    {
        return ::Animator::StringToHash(name.data(), name.size());
    }

    // Setters see only the hash, so the readable name has to travel alongside the result code for
    // the log. kParameterDone passes silently.
    void Report(::Animator& animator, uint32_t code, const std::string& name)
    {
        if (code != kParameterDone)
            animator.ReportParameterError(code, name.c_str());
    }
}

namespace AnimationBindings
{
    OrvixEngine::RuntimeAnimatorController* GetRuntimeAnimatorController(OrvixEngine::Animator* self)
    {
        return NativeToScriptingObject<OrvixEngine::RuntimeAnimatorController>(NativeAnimator(self).GetRuntimeAnimatorController());
    }

    // The unsigned hash is returned as a signed number, so one with its top bit set comes out
    // negative: 0x80000000 becomes -2147483648.
    int32_t StringToHash(TarmicString* name)
    {
        if (name == nullptr)
            return 0;
        return static_cast<int32_t>(HashOf(NameBytes(name)));
    }

    void SetFloatString(OrvixEngine::Animator* self, TarmicString* name, float value)
    {
        ::Animator& animator = NativeAnimator(self);
        const std::string text = NameBytes(name);
        // The set runs while Report's arguments are evaluated, so the parameter is already changed
        // or refused when Report looks at the code. The local text outlives both uses, and the
        // three setters below follow the same pattern.
        Report(animator, animator.SetFloat(HashOf(text), value), text);
    }

    void SetBoolString(OrvixEngine::Animator* self, TarmicString* name, bool value)
    {
        ::Animator& animator = NativeAnimator(self);
        const std::string text = NameBytes(name);
        Report(animator, animator.SetBool(HashOf(text), value ? true : false), text);
    }

    void SetTriggerString(OrvixEngine::Animator* self, TarmicString* name)
    {
        ::Animator& animator = NativeAnimator(self);
        const std::string text = NameBytes(name);
        Report(animator, animator.SetTrigger(HashOf(text)), text);
    }

    void ResetTriggerString(OrvixEngine::Animator* self, TarmicString* name)
    {
        ::Animator& animator = NativeAnimator(self);
        const std::string text = NameBytes(name);
        Report(animator, animator.ResetTrigger(HashOf(text)), text);
    }

    void CurveInit(OrvixEngine::AnimationCurve* self, Tarmic::Array<OrvixEngine::Keyframe>* keys)
    {
        // Checked before the allocation, so a null self raises with no native curve created.
        if (self == nullptr)
            RaiseNullReferenceException("GetRef");
        ::AnimationCurve* curve = new ::AnimationCurve();
        curve->SetPreInfinity(2);
        curve->SetPostInfinity(2);
        // Stored before the keys are looked at. A null key array therefore still leaves a valid,
        // empty curve with its wrap modes set, and CurveCleanup can find and delete it.
        self->m_Ptr = curve;
        if (keys == nullptr)
            return;
        // The cast below reads the script array in place as native keyframes, without copying them
        // first. A size mismatch would step through it at the wrong stride, so the build stops
        // instead. The fields must also keep the same order on both sides, which a size check
        // cannot see.
        static_assert(sizeof(OrvixEngine::Keyframe) == sizeof(::AnimationCurve::Keyframe), "script and engine keyframes share their layout");
        const uint32_t count = keys->Length();
        const ::AnimationCurve::Keyframe* first = reinterpret_cast<const ::AnimationCurve::Keyframe*>(keys->Data());
        // Sorted by time, equal times kept in the order given.
        curve->Assign(first, first + count);
    }

    void CurveCleanup(OrvixEngine::AnimationCurve* self)
    {
        if (self == nullptr || self->m_Ptr == nullptr)
            return;
        delete static_cast<::AnimationCurve*>(self->m_Ptr);
        // Cleared so that a repeated cleanup returns at the check above instead of deleting the
        // curve twice.
        self->m_Ptr = nullptr;
    }
}
