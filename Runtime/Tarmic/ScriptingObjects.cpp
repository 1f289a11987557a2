// Object binding words, object creation and constructors over the runtime.
#include "Runtime/Tarmic/ScriptingObjects.h"

#include <atomic>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicLayout.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"

namespace
{
    std::atomic<ScriptClassForClassIDFunction> s_ClassForClassID{nullptr};

    char* Words(ScriptingObjectPtr object)
    {
        return reinterpret_cast<char*>(object);
    }
}

void RegisterInternalCall(const char* name, void* function)
{
    Tarmic::AddInternalCall(name, function);
}

void* GetCachedNativePtr(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    return *reinterpret_cast<void**>(Words(object) + Tarmic::kCachedPtrOffset);
}

void SetCachedNativePtr(ScriptingObjectPtr object, void* nativeObject)
{
    // A write through null would crash the engine; refuse it loudly instead.
    if (object == nullptr)
    {
        ErrorString("SetCachedNativePtr called with a null script object.");
        return;
    }
    *reinterpret_cast<void**>(Words(object) + Tarmic::kCachedPtrOffset) = nativeObject;
}

int32_t GetScriptingInstanceID(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return 0;
    return *reinterpret_cast<int32_t*>(Words(object) + Tarmic::kInstanceIDOffset);
}

void SetScriptingInstanceID(ScriptingObjectPtr object, int32_t instanceID)
{
    if (object == nullptr)
    {
        ErrorString("SetScriptingInstanceID called with a null script object.");
        return;
    }
    *reinterpret_cast<int32_t*>(Words(object) + Tarmic::kInstanceIDOffset) = instanceID;
}

void SetScriptClassForClassIDLookup(ScriptClassForClassIDFunction lookup)
{
    s_ClassForClassID.store(lookup);
}

ScriptingObjectPtr FindScriptingClassForClassID(int32_t classID)
{
    ScriptClassForClassIDFunction lookup = s_ClassForClassID.load();
    if (lookup == nullptr)
        return nullptr;
    // The class tree is shallow; the bound stops a malformed table from looping.
    for (int depth = 0; classID >= 0 && depth < 64; ++depth)
    {
        if (ScriptingClassPtr klass = lookup(classID))
            return ScriptingObjectNew(klass);
        const int32_t base = ClassRegistry::Get().GetSuperClassID(classID);
        if (base == classID)
            break;
        classID = base;
    }
    return nullptr;
}

ScriptingObjectPtr ScriptingNullObject(ScriptingClassPtr)
{
    return nullptr;
}

ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass)
{
    TarmicObject* object = nullptr;
    Tarmic::CatchAtBoundary([&]() { object = Tarmic::ObjectNew(klass); });
    return ToScriptingObject(object);
}

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object)
{
    return object != nullptr ? object->m_Class : nullptr;
}

ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingMethodPtr* outMethod, ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    ScriptingMethodPtr result = object != nullptr ? Tarmic::ResolveVirtual(object->m_Class, method) : nullptr;
    if (outMethod != nullptr)
        *outMethod = result;
    return result;
}

ScriptingObjectPtr ScriptingValueBox(ScriptingClassPtr klass, const void* value)
{
    return ToScriptingObject(Tarmic::ValueBox(klass, value));
}

void* ScriptingObjectUnbox(ScriptingObjectPtr object)
{
    return Tarmic::ObjectUnbox(object);
}

void ScriptingRuntimeObjectInit(ScriptingObjectPtr object)
{
    Tarmic::RuntimeObjectInit(object, nullptr);
}

void ScriptingRuntimeObjectInitException(ScriptingObjectPtr object, ScriptingObjectPtr* outException)
{
    TarmicObject* exception = nullptr;
    Tarmic::RuntimeObjectInit(object, &exception);
    if (outException != nullptr)
        *outException = ToScriptingObject(exception);
}

void ScriptingRunConstructor(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingObjectPtr exception = nullptr;
    ScriptingRuntimeObjectInitException(object, &exception);
    if (exception != nullptr)
        LogScriptException(exception, 0, "");
}
