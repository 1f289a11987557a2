// The engine-wide event hooks of level loading: callback arrays, each invoked at one fixed point.
// Upward calls: serialization's scene loading and unloading (LoadSceneOperation, SceneManager)
// reach listeners in the libraries above it (particles, the on-screen keyboard, text, lighting),
// which link serialization, and several may listen at one point. The numbers are the events' own;
// the events that nothing registers for or nothing invokes have no array, and the start-up,
// clean-up and unload steps the player runs call their listeners by name.
#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

class AwakeFromLoadQueue;

struct EngineCallbacks
{
    enum { kArrayCount = 3 };

    // 0: at the end of a single-mode level activation.
    CallbackArray levelWasLoaded;
    // 2: when a loaded scene is unloaded, with the scene's handle.
    TypedCallbackArray<void(int)> sceneUnloaded;
    // 6: after a loaded scene's objects are woken, with the scene's handle, the load's awake queue
    // and the load mode.
    TypedCallbackArray<void(int, AwakeFromLoadQueue&, int)> afterSceneAwake;
    // 21 (each camera's render) is no array: a camera's render calls its one listener, the tree
    // billboards' BillboardBatchManager::OnCameraPreRender, by name.

    // The process-wide record: constant-initialised, so it is empty before any static
    // constructor registers into it, and never destroyed.
    static EngineCallbacks& Get();
};
