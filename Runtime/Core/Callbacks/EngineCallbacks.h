// The engine-wide event hooks: 36 callback arrays, each invoked at one fixed point of the
// engine's life; lists because the listeners sit in libraries above the core and several may
// listen. Arrays without a user keep their place so the numbering stays fixed.
#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

class AwakeFromLoadQueue;
class Camera;
struct CullingParameters;
struct CullingResults;

struct EngineCallbacks
{
    enum { kArrayCount = 36, kCullingCategoryCount = 11 };

    // 0: at the end of a single-mode level activation.
    CallbackArray levelWasLoaded;
    // 1: registered into but never invoked.
    CallbackArray neverInvoked1;
    // 2: when a loaded scene is unloaded, with the scene's handle.
    TypedCallbackArray<void(int)> sceneUnloaded;
    // 3: when the previous level's objects are unloaded.
    CallbackArray unloadPreviousLevel;
    // 4: by the preload thread after each wake-up; the only array invoked off the main thread.
    CallbackArray preloadThreadWakeUp;
    // 5 and 6: before and after a loaded scene's objects are woken, with the scene's handle, the
    // load's awake queue and the load mode.
    TypedCallbackArray<void(int, AwakeFromLoadQueue&, int)> beforeSceneAwake;
    TypedCallbackArray<void(int, AwakeFromLoadQueue&, int)> afterSceneAwake;
    // 7: after a level load's clean-up step and during engine clean-up.
    CallbackArray levelLoadCleanup;
    CallbackArray unused8;
    // 9: end of engine initialisation without graphics.
    CallbackArray endOfInitEngineNoGraphics;
    // 10: during graphics-device start-up.
    CallbackArray gfxDeviceStartup;
    // 11: during graphics initialisation of the engine.
    CallbackArray initializeEngineGraphics;
    // 12: start of engine clean-up.
    CallbackArray startOfEngineCleanup;
    CallbackArray unused13;
    CallbackArray unused14;
    CallbackArray unused15;
    CallbackArray unused16;
    // 17: during player clean-up.
    CallbackArray playerCleanup;
    CallbackArray unused18;
    CallbackArray unused19;
    // 20: registered into but never invoked.
    CallbackArray neverInvoked20;
    // 21: for each camera when it renders.
    TypedCallbackArray<void(Camera&)> cameraRender;
    // 22: for each camera when it culls.
    TypedCallbackArray<void(Camera&)> cameraCull;
    // 23: during culling.
    TypedCallbackArray<void(const CullingParameters&, CullingResults&)> culling;
    // 24-34: one array per culling category; culling first checks which are non-empty.
    CallbackArray cullingCategories[kCullingCategoryCount];
    // 35: the native plugin interface registry's array.
    CallbackArray nativePluginInterfaces;

    // The process-wide record: constant-initialised, so it is empty before any static
    // constructor registers into it, and never destroyed.
    static EngineCallbacks& Get();
};
