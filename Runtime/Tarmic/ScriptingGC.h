// GC handles, collections, threads that run script code and the liveness walk, for native code.
#pragma once

#include "Platform/Tarmic/TarmicLiveness.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

// A strong handle; the collector never moves objects, so it pins as well.
ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object);
// Null for a freed or invalid handle.
ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle);
void ScriptingGCHandleFree(ScriptingGCHandle handle);
void ScriptingGCCollect();
// A step of the unload path with nothing to do in this runtime.
int ScriptingGCCollectHook();
// Runs the finalizers of unreachable objects; the player calls it once per frame on the main thread.
size_t ScriptingRunPendingFinalizers();

ScriptingDomainPtr ScriptingGetDomain();
// Null when the calling thread is not attached.
ScriptingThreadPtr ScriptingThreadCurrent();
// Needed before a worker thread touches script objects; detach before it ends.
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain);
void ScriptingThreadDetach(ScriptingThreadPtr thread);

typedef Tarmic::LivenessState ScriptingLivenessState;
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int batchSize, Tarmic::LivenessRegisterCallback callback,
    void* userData, Tarmic::LivenessAuxCallback onWorldStopped, Tarmic::LivenessAuxCallback onWorldStarted);
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state);
void ScriptingLivenessFromStatics(ScriptingLivenessState* state);
void ScriptingLivenessEnd(ScriptingLivenessState* state);
void ScriptingLivenessFree(ScriptingLivenessState* state);
