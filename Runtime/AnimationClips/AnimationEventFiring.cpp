// Animation events reaching scripts: the method found by name on each script behaviour of the
// animated game object, its one argument chosen by the parameter's class, and the call made with
// immediate destruction refused.
#include "Runtime/AnimationClips/AnimationEventFiring.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "Platform/Tarmic/TarmicLayout.h"
#include "Platform/Tarmic/TarmicTypeCodes.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/CommonScriptingClasses.h"
#include "Runtime/Tarmic/Coroutine.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    const char* const kFailureMessage = "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the "
                                        "parameter can only be: string, float, int, enum, Object and AnimationEvent.";

    TarmicBehaviour* AsScriptBehaviour(Object* object)
    {
        // Checked by type too: test builds may register another class under the same ID.
        return object != nullptr && object->GetClassIDVirtual() == TarmicBehaviour::kClassID ? dynamic_cast<TarmicBehaviour*>(object) : nullptr;
    }

    const CommonScriptingClasses* CommonClasses()
    {
        const TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    }

    // The value is copied over the script object's fields, so they must sit where the record has its
    // members; a script class library that declares them otherwise gets no event object.
    bool ScriptEventClassFits(ScriptingClassPtr klass)
    {
        const size_t expected[] = {
            offsetof(AnimationEventScriptValue, time),
            offsetof(AnimationEventScriptValue, functionName),
            offsetof(AnimationEventScriptValue, stringParameter),
            offsetof(AnimationEventScriptValue, objectReferenceParameter),
            offsetof(AnimationEventScriptValue, floatParameter),
            offsetof(AnimationEventScriptValue, intParameter),
            offsetof(AnimationEventScriptValue, messageOptions),
            offsetof(AnimationEventScriptValue, source),
            offsetof(AnimationEventScriptValue, stateSender),
            offsetof(AnimationEventScriptValue, animatorStateInfo),
            offsetof(AnimationEventScriptValue, animatorClipInfo),
        };
        if (ScriptingClassInstanceSize(klass) < static_cast<int32_t>(Tarmic::kObjectHeaderSize + sizeof(AnimationEventScriptValue)))
            return false;
        std::vector<ScriptingFieldPtr> all;
        ScriptingClassGetFields(klass, all);
        size_t next = 0;
        for (ScriptingFieldPtr field : all)
        {
            if ((ScriptingFieldGetFlags(field) & Tarmic::kFieldStatic) != 0)
                continue;
            if (next == sizeof(expected) / sizeof(expected[0])
                || ScriptingFieldGetOffset(field) != static_cast<int32_t>(Tarmic::kObjectHeaderSize + expected[next]))
                return false;
            ++next;
        }
        return next == sizeof(expected) / sizeof(expected[0]);
    }

    ScriptingObjectPtr NewScriptEvent(ScriptingClassPtr klass, const AnimationEvent& event)
    {
        if (!ScriptEventClassFits(klass))
        {
            ErrorString("The script class AnimationEvent does not declare the fields an animation event fills.");
            return nullptr;
        }
        const AnimationEventScriptValue value = MakeAnimationEventScriptValue(event);
        ScriptingObjectPtr object = ScriptingObjectNew(klass);
        if (object != nullptr)
            std::memcpy(reinterpret_cast<char*>(object) + Tarmic::kObjectHeaderSize, &value, sizeof(value));
        return object;
    }

    // The one argument for the method's parameter; false when the event has none that fits.
    bool ChooseArgument(const AnimationEvent& event, ScriptingMethodPtr method, ScriptingArguments& out)
    {
        ScriptingTypePtr type = ScriptingMethodGetParamType(method, 0);
        ScriptingClassPtr parameter = type != nullptr ? ScriptingClassFromType(type) : nullptr;
        if (parameter == nullptr)
            return false;
        if (const CommonScriptingClasses* common = CommonClasses())
        {
            if (parameter == common->single)
            {
                out.AddFloat(event.floatParameter);
                return true;
            }
            if (parameter == common->int32)
            {
                out.AddInt(event.intParameter);
                return true;
            }
            if (parameter == common->systemString)
            {
                out.AddString(event.data.c_str());
                return true;
            }
            if (parameter == common->animationEvent)
            {
                ScriptingObjectPtr scriptEvent = NewScriptEvent(parameter, event);
                if (scriptEvent == nullptr)
                    return false;
                out.AddObject(scriptEvent);
                return true;
            }
        }
        // An enum takes the int parameter whatever the object reference holds; tested after the
        // reference, an empty one would hand the method a null where it expects a number.
        if (ScriptingClassIsEnum(parameter))
        {
            out.AddEnum(event.intParameter);
            return true;
        }
        // Any other value type cannot take an object, not even a null one.
        if (ScriptingClassIsValueType(parameter))
            return false;
        Object* object = event.objectReferenceParameter;
        if (object == nullptr)
        {
            out.AddObject(nullptr);
            return true;
        }
        ScriptingObjectPtr scriptObject = GetOrCreateScriptingObject(object);
        if (scriptObject == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(scriptObject), parameter))
            return false;
        out.AddObject(scriptObject);
        return true;
    }

    // Sets the event's transient fields for the length of one behaviour's call.
    class TransientFieldsScope
    {
    public:
        TransientFieldsScope(AnimationEvent& event, Object* stateSender, const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo)
            : m_Event(event)
        {
            m_Event.stateSender = stateSender;
            m_Event.animatorStateInfo = stateInfo;
            m_Event.animatorClipInfo = clipInfo;
        }
        ~TransientFieldsScope()
        {
            m_Event.stateSender = nullptr;
            m_Event.animatorStateInfo = nullptr;
            m_Event.animatorClipInfo = nullptr;
        }
        TransientFieldsScope(const TransientFieldsScope&) = delete;
        TransientFieldsScope& operator=(const TransientFieldsScope&) = delete;

    private:
        AnimationEvent& m_Event;
    };

    void CallBehaviour(AnimationEvent& event, TarmicBehaviour& behaviour, const ScriptingMethodRef& method)
    {
        const int32_t instanceID = behaviour.GetInstanceID();
        ScriptingInvocation invocation(method);
        invocation.m_Object = behaviour.GetInstance();
        invocation.m_LogContextInstanceID = instanceID;
        const int32_t parameterCount = ScriptingMethodGetParamCount(method.method);
        if (parameterCount > 1 || (parameterCount == 1 && !ChooseArgument(event, method.method, invocation.m_Arguments)))
        {
            ErrorStringObject(Format(kFailureMessage, event.functionName.c_str(), behaviour.GetScriptClassName().c_str()), instanceID);
            return;
        }
        // Objects the script destroys meanwhile go at the end of the frame: the animator that
        // fires the events is still walking its clips.
        const bool previous = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        ScriptingObjectPtr exception = nullptr;
        ScriptingObjectPtr result = invocation.Invoke(&exception);
        SetDisableImmediateDestruction(previous);
        if (result != nullptr && exception == nullptr && Object::IDToPointer(instanceID) == &behaviour)
            TryStartCoroutineFromResult(behaviour, method, result);
    }
}

