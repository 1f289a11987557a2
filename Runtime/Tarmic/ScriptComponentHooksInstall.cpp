// The object model's hook tables, filled from the scripting manager and the script runtime.
#include "Runtime/Tarmic/ScriptComponentHooksInstall.h"

#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/Unload/UnloadScriptingHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ComponentQueries.h"
#include "Runtime/Tarmic/Coroutine.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

namespace
{
    // The class ID is tested before the static cast, which checks nothing itself. Other objects
    // give null, and the hooks below turn that into their own neutral answer: no class, missing,
    // not an editor script, or order 0.
    TarmicScript* AsScript(Object& object)
    {
        return object.IsDerivedFromClassID(TarmicScript::kClassID) ? static_cast<TarmicScript*>(&object) : nullptr;
    }

    // The manager is fetched on each call and may be null; this hook and its neighbours then
    // report that nothing was found.
    ScriptingClassPtr ScriptClassForNativeClass(int32_t classID)
    {
        const TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->GetScriptClassForClassID(classID) : nullptr;
    }

    // A null class is answered here and does not reach the manager's search.
    Object* FindScriptForClass(ScriptingClassPtr klass)
    {
        TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr && klass != nullptr ? manager->FindScriptByClass(klass) : nullptr;
    }

    Object* FindScriptByClassName(const char* className)
    {
        TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    }

    ScriptingClassPtr ScriptAssetClass(Object& script)
    {
        TarmicScript* asset = AsScript(script);
        return asset != nullptr ? asset->GetScriptClass() : nullptr;
    }

    // The component rules ask whether a script can be a component: a valid behaviour is 0, a
    // class that does not compile (missing) -1, the class problems keep their codes, and anything
    // else (a scriptable object included) is not derived from the behaviour class.
    int32_t ScriptStatus(Object& script)
    {
        TarmicScript* asset = AsScript(script);
        // An object that is no script asset at all is treated like a missing script, so it ends as
        // -1 below.
        const int32_t type = asset != nullptr ? asset->GetScriptType() : kScriptTypeMissing;
        switch (type)
        {
            case kScriptTypeBehaviour:
            case kScriptTypeOtherValid: return 0;
            case kScriptTypeNotInitialized:
            case kScriptTypeClassNotFound:
            case kScriptTypeMissing: return -1;
            // These codes pass through unchanged, so the caller can tell an abstract class from an
            // interface or a generic one, whereas the three cases above merge into a single -1.
            case kScriptTypeAbstract:
            case kScriptTypeInterface:
            case kScriptTypeGeneric: return type;
            default: return kScriptTypeNotDerived;
        }
    }

    bool IsEditorScript(Object& script)
    {
        TarmicScript* asset = AsScript(script);
        return asset != nullptr && asset->IsEditorScript();
    }

    int32_t ExecutionOrder(Object& script)
    {
        TarmicScript* asset = AsScript(script);
        return asset != nullptr ? asset->GetExecutionOrder() : 0;
    }

    ScriptingClassPtr BehaviourBaseClass()
    {
        const TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->GetCommonClasses().tarmicBehaviour : nullptr;
    }

    Object* CreateRuntimeScript(ScriptingClassPtr klass)
    {
        return CreateTarmicScriptForClass(klass);
    }

    ScriptingObjectPtr ScriptObjectOf(Object& object)
    {
        return GetOrCreateScriptingObject(&object);
    }

    // The runtime registers the thread with the collector, so script objects it touches are seen.
    TarmicBehaviour* AsBehaviour(Object& object)
    {
        // Asks for exactly this class ID, where AsScript also accepts derived classes. The dynamic
        // cast then confirms the C++ type, so an object that merely reports the ID gives null.
        return object.GetClassIDVirtual() == TarmicBehaviour::kClassID ? dynamic_cast<TarmicBehaviour*>(&object) : nullptr;
    }

    // A running coroutine's enumerator holds what its suspended frame references.
    void TraceCoroutines(Object& object, void* state)
    {
        // The liveness function is read from the hook table at the time of the call; while that
        // entry is empty there is nothing to report the enumerators to, and the trace ends here.
        const UnloadScriptingHooks& unload = GetUnloadScriptingHooks();
        TarmicBehaviour* behaviour = AsBehaviour(object);
        if (behaviour == nullptr || unload.livenessFromObject == nullptr)
            return;
        // The list is only read: each node leads to its coroutine, whose enumerator is reported
        // with the state passed through as it came. The walk ends at the list's end node, so an
        // empty list reports nothing.
        CoroutineList& list = behaviour->GetCoroutines();
        for (ListNode<Coroutine>* node = list.First(); node != list.End(); node = node->GetNext())
            unload.livenessFromObject(state, node->GetData()->m_Enumerator);
    }

    // Objects that are not script behaviours answer true at once; for a behaviour the answer is
    // the one WillUnloadScriptAsset gives.
    bool CallBeforeDeletion(Object& object)
    {
        TarmicBehaviour* behaviour = AsBehaviour(object);
        return behaviour == nullptr || behaviour->WillUnloadScriptAsset();
    }

    ScriptingClassPtr BehaviourScriptClass(Component& component)
    {
        TarmicBehaviour* behaviour = AsBehaviour(component);
        return behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
    }

    // A script asset passed in wins over the class. Without one, the class is used to find or
    // create an asset. With neither, SetScript is called with null. Components that are not script
    // behaviours are left alone.
    void SetBehaviourScript(Component& component, Object* script, ScriptingClassPtr klass)
    {
        TarmicBehaviour* behaviour = AsBehaviour(component);
        if (behaviour == nullptr)
            return;
        TarmicScript* asset = script != nullptr ? AsScript(*script) : nullptr;
        if (asset == nullptr && klass != nullptr)
        {
            Object* found = FindScriptForClass(klass);
            // A script the manager already knows for the class is reused; a new one is created
            // only when the search finds none.
            asset = found != nullptr ? AsScript(*found) : CreateTarmicScriptForClass(klass);
        }
        behaviour->SetScript(asset);
    }

