// The callbacks through which the statically linked engine modules are created and destroyed;
// lists because the modules sit above the core.
#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

struct GlobalCallbacks
{
    constexpr GlobalCallbacks()
        : initialized(false)
    {
    }

    // Array 0: each module's initialise callback.
    CallbackArray moduleInitialize;
    // Array 1: a third callback each module registers; nothing invokes it.
    CallbackArray moduleRegistered;
    // Array 2: each module's clean-up callback.
    CallbackArray moduleCleanup;
    // Array 3: start-up hooks that receive the record.
    TypedCallbackArray<void(GlobalCallbacks&)> startupHooks;
    bool initialized;

    // The process-wide record, made on first use and freed at static-initialiser shut-down.
    static GlobalCallbacks& Get();
    // Only the first call acts: registers the modules, runs the static initialisers added since
    // start-up, then the start-up hooks.
    static void Initialize(GlobalCallbacks& record);
    static void InvokeModuleInitializeCallbacks(GlobalCallbacks& record);
    static void InvokeModuleCleanupCallbacks(GlobalCallbacks& record);
};
