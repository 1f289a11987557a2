// Taking the engine down again: the player's clean-up at quit, the engine's clean-up with its
// object passes and manager slots, and the clean-up run when a new level replaces the loaded ones.
#include <chrono>
#include <vector>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/CursorDefaults.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/GameCenterCallbacks.h"
#include "Runtime/Meshes/BillboardBatchManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Player/Graphics/CameraSettingsSources.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerPauseSteps.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/HardwareStatsReport.h"
#include "Runtime/Player/Startup/EngineStartup.h"
#include "Runtime/Player/Startup/StartupState.h"
#include "Runtime/Player/Startup/StaticModules.h"
#include "Runtime/ProceduralTextures/ProceduralTexturesSetup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/SceneManager.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Streams/DownloadCache.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/UnloadScriptRoots.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderBufferManager.h"

namespace
{
    // The don't-save hide flag: bit 16 of the object's packed flag word, whose hide flags start at
    // bit 14.
    constexpr uint32_t kDontSaveHideFlag = 1u << (16 - 14);

    bool IsDontSave(const Object& object)
    {
        return (object.GetHideFlags() & kDontSaveHideFlag) != 0;
    }

    void CollectAllObjectIDs(std::vector<int32_t>& ids)
    {
        ids.clear();
        Object::FindObjectIDsOfType(Object::kClassID, ids, false);
    }

    // A game object is destroyed with its components; everything else here is deleted outright.
    template<class Predicate>
    void DestroyGameObjectsWhere(Predicate predicate)
    {
        std::vector<int32_t> ids;
        CollectAllObjectIDs(ids);
        for (int32_t id : ids)
        {
            Object* object = Object::IDToPointer(id);
            if (object != nullptr && object->IsDerivedFromClassID(GameObject::kClassID) && predicate(*object))
                DestroyObjectImmediately(object);
        }
    }

    // The caller holds the object-creation lock.
    template<class Predicate>
    void DeleteObjectsWhere(Predicate predicate)
    {
        std::vector<int32_t> ids;
        CollectAllObjectIDs(ids);
        for (int32_t id : ids)
        {
            Object* object = Object::IDToPointer(id);
            if (object != nullptr && predicate(*object))
                DeleteObjectInternal(object);
        }
    }
}

bool PlayerCleanup(bool force)
{
    SetPlayerPauseState(kPlayerPaused);
    if (!PlayerQuit(force))
    {
        SetPlayerPauseState(kPlayerRunning);
        return false;
    }
    StopAndDeletePreloadManager();
    PlayerPrefs::OnPlayerQuit();
    EngineCleanup();
    RemoveUnloadScriptRoots();
    // Queued callbacks name script methods; none may outlive the runtime.
    ClearGameCenterCallbacks();
    CleanupScriptRuntime();
    ResetInputState();
    RemoveStartupHooks();
    CleanupPersistentManager();
    DestroyAsyncReadManager();
    ReleaseHardwareStatsRequest();
    return true;
}

void EngineCleanup()
{
    // Its worker may still wait on a device fence.
    StopProceduralTextures();
    if (IsGfxDeviceCreated())
        GetGfxDevice().FinishRendering();
    CleanupEngine();
    CleanupBuiltinTextures();
    // Objects handed to the delete thread run their destructors there, and those still reach the
    // managers the class registrations' cleanup is about to destroy.
    WaitForBatchDeleteIdle();
    CleanupClassRegistrations();
    GlobalCallbacks::Initialize(GlobalCallbacks::Get());
    StopStaticallyLinkedModules();
    ReleasePendingDeviceObjects();
    RenderBufferManager::CleanupClass();
    CleanupEngineGraphics();
    // The device goes after everything that could still hand it work.
    DestroyGfxDevice();
    ShutdownBatchDeleteThread();
    DestroyJobScheduler();
    // The event manager belongs to the static-initialiser registry: it goes with the main thread's
    // services, after every object that could still hold listeners.
    ReleaseScreenManager();
    CleanupMessageHandlers();
    CleanupCursorDefaults();
    // Logging: messages logged once may be logged again by whatever runs after the engine.
    ClearLogMessagesOnce();
}

