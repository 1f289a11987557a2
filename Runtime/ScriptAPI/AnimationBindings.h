// The animator's and the animation curve's internal calls.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/NativeValueClasses.h"

namespace AnimationBindings
{
    OrvixEngine::RuntimeAnimatorController* GetRuntimeAnimatorController(OrvixEngine::Animator* self);
    // The CRC-32 of the name's UTF-8 bytes up to the first zero byte; 0 for null and "".
    int32_t StringToHash(TarmicString* name);
    // A failed set changes nothing and raises nothing; the animator logs the name once.
    void SetFloatString(OrvixEngine::Animator* self, TarmicString* name, float value);
    void SetBoolString(OrvixEngine::Animator* self, TarmicString* name, bool value);
    void SetTriggerString(OrvixEngine::Animator* self, TarmicString* name);
    void ResetTriggerString(OrvixEngine::Animator* self, TarmicString* name);
    // A native curve (both wrap modes 2) with the keys sorted by time.
    void CurveInit(OrvixEngine::AnimationCurve* self, Tarmic::Array<OrvixEngine::Keyframe>* keys);
    void CurveCleanup(OrvixEngine::AnimationCurve* self);
}
