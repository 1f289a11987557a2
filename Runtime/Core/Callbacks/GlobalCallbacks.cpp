// The global callback record and its one-time initialisation.
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    GlobalCallbacks* s_GlobalCallbacks = nullptr;

    void DestroyGlobalCallbacks(void*)
    {
        ORVIX_DELETE(s_GlobalCallbacks, kMemManager);
        s_GlobalCallbacks = nullptr;
    }

    InitCleanupRegistration s_GlobalCallbacksRegistration(nullptr, DestroyGlobalCallbacks);
}

GlobalCallbacks& GlobalCallbacks::Get()
{
    if (s_GlobalCallbacks == nullptr)
        s_GlobalCallbacks = ORVIX_NEW(GlobalCallbacks, kMemManager)();
    return *s_GlobalCallbacks;
}

void GlobalCallbacks::Initialize(GlobalCallbacks& record)
{
    if (record.initialized)
        return;
    // Set first: a static initialiser that asks again must not run them twice.
    record.initialized = true;
    InitCleanupRegistry::RunInitializers();
}
