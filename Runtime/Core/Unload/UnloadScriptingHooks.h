// What the unused-asset collector needs of the script world: a liveness walk that reports the
// engine objects scripts can still reach, and the script behaviour's coroutines and pre-deletion
// calls. The script bridge installs the hooks at start-up; until then scripts hold no roots.
#pragma once

#include <cstdint>

class Object;
struct ScriptingObject;
typedef ScriptingObject* ScriptingObjectPtr;

// Receives the instance IDs of engine objects whose script objects the walk reached.
typedef void (*UnloadScriptMarkCallback)(const int32_t* instanceIDs, int32_t count, void* userData);

// Any entry may be null. The walk and the behaviour entries have different installers, so each
// installer gets the hooks, changes its own entries and sets them back.
// A table because the script bridge sits above the collector (OrvixTarmic links OrvixCore), and the
// collector cannot move up to it: scene loading in serialization, below the script bridge, starts it.
struct UnloadScriptingHooks
{
    // Starts a walk; the script world's own roots (static fields) may be reported at once. Null when
    // no walk can run (no runtime, no engine object class): then scripts keep nothing alive.
    void* (*livenessBegin)(UnloadScriptMarkCallback mark, void* userData);
    // Reports what is reachable from one script object, each object once per walk. Reports may be
    // held back in batches until the next end call.
    void (*livenessFromObject)(void* state, ScriptingObjectPtr root);
    // Reports everything still held back. May run again after further traces.
    void (*livenessEnd)(void* state);
    void (*livenessFree)(void* state);

    // Traces, into a running walk, from the script object of each running coroutine of a script
    // behaviour.
    void (*traceCoroutines)(Object& behaviour, void* state);
    // The script behaviour's "OnDisable" and "OnDisableINTERNAL" calls where its state calls for
    // them, before it is deleted as unused; false when the behaviour no longer exists afterwards.
    bool (*callBeforeDeletion)(Object& behaviour);
};

void SetUnloadScriptingHooks(const UnloadScriptingHooks& hooks);
const UnloadScriptingHooks& GetUnloadScriptingHooks();
