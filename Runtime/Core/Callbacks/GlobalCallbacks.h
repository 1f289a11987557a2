// The record of the engine's one-time static initialisation. The modules themselves are started
// and stopped by name from the player's start-up and clean-up (StartStaticallyLinkedModules,
// StopStaticallyLinkedModules), which link them.
#pragma once

struct GlobalCallbacks
{
    constexpr GlobalCallbacks()
        : initialized(false)
    {
    }

    bool initialized;

    // The process-wide record, made on first use and freed at static-initialiser shut-down.
    static GlobalCallbacks& Get();
    // Only the first call acts: runs the static initialisers added since start-up.
    static void Initialize(GlobalCallbacks& record);
};
