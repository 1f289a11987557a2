// Engine messages and calls by name into script behaviours, with the argument conversions, and the
// callbacks other modules make into them.
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IAnimation.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"
#include "Runtime/Tarmic/ScriptCollision.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourPropertyBinding.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

namespace
{
    // The runtime's type codes the conversions look at.
    enum : int32_t
    {
        // Codes 2 to 13 form one unbroken range, which ConvertArgument tests with two comparisons
        // before it treats a parameter as a primitive. A code placed inside that range would take
        // the unboxing path there.
        kCodeFirstPrimitive = 2,
        kCodeInt32 = 8,
        kCodeSingle = 12,
        kCodeDouble = 13,
        kCodeString = 14,
        kCodeValueType = 17,
        kCodeClass = 18,
        kCodeObject = 28,
    };

    // Null while no script manager is registered, so callers test the result before they read a
    // class or method from it.
    const CommonScriptingClasses* CommonClasses()
    {
        const TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    }

    TarmicBehaviour* AsScriptBehaviour(Object* object)
    {
        // Checked by type too: test builds may register another class under the same ID.
        return object != nullptr && object->GetClassIDVirtual() == TarmicBehaviour::kClassID ? dynamic_cast<TarmicBehaviour*>(object) : nullptr;
    }

    // Null in, null out, so a parameter without a type simply has no class to compare with.
    ScriptingClassPtr ClassOfType(ScriptingTypePtr type)
    {
        return type != nullptr ? ScriptingClassFromType(type) : nullptr;
    }

    // Fills the one argument for a parameter of type code d from the boxed argument; false when no
    // conversion fits.
    bool ConvertArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument, ScriptingArguments& out)
    {
        // Only parameter 0 is looked at: InvokeWithOptionalArgument comes here for methods with
        // exactly one parameter.
        ScriptingTypePtr parameterType = ScriptingMethodGetParamType(method, 0);
        const int32_t d = ScriptingTypeGetTypeEnum(parameterType);
        ScriptingClassPtr argumentClass = ScriptingObjectGetClass(argument);
        const int32_t e = ScriptingTypeGetTypeEnum(ScriptingClassGetType(argumentClass));
        if (d >= kCodeFirstPrimitive && d <= kCodeDouble)
        {
            void* data = ScriptingObjectUnbox(argument);
            // Equal codes need no conversion, so the unboxed bytes go in as they are. This also
            // covers the primitives that have no conversion below, which therefore pass only on an
            // exact match.
            if (e == d)
            {
                out.AddStructPointer(data);
                return true;
            }
            // Conversions exist only among Int32, Single and Double. An Int32 argument of 3 for a
            // Double parameter goes in as 3.0, while any other unequal pair returns false with
            // nothing added to out, leaving the call to the script-side path.
            if (d == kCodeDouble && e == kCodeSingle)
                out.AddDouble(*static_cast<const float*>(data));
            else if (d == kCodeDouble && e == kCodeInt32)
                out.AddDouble(*static_cast<const int32_t*>(data));
            else if (d == kCodeSingle && e == kCodeDouble)
                out.AddFloat(static_cast<float>(*static_cast<const double*>(data)));
            else if (d == kCodeSingle && e == kCodeInt32)
                out.AddFloat(static_cast<float>(*static_cast<const int32_t*>(data)));
            else if (d == kCodeInt32 && e == kCodeDouble)
                out.AddInt(SaturatingFloatToInt(*static_cast<const double*>(data)));
            else if (d == kCodeInt32 && e == kCodeSingle)
                out.AddInt(SaturatingFloatToInt(*static_cast<const float*>(data)));
            else
                return false;
            return true;
        }
        // Non-primitive parameters get no value conversion, only a fit test: a string needs a
        // string, a value type needs the very same class, and a class accepts subclasses too.
        switch (d)
        {
            case kCodeString:
                if (e != kCodeString)
                    return false;
                out.AddObject(argument);
                return true;
            case kCodeValueType:
                if (argumentClass != ClassOfType(parameterType))
                    return false;
                out.AddStructPointer(ScriptingObjectUnbox(argument));
                return true;
            case kCodeClass:
                if (!ScriptingClassIsSubclassOf(argumentClass, ClassOfType(parameterType)))
                    return false;
                out.AddObject(argument);
                return true;
            // An object parameter takes whatever was passed, still boxed: an Int32 argument (code
            // 8) is handed over as the object itself, not unboxed.
            case kCodeObject:
                out.AddObject(argument);
                return true;
            default:
                return false;
        }
    }

    // Bit values of the supported-messages mask, by the message that sets them.
    struct MaskBit
    {
        const char* message;
        uint32_t bit;
    };
    // Messages may share a bit, so a set bit means that at least one of them has a method. A
    // script with OnCollisionEnter and OnCollisionStay gets 2 | 1 = 3, and adding OnCollisionExit
    // leaves it at 3.
    const MaskBit kMaskBits[] = {
        { "OnCollisionStay", 1 },
        { "OnCollisionEnter", 2 },
        { "OnCollisionExit", 2 },
        { "OnWillRenderObject", 16 },
        { "OnAnimatorMove", 64 },
        { "OnAnimatorIK", 128 },
        { "OnCollisionEnter2D", 256 },
        { "OnCollisionExit2D", 256 },
        { "OnCollisionStay2D", 256 },
        { "OnTriggerStay", 512 },
    };
}