    // The class attributes are read on the script side, by the engine's helper class.
    void RequiredTypes(ScriptingClassPtr klass, std::vector<ScriptingClassPtr>& out)
    {
        ScriptingArrayPtr types = GetRequiredComponents(klass);
        const uint32_t count = types != nullptr ? ScriptingArrayLength(types) : 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            // The array holds references to type objects, so the element step is the size of a
            // pointer and the address has to be read through once to get the object.
            ScriptingObjectPtr type = *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(types, static_cast<int32_t>(i), sizeof(void*)));
            if (ScriptingClassPtr required = type != nullptr ? ScriptingClassFromSystemType(type) : nullptr)
                out.push_back(required);
        }
    }

    // Null has several causes that the caller cannot tell apart: no manager, no helper method, no
    // class given, or no type returned by the script side.
    ScriptingClassPtr DisallowMultipleBase(ScriptingClassPtr klass)
    {
        const TarmicManager* manager = GetScriptingManagerPtr();
        ScriptingMethodPtr method = manager != nullptr ? manager->GetCommonClasses().getParentTypeDisallowingMultipleInclusion : nullptr;
        if (method == nullptr || klass == nullptr)
            return nullptr;
        ScriptingInvocation invocation(method);
        // The helper method is script code and takes a type object, not the runtime's class
        // pointer, so the class is converted on the way in and the answer converted back on the
        // way out.
        invocation.m_Arguments.AddObject(ScriptingClassGetSystemType(klass));
        ScriptingObjectPtr type = invocation.Invoke();
        return type != nullptr ? ScriptingClassFromSystemType(type) : nullptr;
    }

    // Returned as a plain Object, so the caller needs no knowledge of TarmicScript. A behaviour
    // without a script gives null, the same as a component that is no script behaviour.
    Object* BehaviourScript(Component& component)
    {
        TarmicBehaviour* behaviour = AsBehaviour(component);
        return behaviour != nullptr ? static_cast<Object*>(behaviour->GetScript()) : nullptr;
    }
}

void InstallScriptBridgeHooks()
{
    // Starts from a copy of the current table, so entries that are not assigned below keep their
    // values. Nothing takes effect until the copy is handed back by SetScriptComponentHooks.
    ScriptComponentHooks hooks = GetScriptComponentHooks();
    hooks.getComponentScriptClass = &BehaviourScriptClass;
    hooks.setBehaviourScript = &SetBehaviourScript;
    hooks.getBehaviourScript = &BehaviourScript;
    hooks.getScriptClassForNativeClass = &ScriptClassForNativeClass;
    // Runtime functions whose signatures already fit are entered directly; the local functions
    // above serve where a manager lookup, a type check or a conversion comes first.
    hooks.isSubclassOf = &ScriptingClassIsSubclassOf;
    hooks.getClassName = &ScriptingClassGetName;
    hooks.getClassNamespace = &ScriptingClassGetNamespace;
    hooks.findScriptForClass = &FindScriptForClass;
    hooks.findScriptByClassName = &FindScriptByClassName;
    hooks.getScriptAssetClass = &ScriptAssetClass;
    hooks.getScriptStatus = &ScriptStatus;
    hooks.isEditorScript = &IsEditorScript;
    hooks.getExecutionOrder = &ExecutionOrder;
    hooks.classFromSystemType = &ScriptingClassFromSystemType;
    hooks.getBehaviourBaseClass = &BehaviourBaseClass;
    hooks.createRuntimeScript = &CreateRuntimeScript;
    hooks.getOrCreateScriptingObject = &ScriptObjectOf;
    hooks.getRequiredTypes = &RequiredTypes;
    hooks.getDisallowMultipleBase = &DisallowMultipleBase;
    SetScriptComponentHooks(hooks);

    // These two callbacks are held outside both hook tables, so they are set separately here and
    // have to be cleared separately on removal.
    SetSerializedFileScriptBehaviourName(&TarmicBehaviour::DescribeScript);
    SetPersistentManagerScriptOnLoad(&TarmicBehaviour::SetScriptOnLoad);

    InstallCoroutineHooks();
    // Read after InstallCoroutineHooks, so that an entry that call may have put in this table is
    // carried along in the copy and not overwritten with an older value.
    UnloadScriptingHooks unload = GetUnloadScriptingHooks();
    unload.traceCoroutines = &TraceCoroutines;
    unload.callBeforeDeletion = &CallBeforeDeletion;
    SetUnloadScriptingHooks(unload);
}

void RemoveScriptBridgeHooks()
{
    // Puts back a default table as a whole, so entries that InstallScriptBridgeHooks merely
    // carried over are reset as well.
    SetScriptComponentHooks(ScriptComponentHooks{});
    SetSerializedFileScriptBehaviourName(nullptr);
    SetPersistentManagerScriptOnLoad(nullptr);
    RemoveCoroutineHooks();
    // Here only the two entries set at installation are cleared; the others, such as
    // livenessFromObject, keep their values. As at installation, the table is read after the
    // coroutine hooks have been dealt with.
    UnloadScriptingHooks unload = GetUnloadScriptingHooks();
    unload.traceCoroutines = nullptr;
    unload.callBeforeDeletion = nullptr;
    SetUnloadScriptingHooks(unload);
}