void CleanupEngine()
{
    // The tree billboards' removed batches and the realtime GI go first, by name.
    BillboardBatchManager::OnEngineCleanup();
    CleanupEnlightenModule();

    // Pass 1 spares what must outlive a level (persistent or don't-save); pass 2 takes the
    // don't-save scene objects too.
    DestroyGameObjectsWhere([](const Object& object) { return !object.IsPersistent() && !IsDontSave(object); });
    DestroyGameObjectsWhere([](const Object& object) { return !object.IsPersistent(); });

    // From here on no thread may create objects while the rest, the managers among them, are deleted.
    LockObjectCreation();
    if (RenderBufferManager* renderBuffers = GetRenderBufferManagerPtr())
        renderBuffers->Cleanup();
    CleanupShaderRuntime();

    DeleteObjectsWhere([](const Object& object) { return !object.IsDerivedFromClassID(GameManager::kClassID) && !IsDontSave(object); });
    DeleteObjectsWhere([](const Object& object) { return !object.IsDerivedFromClassID(GameManager::kClassID); });

    // Slot 0, the player settings, stays until every other manager is gone: the others may read
    // it while they are destroyed.
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    for (int32_t slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerFromContext(slot);
        if (manager == nullptr)
            continue;
        if (persistentManager != nullptr)
            persistentManager->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
        DeleteObjectInternal(manager);
        SetManagerInContext(slot, nullptr);
    }

    DeleteObjectsWhere([](const Object&) { return true; });
    // The cache's index thread stops before object creation is allowed again.
    CleanupDownloadCache();
    UnlockObjectCreation();
}

void CleanupEngineGraphics()
{
    if (!IsEngineGraphicsInitialized())
        return;
    CleanupShaderGraphics();
    GetBuiltinResourceManager().DestroyAllResources();
    RemoveCameraSettingsSources();
    ClearEngineGraphicsInitialized();
}

void UnloadPreviousLevelObjects()
{
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    GetSceneManager().RemoveLoadedScenes();

    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(GameObject::kClassID, gameObjects, false);
    std::vector<int32_t> ids;
    ids.reserve(gameObjects.size());
    for (Object* object : gameObjects)
    {
        if (!object->IsPersistent() && !IsDontSave(*object))
            ids.push_back(object->GetInstanceID());
    }
    gameObjects.clear();
    // Roots first, so each takes its hierarchy with it; then the children whose root was spared.
    for (int32_t id : ids)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(id));
        if (gameObject == nullptr)
            continue;
        const Transform* transform = static_cast<const Transform*>(gameObject->GetTransformPtr());
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectImmediately(gameObject);
    }
    for (int32_t id : ids)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectImmediately(object);
    }

    std::vector<int32_t> levelManagers;
    CollectLevelManagerIDs(levelManagers, false);
    for (int32_t id : levelManagers)
    {
        if (Object* manager = Object::IDToPointer(id))
            DestroyObjectImmediately(manager);
    }

    // What the previous level's objects leave behind, by name: the director's script playables,
    // then the 2D and 3D physics worlds made anew when emptied.
    ResetScriptPlayablesAfterUnload();
    RecreatePhysics2DWorldAfterUnload();
    RecreatePhysicsAfterUnload();

    const int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    const float milliseconds = static_cast<float>(static_cast<double>(nanoseconds) * 1e-9) * 1000.0f;
    PrintConsole("UnloadTime: %f ms\n", static_cast<double>(milliseconds));
}

void PostLevelLoadCleanup()
{
    // Every free temporary render texture goes: the new level's cameras take what they need.
    constexpr int32_t kKeepNoFreeFrames = 0;
    if (RenderBufferManager* renderBuffers = GetRenderBufferManagerPtr())
        renderBuffers->GarbageCollect(kKeepNoFreeFrames);
    if (IsGfxDeviceCreated())
        GetGfxDevice().InvalidateState();
    ClearLogMessagesOnce();
    ScriptingRuntimePostLoadCollect();
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->UpdateAllRenderers();
    if (Object* physicsManager = GetManagerFromContext(kPhysicsManagerSlot))
        physicsManager->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
        delayedCalls->Update(kDelayedCallLevelLoaded);
    if (QualitySettings* qualitySettings = GetQualitySettingsPtr())
        qualitySettings->ApplySettings(-1, false);
}
