// Firing a clip's animation events: each event calls the script method of its name on every script
// behaviour of the animated game object, with at most one argument taken from the event.
#pragma once

#include <cstdint>

#include "Runtime/AnimationClips/AnimationEvent.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class AnimationClip;
class Component;
class Object;

// An animator state as scripts see it: nine 32-bit words, filled by the animator.
struct AnimatorStateInfo
{
    int32_t nameHash = 0;
    int32_t pathHash = 0;
    int32_t fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    int32_t tagHash = 0;
    int32_t loop = 0;
};

// The animator's record of one clip it plays and the weight it plays it with.
struct AnimatorClipInfo
{
    PPtr<AnimationClip> clip;
    float weight = 0.0f;
};

// Its script form: the clip's instance ID, 0 once the clip is gone.
struct ScriptAnimatorClipInfo
{
    int32_t clipInstanceID;
    float weight;
};

ScriptAnimatorClipInfo ToScriptAnimatorClipInfo(const AnimatorClipInfo& info);

// What a script method with an AnimationEvent parameter receives, in the script class's field order.
// The three strings and objects are pointer-sized, so the record is 80 bytes with 32-bit pointers.
struct AnimationEventScriptValue
{
    float time;
    ScriptingObjectPtr functionName;
    ScriptingObjectPtr stringParameter;
    ScriptingObjectPtr objectReferenceParameter;
    float floatParameter;
    int32_t intParameter;
    int32_t messageOptions;
    // 1 fired with a state sender, 2 with animator clip information, else 0.
    int32_t source;
    ScriptingObjectPtr stateSender;
    AnimatorStateInfo animatorStateInfo;
    ScriptAnimatorClipInfo animatorClipInfo;
};
static_assert(sizeof(void*) != 4 || sizeof(AnimationEventScriptValue) == 80, "the script event value's 32-bit size");

// The script value of an event whose transient fields are set (the state information is copied when
// given, the clip information converted).
AnimationEventScriptValue MakeAnimationEventScriptValue(const AnimationEvent& event);

// Calls the event on the target's game object: false when that object is not active in the
// hierarchy (nobody is called), else true. The transient fields are set only during the calls, so
// the event must stay where it is until this returns.
bool FireEvent(AnimationEvent& event, Component& target, Object* stateSender, const AnimatorStateInfo* stateInfo,
    const AnimatorClipInfo* clipInfo);

// Fires the clip's events that an advance of its time from `from` to `to` passes, in firing order.
void FireEvents(AnimationClip& clip, float from, float to, Component& target, const AnimatorStateInfo* stateInfo,
    const AnimatorClipInfo* clipInfo, bool reverse);
