// The animator's and the animation curve's internal calls, one row each, in the form of
// InternalCallTables.h, which joins them into the whole table.
#pragma once

#include "Platform/Tarmic/TarmicArray.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/NativeValueClasses.h"

// Lists the internal calls of the animator and the animation curve as one macro that applies a
// caller-supplied ROW to each entry, so different expansions can share a single list. A row gives
// the identifier that CallInternal is instantiated with, Instance or Static, the script class and
// method names, the bound function, its return type and its parameters. Instance rows list the
// receiver as the first parameter, while the Static StringToHash row starts with its string. The
// name in a row can differ from the script-facing method, as SetFloatString does from SetFloat.
#define ORVIX_ANIMATION_INTERNAL_CALLS(ROW) \
    ROW(Animator_get_runtimeAnimatorController, Instance, "OrvixEngine.Animator", "get_runtimeAnimatorController", \
        AnimationBindings::GetRuntimeAnimatorController, RuntimeAnimatorController*, Animator*) \
    ROW(Animator_StringToHash, Static, "OrvixEngine.Animator", "StringToHash", AnimationBindings::StringToHash, int32_t, TarmicString*) \
    ROW(Animator_SetFloatString, Instance, "OrvixEngine.Animator", "SetFloatString", AnimationBindings::SetFloatString, void, Animator*, \
        TarmicString*, float) \
    ROW(Animator_SetBoolString, Instance, "OrvixEngine.Animator", "SetBoolString", AnimationBindings::SetBoolString, void, Animator*, \
        TarmicString*, bool) \
    ROW(Animator_SetTriggerString, Instance, "OrvixEngine.Animator", "SetTriggerString", AnimationBindings::SetTriggerString, void, \
        Animator*, TarmicString*) \
    ROW(Animator_ResetTriggerString, Instance, "OrvixEngine.Animator", "ResetTriggerString", AnimationBindings::ResetTriggerString, void, \
        Animator*, TarmicString*) \
    ROW(AnimationCurve_Init, Instance, "OrvixEngine.AnimationCurve", "Init", AnimationBindings::CurveInit, void, AnimationCurve*, \
        Tarmic::Array<Keyframe>*) \
    ROW(AnimationCurve_Cleanup, Instance, "OrvixEngine.AnimationCurve", "Cleanup", AnimationBindings::CurveCleanup, void, AnimationCurve*)