int32_t SaturatingFloatToInt(double value)
{
    // NaN compares false with both limits and would reach the cast at the end, which C++ leaves
    // undefined for it.
    if (std::isnan(value))
        return 0;
    // Both limits are exact as doubles, so these comparisons lose nothing. They must come before
    // the cast, whose result is undefined outside the integer range. In range the cast drops the
    // fraction: 2.9 gives 2 and -2.9 gives -2.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

ScriptingObjectPtr InvokeWithOptionalArgument(TarmicBehaviour& behaviour, const ScriptingMethodRef& method, ScriptingObjectPtr argument,
    ScriptingObjectPtr* outException)
{
    // Cleared before any early return, so a caller that tests it never sees a stale exception from
    // a call that was not made.
    if (outException != nullptr)
        *outException = nullptr;
    if (method.method == nullptr)
        return nullptr;
    const int32_t parameterCount = ScriptingMethodGetParamCount(method.method);
    const char* methodName = ScriptingMethodGetName(method.method);
    ScriptingInvocation invocation(method);
    invocation.m_Object = behaviour.GetInstance();
    // The exception goes to the caller, and CallMethodOrStartCoroutine logs it there; logging here
    // as well would report it twice.
    invocation.m_LogException = false;
    invocation.m_LogContextInstanceID = behaviour.GetInstanceID();
    // A null argument counts as no argument. A method with one parameter therefore cannot be
    // called with an explicit null through here: it logs this error instead. With two parameters
    // and a null argument this branch reports too, before the next one is reached.
    if (parameterCount > 0 && argument == nullptr)
    {
        ErrorStringObject(Format("Failed to call function %s of class %s\nCalling function %s with no parameters but the function requires %d.",
            methodName, behaviour.GetScriptClassName().c_str(), methodName, parameterCount), behaviour.GetInstanceID());
        return nullptr;
    }
    // An argument is present from here on, since the branch above has already returned for a null
    // one.
    if (parameterCount > 1)
    {
        ErrorStringObject(Format("Failed to call function %s of class %s\nCalling function %s with 1 parameter but the function requires %d.",
            methodName, behaviour.GetScriptClassName().c_str(), methodName, parameterCount), behaviour.GetInstanceID());
        return nullptr;
    }
    // With no parameters the condition stops at its first half: a given argument is dropped and
    // the method is called without it. With one parameter, a successful conversion leaves the
    // value in the invocation's arguments for the call at the end.
    if (parameterCount == 1 && !ConvertArgument(method.method, argument, invocation.m_Arguments))
    {
        // Script-side reflection makes the call the native conversions cannot.
        const CommonScriptingClasses* common = CommonClasses();
        ScriptingInvocation invokeMember(common != nullptr ? common->setupCoroutineInvokeMember : nullptr);
        invokeMember.m_LogException = false;
        invokeMember.m_LogContextInstanceID = behaviour.GetInstanceID();
        // The argument order is target object, method name, then the unconverted argument. The
        // method is found again by name on the script side, so the resolved method reference is
        // not used on this path.
        invokeMember.m_Arguments.AddObject(behaviour.GetInstance());
        invokeMember.m_Arguments.AddObject(ScriptingStringNew(methodName));
        invokeMember.m_Arguments.AddObject(argument);
        return invokeMember.Invoke(outException, false);
    }
    return invocation.Invoke(outException, false);
}

void CallMethodOrStartCoroutine(TarmicBehaviour& behaviour, const ScriptingMethodRef& method, ScriptingObjectPtr argument)
{
    // Taken before the call, because the script may destroy this behaviour and its members can't
    // be read afterwards.
    const int32_t instanceID = behaviour.GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeWithOptionalArgument(behaviour, method, argument, &exception);
    if (exception != nullptr)
    {
        LogScriptException(exception, instanceID, "");
        return;
    }
    // The ID must still lead to this same object before the behaviour is used again. A null
    // result, as from a method that was not called, starts nothing.
    if (result != nullptr && Object::IDToPointer(instanceID) == &behaviour)
        TryStartCoroutineFromResult(behaviour, method, result);
}

bool SendMessageToScripts(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    // An inactive object or one without components receives nothing and reports false.
    if (!gameObject.IsActiveInHierarchy() || gameObject.GetComponentCount() == 0)
        return false;
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    // The count is read again on each pass, since a called script can add or remove components
    // while the loop runs.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        TarmicBehaviour* behaviour = AsScriptBehaviour(gameObject.GetComponentPtrAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingClassPtr klass = behaviour->GetScriptClass();
        // The search covers base classes as well and takes instance methods only. Without a class
        // the reference stays empty and the component is skipped like one that lacks the method.
        const ScriptingMethodRef method = klass != nullptr ? FindMethodInHierarchy(klass, methodName, kScriptingMethodInstanceOnly) : ScriptingMethodRef();
        if (method.method == nullptr)
            continue;
        CallMethodOrStartCoroutine(*behaviour, method, argument);
        // The script may have destroyed its own game object.
        if (Object::IDToPointer(gameObjectID) != &gameObject)
            return true;
        // Set after the call whether or not it succeeded: a wrong argument count or a script
        // exception still counts as received, because the method was found.
        received = true;
    }
    return received;
}