ScriptAnimatorClipInfo ToScriptAnimatorClipInfo(const AnimatorClipInfo& info)
{
    const int32_t id = info.clip.GetInstanceID();
    ScriptAnimatorClipInfo out;
    out.clipInstanceID = id != 0 && Object::IDToPointer(id) != nullptr ? id : 0;
    out.weight = info.weight;
    return out;
}

AnimationEventScriptValue MakeAnimationEventScriptValue(const AnimationEvent& event)
{
    AnimationEventScriptValue value;
    // Zeroed padding too: the bytes are copied into a script object the collector scans.
    std::memset(static_cast<void*>(&value), 0, sizeof(value));
    value.time = event.time;
    value.functionName = ScriptingStringNew(event.functionName.c_str());
    value.stringParameter = ScriptingStringNew(event.data.c_str());
    value.objectReferenceParameter = GetOrCreateScriptingObject(event.objectReferenceParameter);
    value.floatParameter = event.floatParameter;
    value.intParameter = event.intParameter;
    value.messageOptions = event.messageOptions;
    value.source = event.stateSender != nullptr ? 1 : event.animatorClipInfo != nullptr ? 2 : 0;
    value.stateSender = GetOrCreateScriptingObject(event.stateSender);
    if (event.animatorStateInfo != nullptr)
        value.animatorStateInfo = *event.animatorStateInfo;
    if (event.animatorClipInfo != nullptr)
        value.animatorClipInfo = ToScriptAnimatorClipInfo(*event.animatorClipInfo);
    return value;
}

bool FireEvent(AnimationEvent& event, Component& target, Object* stateSender, const AnimatorStateInfo* stateInfo,
    const AnimatorClipInfo* clipInfo)
{
    GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    const int32_t gameObjectID = gameObject->GetInstanceID();
    // By index, checked each time: a script may add or remove components of its game object.
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        TarmicBehaviour* behaviour = AsScriptBehaviour(gameObject->GetComponentPtrAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingClassPtr klass = behaviour->GetScriptClass();
        const ScriptingMethodRef method = klass != nullptr ? FindMethodInHierarchy(klass, event.functionName.c_str(), 0) : ScriptingMethodRef();
        if (method.method == nullptr)
            continue;
        {
            TransientFieldsScope transient(event, stateSender, stateInfo, clipInfo);
            CallBehaviour(event, *behaviour, method);
        }
        if (Object::IDToPointer(gameObjectID) != gameObject)
            break;
    }
    return true;
}

void FireEvents(AnimationClip& clip, float from, float to, Component& target, const AnimatorStateInfo* stateInfo,
    const AnimatorClipInfo* clipInfo, bool reverse)
{
    AnimationClip::Events& events = clip.m_Events;
    if (events.empty())
        return;
    // The indices first: a script called by one event may change the clip's event list.
    struct Walk
    {
        AnimationEvent* first;
        std::vector<size_t> due;
    } walk{events.data(), {}};
    VisitEventsInInterval(events.data(), events.size(), from, to, reverse,
        [](AnimationEvent& event, void* userData) {
            Walk* w = static_cast<Walk*>(userData);
            w->due.push_back(static_cast<size_t>(&event - w->first));
        },
        &walk);
    const int32_t clipID = clip.GetInstanceID();
    const int32_t targetID = target.GetInstanceID();
    for (size_t index : walk.due)
    {
        if (Object::IDToPointer(clipID) != &clip || Object::IDToPointer(targetID) != &target || index >= events.size())
            return;
        // A copy fires: the list may be reallocated under an event still in use.
        AnimationEvent event = events[index];
        FireEvent(event, target, nullptr, stateInfo, clipInfo);
    }
}
