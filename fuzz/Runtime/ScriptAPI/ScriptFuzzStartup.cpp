/*
 * Brings the script runtime up in a fixed order: the internal call registration is set, the
 * runtime starts, and the core classes are registered before the script ones.
 */
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"

#include <cstdlib>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"

ClassRegistry& StartScriptRuntimeForFuzzing()
{
    SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
    const char* runtimeArgv[] = { "" };
    // Any result but 1 counts as a failed start.
    if (InitializeScriptRuntime("Data/Managed", "Data/Managed", 1, runtimeArgv) != 1)
        std::abort();
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterAllClasses(registry);
    RegisterTarmicClasses(registry);
    return registry;
}
