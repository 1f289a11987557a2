// Unloading unused streams on the preload thread and unused assets on the main thread.
#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Unload/UnloadUnusedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"

// The pointer returned is the same object that was queued, so the caller can follow the
// operation's progress.
UnloadUnusedAssetsOperation* UnloadUnusedAssetsOperation::Create(bool collectionFlag)
{
    UnloadUnusedAssetsOperation* operation = ORVIX_NEW(UnloadUnusedAssetsOperation, kMemSerialization)(kMemSerialization, collectionFlag);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

UnloadUnusedAssetsOperation::UnloadUnusedAssetsOperation(MemLabelId label, bool collectionFlag)
    : PreloadManagerOperation(label)
    , m_CollectionFlag(collectionFlag)
{
}

void UnloadUnusedAssetsOperation::Perform()
{
    // Without a persistent manager this step is skipped and the main-thread step still runs.
    // Assets are not touched here.
    if (PersistentManager* persistentManager = GetPersistentManagerPtr())
        persistentManager->UnloadUnusedStreams();
}

bool UnloadUnusedAssetsOperation::AllowParallelExecution()
{
    return false;
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    // Progress is set to complete after the collection has returned, so a full value means the
    // assets were already processed.
    UnloadUnusedAssets(m_CollectionFlag);
    SetProgress(1.0f);
}