bool SendMessageToScripts(GameObject& gameObject, const std::string& methodName, ScriptingObjectPtr argument)
{
    return SendMessageToScripts(gameObject, methodName.c_str(), argument);
}

void HandleScriptBehaviourMessage(Component* receiver, int32_t messageID, MessageData& data)
{
    TarmicBehaviour* behaviour = AsScriptBehaviour(receiver);
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr || behaviour->IsTemplate())
        return;
    // A behaviour's method table starts with the fixed entries and continues with one entry per
    // registered message, so a message's slot is its ID plus the fixed count. The can-handle test
    // and the supported-messages mask use the same offset.
    const ScriptingMethodRef method = behaviour->GetMethod(kScriptMessageFixedCount + messageID);
    if (method.method == nullptr)
        return;
    const MessageIdentifier message = GetMessageHandler().MessageIDToMessageIdentifier(messageID);
    // Being disabled blocks only messages that carry this option; others still reach a disabled
    // behaviour.
    if (!behaviour->GetEnabled() && message.HasOption(MessageIdentifier::kDontSendToDisabled))
        return;
    ScriptingInvocation invocation(method);
    invocation.m_Object = behaviour->GetInstance();
    invocation.m_LogContextInstanceID = behaviour->GetInstanceID();
    // The message's declared parameter type decides how the untyped data is read, so sender and
    // declaration must agree. Reading with the wrong type would misinterpret the stored bits.
    switch (message.parameterClassID)
    {
        case kMessageParameterNone:
            break;
        case kMessageParameterInt:
            invocation.m_Arguments.AddInt(data.GetData<int32_t>());
            break;
        case kMessageParameterBool:
            // Bools travel in the message as a 32-bit integer, and any nonzero value is true.
            invocation.m_Arguments.AddBoolean(data.GetData<int32_t>() != 0);
            break;
        case kMessageParameterFloat:
            invocation.m_Arguments.AddFloat(data.GetData<float>());
            break;
        case kMessageParameterScriptObject:
        {
            ScriptingObjectPtr object = data.scriptObject;
            ScriptingClassPtr parameterClass = ClassOfType(ScriptingMethodGetParamType(method.method, 0));
            // Unlike calls by name, a mismatch here is an error and not a case for conversion. A
            // null object skips the test and is passed on as null, and so does a parameter without
            // a class.
            if (object != nullptr && parameterClass != nullptr && !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(object), parameterClass))
            {
                ErrorStringObject(Format("%s couldn't be called because the expected parameter %s doesn't match %s.", ScriptingMethodGetName(method.method),
                    ScriptingClassGetName(parameterClass), ScriptingClassGetName(ScriptingObjectGetClass(object))), behaviour->GetInstanceID());
                return;
            }
            invocation.m_Arguments.AddObject(object);
            break;
        }
        case kMessageParameterCollision:
        {
            const CollisionRecord* collision = data.GetData<const CollisionRecord*>();
            // A message without a collision record still makes the call, with a null argument.
            invocation.m_Arguments.AddObject(collision != nullptr ? ConvertCollisionToScript(*collision) : nullptr);
            break;
        }
        case kMessageParameterCollision2D:
        {
            // The 2D conversion belongs to an optional module. Without it the method is still
            // called, with null in place of the collision.
            ScriptingObjectPtr (*convert)(const void*) = GetScriptBehaviourModules().convertCollision2D;
            invocation.m_Arguments.AddObject(convert != nullptr ? convert(data.GetData<const void*>()) : nullptr);
            break;
        }
        default:
            // Every other parameter class is taken to be an engine object, whose script object is
            // made here if it has none yet.
            invocation.m_Arguments.AddObject(GetOrCreateScriptingObject(data.GetData<Object*>()));
            break;
    }
    // The argument was added from the message's declaration without looking at how many parameters
    // the script method has, so the list is fitted to the method before the call.
    invocation.TrimArguments();
    const int32_t instanceID = behaviour->GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.InvokeIfValid(&exception);
    // The same liveness test as in CallMethodOrStartCoroutine: the handler may have destroyed the
    // behaviour, and a coroutine needs it alive.
    if (result != nullptr && exception == nullptr && Object::IDToPointer(instanceID) == behaviour)
        TryStartCoroutineFromResult(*behaviour, method, result);
}

