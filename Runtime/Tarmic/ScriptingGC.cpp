// GC handles, collection, thread attachment and the liveness walk over the runtime.
#include "Runtime/Tarmic/ScriptingGC.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicRuntime.h"

// The object stays alive until ScriptingGCHandleFree gets this handle, so a handle that is lost
// keeps its object for good.
ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object) { return Tarmic::GCHandleNew(object, Tarmic::kGCHandleStrong); }
ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle) { return ToScriptingObject(Tarmic::GCHandleGetTarget(handle)); }
void ScriptingGCHandleFree(ScriptingGCHandle handle) { Tarmic::GCHandleFree(handle); }
void ScriptingGCCollect() { Tarmic::Collect(); }
int ScriptingGCCollectHook() { return 0; }
size_t ScriptingRunPendingFinalizers() { return Tarmic::RunPendingFinalizers(); }
ScriptingDomainPtr ScriptingGetDomain() { return Tarmic::GetDomain(); }
// ScriptStackTraceLogHook depends on the null result to leave messages alone while the thread
// cannot run script code.
ScriptingThreadPtr ScriptingThreadCurrent() { return Tarmic::ThreadCurrent(); }
// One domain: attaching to it is attaching to the runtime.
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr) { return Tarmic::ThreadAttach(); }
// Takes the thread record that attaching returned, so a worker keeps it until its script work is
// done.
void ScriptingThreadDetach(ScriptingThreadPtr thread) { Tarmic::ThreadDetach(thread); }

// The returned state ties one walk together: the root and statics steps, the end and the free
// below all take it. It has to be kept until ScriptingLivenessFree, even after the walk has ended.
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int batchSize, Tarmic::LivenessRegisterCallback callback,
    void* userData, Tarmic::LivenessAuxCallback onWorldStopped, Tarmic::LivenessAuxCallback onWorldStarted)
{
    return Tarmic::LivenessBegin(filter, batchSize, callback, userData, onWorldStopped, onWorldStarted);
}

void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state) { Tarmic::LivenessFromRoot(root, state); }
void ScriptingLivenessFromStatics(ScriptingLivenessState* state) { Tarmic::LivenessFromStatics(state); }
void ScriptingLivenessEnd(ScriptingLivenessState* state) { Tarmic::LivenessEnd(state); }
// The last call on a state; the pointer must not be used afterwards.
void ScriptingLivenessFree(ScriptingLivenessState* state) { Tarmic::LivenessFree(state); }
