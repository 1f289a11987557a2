// Draining the loaded-object queue on the main thread within a time budget.
#include "Runtime/Serialize/LoadOperation.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadClock.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"

namespace
{
    enum : int32_t
    {
        kTextureClassID = 27,
        kMeshClassID = 43,
        kAnimationClipClassID = 74,
        kProceduralArchiveClassID = 184,
    };
}

LoadOperation::LoadOperation(MemLabelId label)
    : PreloadManagerOperation(label)
    , m_LoadedObjects(kMemSerialization, LoadedObjectQueue::kFirstBufferSize, LoadedObjectQueue::kUnlimited)
{
}

LoadOperation::~LoadOperation()
{
}

bool LoadOperation::IsEarlyIntegratedClass(int32_t classID)
{
    const ClassRegistry& registry = ClassRegistry::Get();
    // A procedural package comes in with the textures: its materials are assets of the early group
    // too (the scene load's), and each finds its package when it wakes.
    return registry.IsDerivedFrom(classID, kTextureClassID) || registry.IsDerivedFrom(classID, kMeshClassID) ||
        registry.IsDerivedFrom(classID, kAnimationClipClassID) || registry.IsDerivedFrom(classID, kProceduralArchiveClassID);
}

void LoadOperation::OnObjectLoaded(Object& object, void* userData)
{
    if (userData != nullptr && IsEarlyIntegratedClass(object.GetClassID()))
        static_cast<LoadedObjectQueue*>(userData)->Push(object.GetInstanceID());
}

bool LoadOperation::IntegrateLoadedObjects(int32_t timeBudgetMs)
{
    if (m_LoadedObjects.IsEmpty())
        return true;
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    const uint64_t start = GetPreloadClockNanoseconds();
    for (;;)
    {
        if (PreloadMillisecondsSince(start) >= timeBudgetMs)
            break;
        int32_t instanceID = 0;
        if (!m_LoadedObjects.Front(instanceID))
            break;
        if (persistentManager != nullptr)
        {
            // The preload thread holds this lock around its own activation-queue work; waiting for
            // it here would stall the frame, so the value is taken in a later step instead.
            if (!persistentManager->TryLockActivation())
                return false;
            // Releases the lock; an ID already taken (pushed twice) finds nothing.
            persistentManager->TakeCompletedThreadedObject(instanceID);
        }
        m_LoadedObjects.PopFront();
    }
    return m_LoadedObjects.IsEmpty();
}

bool LoadOperation::CanIntegrate(int32_t timeBudgetMs)
{
    if (!IntegrateLoadedObjects(timeBudgetMs))
        return false;
    return !IsProceduralSystemBusy();
}

void LoadOperation::IntegrateMainThread()
{
    FinishQueuedTextureUploads();
    m_LoadedObjects.FreeAll();
}