// Looks only for the script object and the method. It ignores the enabled and template states that
// the handler checks, so true here does not promise delivery.
bool CanScriptBehaviourHandleMessage(Component* receiver, int32_t messageID)
{
    TarmicBehaviour* behaviour = AsScriptBehaviour(receiver);
    return behaviour != nullptr && behaviour->GetInstance() != nullptr && behaviour->GetMethod(kScriptMessageFixedCount + messageID).method != nullptr;
}

uint32_t GetScriptBehaviourSupportedMessages(TarmicBehaviour& behaviour)
{
    MessageHandler* handler = GetMessageHandlerPtr();
    if (behaviour.GetInstance() == nullptr || handler == nullptr)
        return 0;
    uint32_t mask = 0;
    for (const MaskBit& entry : kMaskBits)
    {
        const int32_t index = handler->MessageNameToIndex(entry.message);
        // A negative index must be rejected first: -1 would address the last fixed entry of the
        // method table and could set a bit for an unrelated method.
        if (index >= 0 && behaviour.GetMethod(kScriptMessageFixedCount + index).method != nullptr)
            mask |= entry.bit;
    }
    return mask;
}

void GetImageEffectAttributes(const ScriptingMethodRef& method, bool& outTransformsToLDR, bool& outOpaque)
{
    // Both outputs are written on every path, so a missing manager, attribute class or method
    // reads as false and callers need not preset them.
    const CommonScriptingClasses* common = CommonClasses();
    outTransformsToLDR = common != nullptr && common->imageEffectTransformsToLDR != nullptr && method.method != nullptr &&
        ScriptingMethodHasAttribute(method.method, common->imageEffectTransformsToLDR);
    outOpaque = common != nullptr && common->imageEffectOpaque != nullptr && method.method != nullptr &&
        ScriptingMethodHasAttribute(method.method, common->imageEffectOpaque);
}

void ImageEffectCallbackForBehaviour(TarmicBehaviour& behaviour, Object* source, Object* destination)
{
    if (behaviour.IsTemplate() || behaviour.GetInstance() == nullptr)
        return;
    const int32_t instanceID = behaviour.GetInstanceID();
    // StartOnce can run script code that destroys the behaviour, so the ID is saved before it and
    // compared after it. Start happens even when the script turns out to have no render-image
    // method, because the lookup follows.
    behaviour.StartOnce();
    if (Object::IDToPointer(instanceID) != &behaviour)
        return;
    const ScriptingMethodRef method = behaviour.GetMethod(kScriptMessageRenderImage);
    if (method.method == nullptr)
        return;
    ScriptingArguments arguments;
    arguments.AddObject(GetOrCreateScriptingObject(source));
    arguments.AddObject(GetOrCreateScriptingObject(destination));
    CallMethodGuarded(method, behaviour, &arguments);
}

void RenderObjectCallback(TarmicBehaviour& behaviour)
{
    if (behaviour.IsTemplate() || behaviour.GetInstance() == nullptr)
        return;
    const int32_t instanceID = behaviour.GetInstanceID();
    behaviour.StartOnce();
    if (Object::IDToPointer(instanceID) != &behaviour)
        return;
    GameObject* owner = behaviour.GetGameObjectPtr();
    // Tested after StartOnce, so a script that deactivates its game object while starting gets no
    // render call.
    if (owner != nullptr && owner->IsActiveInHierarchy())
        behaviour.CallEntry(kScriptMessageRenderObject);
}

