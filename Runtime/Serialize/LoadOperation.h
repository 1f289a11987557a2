// The base of the scene load operation: while the preload thread reads a level, the objects it has
// finished reach the main thread through a loaded-object queue and are registered and woken there a
// few milliseconds per frame, so that the final activation has little left to do.
#pragma once

#include <cstdint>

#include "Runtime/Serialize/LoadedObjectQueue.h"
#include "Runtime/Serialize/PreloadManager.h"

class Object;

class LoadOperation : public PreloadManagerOperation
{
public:
    explicit LoadOperation(MemLabelId label);
    ~LoadOperation() override;

    // False while the queue still holds objects after the budget, or while procedural textures
    // are being generated.
    bool CanIntegrate(int32_t timeBudgetMs) override;
    // Finishes queued texture uploads and frees the queue's buffers.
    void IntegrateMainThread() override;

    // Main thread: registers and wakes queued objects until the budget is spent. True when the
    // queue is empty; false at once when the activation lock is busy.
    bool IntegrateLoadedObjects(int32_t timeBudgetMs);

    // The per-object callback of a bulk load (userData: the queue): textures, meshes and animation
    // clips are handed to the main thread as soon as they are read.
    static void OnObjectLoaded(Object& object, void* userData);
    // Texture (27), Mesh (43) and AnimationClip (74), and the classes derived from them.
    static bool IsEarlyIntegratedClass(int32_t classID);

    LoadedObjectQueue& GetLoadedObjects() { return m_LoadedObjects; }

private:
    LoadedObjectQueue m_LoadedObjects;
};
