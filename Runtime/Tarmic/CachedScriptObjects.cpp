// Script objects made on demand for engine objects and for handle slots.
#include "Runtime/Tarmic/CachedScriptObjects.h"

#include "Platform/Tarmic/TarmicLayout.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

namespace
{
    // Both link words lie inside every engine-family object; a smaller class has no room for them.
    bool HasLinkWords(ScriptingClassPtr klass)
    {
        const int32_t size = ScriptingClassInstanceSize(klass);
        return size > 0 && static_cast<size_t>(size) >= Tarmic::kBoundObjectSize;
    }
}

ScriptingObjectPtr BindScriptingObject(ScriptingObjectPtr scriptObject, Object* nativeObject)
{
    if (scriptObject == nullptr || nativeObject == nullptr)
        return scriptObject;
    LockObjectCreation();
    ScriptingObjectPtr bound = nativeObject->GetCachedScriptingObject();
    if (bound == nullptr)
    {
        SetCachedNativePtr(scriptObject, nativeObject);
        SetScriptingInstanceID(scriptObject, nativeObject->GetInstanceID());
        nativeObject->SetCachedScriptingObject(scriptObject);
        bound = scriptObject;
    }
    UnlockObjectCreation();
    return bound;
}

ScriptingObjectPtr GetOrCreateScriptingObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // A bound script object is stored after its link words and handle (a release store the read
    // acquires), so an existing one is taken without the lock; only making one takes it, in
    // BindScriptingObject, which keeps whichever of two racing threads bound first.
    if (ScriptingObjectPtr existing = object->GetCachedScriptingObject())
        return existing;
    if (object->GetClassID() == kTarmicBehaviourClassID)
        return nullptr;
    ScriptingObjectPtr scriptObject = FindScriptingClassForClassID(object->GetClassID());
    if (scriptObject == nullptr)
        return nullptr;
    if (!HasLinkWords(ScriptingObjectGetClass(scriptObject)))
    {
        ErrorString(Format("The script class %s cannot stand for an engine object.", ScriptingClassGetName(ScriptingObjectGetClass(scriptObject))));
        return nullptr;
    }
    return BindScriptingObject(scriptObject, object);
}

ScriptingObjectPtr GetOrCreateCachedScriptObject(ScriptingGCHandle& slot, ScriptingClassPtr klass)
{
    if (slot != 0)
    {
        if (ScriptingObjectPtr target = ScriptingGCHandleGetTarget(slot))
            return target;
        ScriptingGCHandleFree(slot);
        slot = 0;
    }
    if (klass == nullptr)
        return nullptr;
    if (!HasLinkWords(klass))
    {
        ErrorString(Format("The script class %s has no room to remember its handle slot.", ScriptingClassGetName(klass)));
        return nullptr;
    }
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    slot = ScriptingGCHandleNew(object);
    SetCachedNativePtr(object, &slot);
    return object;
}