bool DoScriptBehaviourGUI(TarmicBehaviour& behaviour, int32_t valueA, int32_t valueB)
{
    const ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    if (behaviour.IsTemplate() || behaviour.GetInstance() == nullptr || modules.runGUI == nullptr)
        return false;
    // Looked up before StartOnce, so a GUI pass does not start a behaviour that has no GUI method.
    const ScriptingMethodRef method = behaviour.GetMethod(kScriptMessageGUI);
    if (method.method == nullptr)
        return false;
    const int32_t instanceID = behaviour.GetInstanceID();
    behaviour.StartOnce();
    if (Object::IDToPointer(instanceID) != &behaviour)
        return false;
    // The result is the GUI module's own answer; the instance ID goes along with the state and the
    // method.
    return modules.runGUI(behaviour.GetOrCreateGUIState(), valueA, valueB, method, instanceID);
}

void* GetOrCreateAudioFilter(TarmicBehaviour& behaviour)
{
    const ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    // Both functions are required before anything is made, so no filter is created whose DSP could
    // not be fetched.
    if (modules.createAudioFilter == nullptr || modules.getAudioFilterDSP == nullptr)
        return nullptr;
    GameObject* owner = behaviour.GetGameObjectPtr();
    // Handle 0 means no filter yet. AudioFilterHandle returns a reference, so the assignment
    // stores the new handle in the behaviour and later calls reuse it. The conditions guard
    // creation only: an existing filter's DSP is still returned after the game object becomes
    // inactive.
    if (behaviour.AudioFilterHandle() == 0 && behaviour.GetMethod(kScriptMessageAudioFilterRead).method != nullptr && owner != nullptr &&
        owner->IsActiveInHierarchy())
        behaviour.AudioFilterHandle() = modules.createAudioFilter(behaviour);
    return behaviour.AudioFilterHandle() != 0 ? modules.getAudioFilterDSP(behaviour.AudioFilterHandle()) : nullptr;
}

void SetAudioFilterBypass(TarmicBehaviour& behaviour, bool bypass)
{
    const ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    if (modules.setAudioFilterBypass == nullptr)
        return;
    // Uses the lookup that never creates, so setting bypass on a behaviour without a filter does
    // nothing and the setting is not remembered.
    if (void* dsp = GetAudioFilterDSP(behaviour))
        modules.setAudioFilterBypass(dsp, bypass);
}

void* GetAudioFilterDSP(TarmicBehaviour& behaviour)
{
    const ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    if (behaviour.AudioFilterHandle() == 0 || modules.getAudioFilterDSP == nullptr)
        return nullptr;
    return modules.getAudioFilterDSP(behaviour.AudioFilterHandle());
}

float GetBehaviourEnabledValue(Object& target)
{
    TarmicBehaviour* behaviour = AsScriptBehaviour(&target);
    // An object that is not a script behaviour reads as disabled.
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void SetBehaviourEnabledValue(Object& target, float value)
{
    if (TarmicBehaviour* behaviour = AsScriptBehaviour(&target))
        behaviour->SetEnabled(value > 0.001f || value < -0.001f);
}

bool AcceptsBehaviourEnabledAttribute(const char* attribute, bool flag)
{
    // The flag marks an object-reference curve, which cannot drive a bool. The name must match
    // exactly, including case.
    return !flag && attribute != nullptr && std::string(attribute) == "m_Enabled";
}

ScriptBehaviourModules& GetScriptBehaviourModules()
{
    // Built on the first call and shared by all callers through the reference. Modules that are
    // absent leave their entries null, which is why each use in these functions tests the pointer
    // first.
    static ScriptBehaviourModules s_Modules;
    return s_Modules;
}

void TarmicBehaviour::InitializeClass()
{
    RegisterFieldRenames();
    // Registers one handler pair for the whole class ID; the pair finds the individual script's
    // method from the receiver at each call.
    GameObject::RegisterAllMessagesHandler(kClassID, &HandleScriptBehaviourMessage, &CanScriptBehaviourHandleMessage);
    // The animation module is optional. If it is not there at this point, the enabled state gets
    // no binding from here.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterAnimationBinding(kClassID, kBehaviourEnabledBinding, &TarmicBehaviourPropertyBinding::Get());
}

void TarmicBehaviour::CleanupClass()
{
    // The binding is a static object: the module may keep pointing at it until it goes.
}

uint32_t TarmicBehaviour::GetSupportedMessages()
{
    return GetScriptBehaviourSupportedMessages(*this);
}
