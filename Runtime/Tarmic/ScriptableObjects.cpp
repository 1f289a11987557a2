// Scriptable objects made from script.
#include "Runtime/Tarmic/ScriptableObjects.h"

#include <string>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

namespace
{
    // Creates script data objects by script name, by script type, or for an object that script
    // code has already constructed. Each route checks its input, produces a TarmicBehaviour
    // record, binds it to a script or class, and passes it to Wake. Binding has to come before
    // Wake, which runs the reset and load hooks and returns the bound script object. The two
    // formats here each take the class name as their one argument.
    constexpr const char* kMustDeriveFormat = "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";
    constexpr const char* kMustCompileFormat = "Instance of %s couldn't be created. All script needs to successfully compile first!";

    // The record is still unbound; each caller sets its script or class before waking it.
    TarmicBehaviour* NewRecord()
    {
        return static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
    }

    // Its reset hooks, then the after-load call of an object made from code.
    ScriptingObjectPtr Wake(TarmicBehaviour& behaviour)
    {
        behaviour.Reset();
        behaviour.ResetToDefaults();
        behaviour.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return behaviour.GetInstance();
    }
}

ScriptingObjectPtr CreateScriptableObjectByName(const char* className)
{
    // Keeps a null name out of the lookup and the error formats below, which expect a string.
    const char* name = className != nullptr ? className : "";
    TarmicManager* manager = GetScriptingManagerPtr();
    // A missing manager leads to the same "no script with that name" error as a failed lookup.
    TarmicScript* script = manager != nullptr ? manager->FindScriptByClassName(name) : nullptr;
    if (script == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created because there is no script with that name.", name));
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObject)
    {
        ErrorString(Format(kMustDeriveFormat, name));
        return nullptr;
    }
    // The script is known and of the right type, but has no class to make an instance from, which
    // is reported as a compile problem.
    if (script->GetScriptClass() == nullptr)
    {
        ErrorString(Format(kMustCompileFormat, name));
        return nullptr;
    }
    TarmicBehaviour* behaviour = NewRecord();
    behaviour->SetScript(script);
    return Wake(*behaviour);
}

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;
    // Without this test a behaviour class would get a record it can never live in.
    TarmicManager* manager = GetScriptingManagerPtr();
    // Without a manager the base stays null and the type is refused below with the "needs to
    // derive" error.
    ScriptingClassPtr base = manager != nullptr ? manager->GetCommonClasses().scriptableObject : nullptr;
    if (base == nullptr || !ScriptingClassIsSubclassOf(klass, base))
    {
        ErrorString(Format(kMustDeriveFormat, ScriptingClassGetName(klass)));
        return nullptr;
    }
    TarmicBehaviour* behaviour = NewRecord();
    // Null because no script object exists yet; CreateNativeForScriptableObject passes its
    // existing one here instead.
    behaviour->SetScriptClass(klass, nullptr);
    return Wake(*behaviour);
}

void CreateNativeForScriptableObject(ScriptingObjectPtr scriptObject)
{
    // A nonzero instance ID means a native object is already bound, so a repeated call does not
    // make a second record.
    if (scriptObject == nullptr || GetScriptingInstanceID(scriptObject) != 0)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(scriptObject);
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    // Decides whether the warning shows a qualified name: class Item in namespace Game reads
    // "Game.Item must be instantiated", and without a namespace just "Item must be instantiated",
    // with no leading dot.
    const bool hasNamespace = nameSpace != nullptr && nameSpace[0] != '\0';
    WarningString(Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.", hasNamespace ? nameSpace : "",
        hasNamespace ? "." : "", name, name));
    TarmicBehaviour* behaviour = NewRecord();
    behaviour->SetScriptClass(klass, scriptObject);
    // The returned script object is not needed, since the caller already holds it.
    Wake(*behaviour);
}
