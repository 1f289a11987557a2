// The engine-wide event hooks: callback arrays, each invoked at one fixed point of the engine's
// life. Upward calls: the core's level loading, preload thread, start-up and clean-up reach
// listeners in the libraries above it (audio, physics, particles, text, lighting, sprites, tree
// billboards, GI, the director), and several may listen at one point. The numbers are the events'
// own; the events that nothing registers for and nothing invokes have no array.
#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

class AwakeFromLoadQueue;

struct EngineCallbacks
{
    enum { kArrayCount = 6 };

    // 0: at the end of a single-mode level activation.
    CallbackArray levelWasLoaded;
    // 2: when a loaded scene is unloaded, with the scene's handle.
    TypedCallbackArray<void(int)> sceneUnloaded;
    // 3: when the previous level's objects are unloaded.
    CallbackArray unloadPreviousLevel;
    // 6: after a loaded scene's objects are woken, with the scene's handle, the load's awake queue
    // and the load mode.
    TypedCallbackArray<void(int, AwakeFromLoadQueue&, int)> afterSceneAwake;
    // 11: during graphics initialisation of the engine.
    CallbackArray initializeEngineGraphics;
    // 12: start of engine clean-up.
    CallbackArray startOfEngineCleanup;
    // 21 (each camera's render) is no array: a camera's render calls its one listener, the tree
    // billboards' BillboardBatchManager::OnCameraPreRender, by name.

    // The process-wide record: constant-initialised, so it is empty before any static
    // constructor registers into it, and never destroyed.
    static EngineCallbacks& Get();
};
