// Runtime start and shutdown, and the hooks the engine's object model and log need from it.
#include "Runtime/Tarmic/ScriptingRuntime.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Core/BaseClasses/ScriptingObjectBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptComponentHooksInstall.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

namespace
{
    void SetCachedPtrHook(ScriptingObjectPtr scriptObject, Object* nativeObject)
    {
        SetCachedNativePtr(scriptObject, nativeObject);
    }

    void ReportRuntimeError(const char* message)
    {
        ErrorString(message);
    }

    void LogUnhandled(TarmicObject* exception)
    {
        LogScriptException(ToScriptingObject(exception), 0, "Unhandled exception: ");
    }
}

// The hooks for exceptions, engine objects and script components go in only once the runtime is
// up, since they lead into it. When the start fails, the function returns before setting them and
// only the call table stays filled.
bool ScriptingRuntimeStart(const char* assembliesFolder, const char* domainName)
{
    // The registration list only adds names to the call table, so it runs before the runtime.
    RegisterAllInternalCalls();
    // The error callback travels with the configuration, so it is in place during the start
    // itself, before the exception hook is set.
    Tarmic::RuntimeConfig config{domainName, assembliesFolder, &ReportRuntimeError};
    if (!Tarmic::RuntimeStart(config))
        return false;
    Tarmic::SetUnhandledExceptionHook(&LogUnhandled);
    ObjectScriptingHooks hooks{};
    hooks.gcHandleNew = &ScriptingGCHandleNew;
    hooks.gcHandleFree = &ScriptingGCHandleFree;
    hooks.setCachedPtr = &SetCachedPtrHook;
    SetObjectScriptingHooks(hooks);
    InstallScriptBridgeHooks();
    return true;
}

// Undoes the start from the outside in: each hook that could lead into the runtime is taken away
// before the runtime stops.
void ScriptingRuntimeShutdown()
{
    SetLogPreprocessHook(nullptr);
    RemoveScriptBridgeHooks();
    // A value-initialised table has null in every entry, which withdraws all three object hooks at
    // once.
    SetObjectScriptingHooks(ObjectScriptingHooks{});
    Tarmic::SetUnhandledExceptionHook(nullptr);
    Tarmic::RuntimeShutdown();
}

void ScriptingRuntimePostLoadCollect()
{
    // The order counts: finalizers run first would leave those found by this collection waiting.
    Tarmic::Collect();
    Tarmic::RunPendingFinalizers();
}
