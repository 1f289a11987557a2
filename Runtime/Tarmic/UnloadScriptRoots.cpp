// The liveness walk behind the unused-asset collector's script roots: reachable script objects
// of the engine object family are reported to the collector by the instance IDs they hold.
#include "Runtime/Tarmic/UnloadScriptRoots.h"

#include <new>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Unload/UnloadScriptingHooks.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

namespace
{
    // Reports per callback; the collector marks through a hash map, so larger batches gain nothing.
    const int kLivenessBatchSize = 256;

    struct UnloadWalk
    {
        ScriptingLivenessState* liveness;
        UnloadScriptMarkCallback mark;
        void* userData;
    };

    void ReportBatch(TarmicObject** objects, int count, void* userData)
    {
        const UnloadWalk& walk = *static_cast<const UnloadWalk*>(userData);
        int32_t instanceIDs[kLivenessBatchSize];
        int32_t filled = 0;
        for (int i = 0; i < count; ++i)
        {
            // The filter lets only engine-family objects through, so the ID word is theirs.
            const int32_t instanceID = GetScriptingInstanceID(ToScriptingObject(objects[i]));
            if (instanceID == 0)
                continue;
            instanceIDs[filled++] = instanceID;
            if (filled == kLivenessBatchSize)
            {
                walk.mark(instanceIDs, filled, walk.userData);
                filled = 0;
            }
        }
        if (filled != 0)
            walk.mark(instanceIDs, filled, walk.userData);
    }

    void* BeginWalk(UnloadScriptMarkCallback mark, void* userData)
    {
        if (mark == nullptr)
            return nullptr;
        // Only script objects of "OrvixEngine.Object" carry an instance ID; without that class no
        // script object can stand for an engine object.
        ScriptingClassPtr engineObject = ScriptingFindClass("OrvixEngine.dll", "OrvixEngine", "Object");
        if (engineObject == nullptr)
            return nullptr;
        UnloadWalk* walk = ORVIX_NEW(UnloadWalk, kMemGarbageCollector)();
        walk->mark = mark;
        walk->userData = userData;
        walk->liveness = ScriptingLivenessBegin(engineObject, kLivenessBatchSize, &ReportBatch, walk, nullptr, nullptr);
        // Static fields are roots of the script world of their own.
        ScriptingLivenessFromStatics(walk->liveness);
        return walk;
    }

    void TraceFromObject(void* state, ScriptingObjectPtr root)
    {
        if (state != nullptr && root != nullptr)
            ScriptingLivenessFromRoot(root, static_cast<UnloadWalk*>(state)->liveness);
    }

    void EndWalk(void* state)
    {
        if (state != nullptr)
            ScriptingLivenessEnd(static_cast<UnloadWalk*>(state)->liveness);
    }

    void FreeWalk(void* state)
    {
        if (state == nullptr)
            return;
        UnloadWalk* walk = static_cast<UnloadWalk*>(state);
        ScriptingLivenessFree(walk->liveness);
        ORVIX_DELETE(walk, kMemGarbageCollector);
    }
}

void InstallUnloadScriptRoots()
{
    UnloadScriptingHooks hooks = GetUnloadScriptingHooks();
    hooks.livenessBegin = &BeginWalk;
    hooks.livenessFromObject = &TraceFromObject;
    hooks.livenessEnd = &EndWalk;
    hooks.livenessFree = &FreeWalk;
    SetUnloadScriptingHooks(hooks);
}

void RemoveUnloadScriptRoots()
{
    UnloadScriptingHooks hooks = GetUnloadScriptingHooks();
    hooks.livenessBegin = nullptr;
    hooks.livenessFromObject = nullptr;
    hooks.livenessEnd = nullptr;
    hooks.livenessFree = nullptr;
    SetUnloadScriptingHooks(hooks);
}
