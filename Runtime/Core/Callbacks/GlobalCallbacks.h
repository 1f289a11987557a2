// The callbacks through which the statically linked engine modules are created and destroyed.
// Upward calls: the core's start-up and clean-up (Invoke*) reach the modules' create and destroy
// functions, which sit above the core; the player's start-up registers them by name
// (RegisterStaticallyLinkedModules) before the first Initialize.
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
    // Only the first call acts: runs the static initialisers added since start-up, then the
    // start-up hooks. The modules registered before it are in place when the initialisers run.
    static void Initialize(GlobalCallbacks& record);
    static void InvokeModuleInitializeCallbacks(GlobalCallbacks& record);
    static void InvokeModuleCleanupCallbacks(GlobalCallbacks& record);
};
