// Reading a level on the preload thread and activating it on the main thread.
#include "Runtime/Serialize/LoadSceneOperation.h"

#include <set>

#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Serialize/ObjectLoadOrder.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "Runtime/Serialize/SceneManager.h"
#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"

namespace
{
    enum : int32_t
    {
        kGlobalGameManagerClassID = 6,
        kLevelGameManagerClassID = 3,
        kMaterialClassID = 21,
        kSpriteClassID = 213,
    };

    // Hide flag 4 is bit 16 of the object word: the object stays through a level change.
    constexpr uint32_t kKeepThroughLevelChangeHideFlag = 1u << (16 - 14);

    // A load's progress once it is performed: the rest belongs to the activation on the main thread
    // (a load held back from activation stays here).
    constexpr float kPerformedProgress = 0.9f;

    bool IsKeptThroughLevelChange(const Object& object)
    {
        return (object.GetHideFlags() & kKeepThroughLevelChangeHideFlag) != 0;
    }

    // Opens the file (asking for its load error does) and logs one error when it cannot be: the
    // caller's text, with the reader's own reason when it has one.
    bool OpenOrReport(PersistentManager& persistentManager, const std::string& path, const std::string& failureText)
    {
        const std::string loadError = persistentManager.GetLoadError(path);
        if (persistentManager.IsStreamLoaded(path))
            return true;
        ErrorString(loadError.empty() ? failureText : failureText + " " + loadError);
        return false;
    }
}

LoadSceneOperation* LoadSceneOperation::Create(Scene* scene, const std::string& path, int32_t loadMode, bool mustCompleteNextFrame)
{
    LoadSceneOperation* operation = ORVIX_NEW(LoadSceneOperation, kMemSerialization)(kMemSerialization, scene, path, loadMode, mustCompleteNextFrame);
    GetPreloadManager().AddToQueue(operation);
    if (loadMode == kSceneLoadSingle)
    {
        // Only the queue keeps the unload alive: it runs behind the scene and then goes.
        UnloadUnusedAssetsOperation* unload = UnloadUnusedAssetsOperation::Create(true);
        unload->Release();
    }
    return operation;
}

LoadSceneOperation::LoadSceneOperation(MemLabelId label, Scene* scene, const std::string& path, int32_t loadMode, bool mustCompleteNextFrame)
    : LoadOperation(label)
    , m_Scene(scene)
    , m_ScenePath(path)
    , m_AssetPath(scene != nullptr ? scene->m_AssetPath : std::string())
    , m_BuildIndex(scene != nullptr ? scene->m_BuildIndex : -1)
    , m_AwakeQueue(kMemSerialization)
    , m_LoadMode(loadMode)
    , m_AllowSceneActivation(true)
    , m_ActivationDeferred(false)
    , m_MustCompleteNextFrame(mustCompleteNextFrame)
    , m_LevelFileFailed(false)
{
}

LoadSceneOperation::~LoadSceneOperation()
{
}

bool LoadSceneOperation::GetAllowSceneActivation()
{
    return m_AllowSceneActivation;
}

void LoadSceneOperation::SetAllowSceneActivation(bool allow)
{
    m_AllowSceneActivation = allow;
}

bool LoadSceneOperation::MustCompleteNextFrame()
{
    return m_MustCompleteNextFrame;
}

bool LoadSceneOperation::IsAssetClass(int32_t classID)
{
    const ClassRegistry& registry = ClassRegistry::Get();
    return registry.IsDerivedFrom(classID, kMaterialClassID) || registry.IsDerivedFrom(classID, kSpriteClassID) || IsEarlyIntegratedClass(classID);
}

// ---- The preload thread ----------------------------------------------------------------------------

bool LoadSceneOperation::OpenLevelFile()
{
    // Checked before anything is read or destroyed: a level that cannot be opened must not replace
    // the running one with an empty level.
    return OpenOrReport(GetPersistentManager(), m_ScenePath, Format("The level file '%s' could not be opened; the current level is kept.", m_ScenePath.c_str()));
}

void LoadSceneOperation::ReadPreloadData()
{
    if (m_AssetPath.empty())
        return;
    PersistentManager& persistentManager = GetPersistentManager();
    // Without it the level's objects lose their materials, meshes and shaders; the level still loads.
    if (!OpenOrReport(persistentManager, m_AssetPath,
            Format("The shared assets file '%s' of the level '%s' could not be opened; the level loads without its assets.", m_AssetPath.c_str(), m_ScenePath.c_str())))
        return;
    const int32_t instanceID = persistentManager.SerializedObjectIdentifierToInstanceID(m_AssetPath, 1);
    LockObjectCreation();
    Object* object = Object::IDToPointer(instanceID);
    UnlockObjectCreation();
    if (object == nullptr)
        object = persistentManager.ReadAndActivateObjectThreaded(instanceID);
    if (object == nullptr || !ClassRegistry::Get().IsDerivedFrom(object->GetClassID(), PreloadData::kClassID))
        return;
    const PreloadData& preloadData = static_cast<const PreloadData&>(*object);
    m_PreloadAssets.clear();
    for (const PPtr<Object>& asset : preloadData.m_Assets)
        m_PreloadAssets.push_back(asset.GetInstanceID());
    // A list that names dependencies (asset bundles) keeps its stored order; only one without is
    // sorted.
    if (preloadData.m_Dependencies.empty())
        SortObjectsToLoad(persistentManager, m_PreloadAssets.data(), m_PreloadAssets.size());
}

void LoadSceneOperation::Perform()
{
    FrameTraceMark("LoadSceneOperation::Perform");
    const SceneLoadingHooks& hooks = GetSceneLoadingHooks();
    if (hooks.incrementProceduralLoadCounter != nullptr)
        hooks.incrementProceduralLoadCounter();

    if (!OpenLevelFile())
    {
        m_LevelFileFailed = true;
        SetProgress(kPerformedProgress);
        return;
    }
    PersistentManager& persistentManager = GetPersistentManager();
    ReadPreloadData();

    std::vector<int64_t> selectedPathIDs;
    std::vector<size_t> sceneObjectPositions;
    {
        persistentManager.Lock();
        std::vector<int64_t> pathIDs;
        std::vector<int32_t> classIDs;
        persistentManager.GetAllFileIDsAndClassIDs(m_ScenePath, pathIDs, classIDs);
        const ClassRegistry& registry = ClassRegistry::Get();
        // The lightmap settings are whatever class their manager slot holds (the slots know it by name).
        const int32_t lightmapSettingsClassID = GetManagerContext().m_ManagerClassIDs[kLightmapSettingsSlot];
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            const int32_t classID = classIDs[i];
            // "mainData" holds the global managers too; they were loaded at start-up.
            if (registry.IsDerivedFrom(classID, kGlobalGameManagerClassID))
                continue;
            // An added level brings its lightmaps to the running level, but none of its other managers.
            if (m_LoadMode == kSceneLoadAdditive && registry.IsDerivedFrom(classID, kLevelGameManagerClassID) && !registry.IsDerivedFrom(classID, lightmapSettingsClassID))
                continue;
            if (!IsAssetClass(classID))
                sceneObjectPositions.push_back(selectedPathIDs.size());
            selectedPathIDs.push_back(pathIDs[i]);
        }
        persistentManager.Unlock();
    }

    LoadProgress progress;
    progress.progressOut = GetProgressStorage();
    progress.maxProgress = kPerformedProgress;
    progress.total = static_cast<float>(m_PreloadAssets.size() + selectedPathIDs.size());
    progress.current = 0.0f;
    progress.callbacks.push_back(std::make_pair(&LoadOperation::OnObjectLoaded, static_cast<void*>(&GetLoadedObjects())));

    persistentManager.LoadObjectsThreaded(m_PreloadAssets.data(), static_cast<int32_t>(m_PreloadAssets.size()), &progress);
    if (!m_AssetPath.empty())
    {
        std::vector<int64_t> allPathIDs;
        std::vector<int32_t> unused;
        persistentManager.LoadFileCompletelyThreaded(m_AssetPath, allPathIDs, unused, -1, false, &progress);
    }
    // Everything read so far is integrated on the main thread while the level file is read.
    persistentManager.PushActivationQueueIDs(GetLoadedObjects());

    persistentManager.Lock();
    std::vector<int32_t> instanceIDs;
    persistentManager.LoadFileCompletelyThreaded(m_ScenePath, selectedPathIDs, instanceIDs, static_cast<int32_t>(selectedPathIDs.size()), true, &progress);
    std::vector<int32_t> sceneObjects;
    sceneObjects.reserve(sceneObjectPositions.size());
    for (size_t position : sceneObjectPositions)
        if (position < instanceIDs.size() && instanceIDs[position] != 0)
            sceneObjects.push_back(instanceIDs[position]);
    persistentManager.ExtractAwakeFromLoadQueue(sceneObjects.data(), sceneObjects.size(), m_AwakeQueue);
    persistentManager.PushActivationQueueIDs(GetLoadedObjects());
    UnloadSceneStreams();
    persistentManager.Unlock();

    SetProgress(kPerformedProgress);
}

void LoadSceneOperation::UnloadSceneStreams()
{
    PersistentManager& persistentManager = GetPersistentManager();
    const std::string* paths[] = { &m_ScenePath, &m_AssetPath };
    for (const std::string* path : paths)
        if (!path->empty() && !persistentManager.IsExternalStream(*path))
            persistentManager.UnloadStream(*path, true);
}

// ---- The main thread -------------------------------------------------------------------------------

bool LoadSceneOperation::CanIntegrate(int32_t timeBudgetMs)
{
    if (!LoadOperation::CanIntegrate(timeBudgetMs))
        return false;
    if (m_ActivationDeferred || GetStatus() != kStatusPerformed)
        return true;
    // The step that drained the queue does not also activate: the level comes in the next step,
    // normally the next frame.
    m_ActivationDeferred = true;
    return false;
}

void LoadSceneOperation::IntegrateMainThread()
{
    FrameTraceMark("LoadSceneOperation::IntegrateMainThread");
    SceneManager& sceneManager = GetSceneManager();
    if (m_LevelFileFailed)
    {
        // The running level, its index and its kept objects stay as they are; only the waiters
        // learn that the operation is over.
        LoadOperation::IntegrateMainThread();
        sceneManager.RemoveScene(m_Scene);
        m_Scene = nullptr;
        Cleanup();
        SetProgress(1.0f);
        return;
    }

    sceneManager.PushLoadingScene(m_Scene);
    LoadOperation::IntegrateMainThread();
    switch (m_LoadMode)
    {
        case kSceneLoadSingle: IntegrateSingle(); break;
        case kSceneLoadAdditive: IntegrateAdditive(); break;
        case kSceneLoadFirstLevel: IntegrateFirstLevel(); break;
        default: ErrorString(Format("Unknown scene load mode %d; the loaded objects are added to the running level.", m_LoadMode)); IntegrateAdditive(); break;
    }
    sceneManager.PopLoadingScene();
    Cleanup();
    SetProgress(1.0f);
}

void LoadSceneOperation::Cleanup()
{
    InstanceIDArray().swap(m_PreloadAssets);
    m_AwakeQueue.Clear();
    GetLoadedObjects().FreeAll();
}

void LoadSceneOperation::AwakeSceneObjects()
{
    const int32_t handle = m_Scene != nullptr ? m_Scene->m_Handle : 0;
    m_AwakeQueue.AwakeAllInInstanceIDOrder();
    const SceneLoadingHooks& hooks = GetSceneLoadingHooks();
    if (hooks.afterSceneAwake != nullptr)
        hooks.afterSceneAwake(handle, m_AwakeQueue, m_LoadMode);
}

void LoadSceneOperation::RepairSceneObjects()
{
    // Data can name links the objects do not agree on (a component its game object does not list, a
    // child that names another parent); each class mends or reports its own before anything wakes.
    m_AwakeQueue.CheckConsistencyOfAll();

    // What is left without a place in the hierarchy cannot be woken: every component reaches its
    // game object's transform. It goes now, before anything has seen it; the queue skips it then.
    std::vector<int32_t> broken;
    for (int32_t bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        for (size_t i = 0; i < m_AwakeQueue.GetBucketSize(bucket); ++i)
        {
            Object* object = Object::IDToPointer(m_AwakeQueue.GetItem(bucket, i).instanceID);
            if (object == nullptr)
                continue;
            if (object->IsDerivedFromClassID(GameObject::kClassID))
            {
                if (static_cast<GameObject*>(object)->GetTransformPtr() != nullptr)
                    continue;
                ErrorString(Format("The game object '%s' in '%s' has no Transform; it is not loaded.", object->GetName(), m_ScenePath.c_str()));
                broken.push_back(object->GetInstanceID());
            }
            else if (object->IsDerivedFromClassID(Component::kClassID) && static_cast<Component*>(object)->GetGameObjectPtr() == nullptr)
            {
                ErrorString(Format("A %s in '%s' belongs to no game object; it is not loaded.", object->GetClassName(), m_ScenePath.c_str()));
                broken.push_back(object->GetInstanceID());
            }
        }
    for (int32_t instanceID : broken)
        DestroyObjectImmediately(Object::IDToPointer(instanceID), true);
}

void LoadSceneOperation::ActivateLevel()
{
    m_AwakeQueue.RegisterObjectInstanceIDs();
    RepairSceneObjects();
    // The level's managers wake first and take their context slots.
    RebuildManagerContext(&m_AwakeQueue);
    AwakeSceneObjects();
    const SceneLoadingHooks& hooks = GetSceneLoadingHooks();
    if (hooks.afterLevelLoaded != nullptr)
        hooks.afterLevelLoaded();
}

void LoadSceneOperation::IntegrateSingle()
{
    const SceneLoadingHooks& hooks = GetSceneLoadingHooks();
    SceneManager& sceneManager = GetSceneManager();
    std::set<int32_t> kept;
    sceneManager.CollectDontDestroyOnLoadObjects(kept);
    // Only the flags this load sets are taken back afterwards.
    std::vector<int32_t> flaggedHere;
    for (int32_t instanceID : kept)
    {
        Object* object = Object::IDToPointerOrLoad(instanceID);
        if (object == nullptr || IsKeptThroughLevelChange(*object))
            continue;
        object->SetHideFlags(object->GetHideFlags() | kKeepThroughLevelChangeHideFlag);
        flaggedHere.push_back(instanceID);
    }

    if (hooks.audioLevelChange != nullptr)
        hooks.audioLevelChange();
    if (hooks.destroyPreviousLevel != nullptr)
        hooks.destroyPreviousLevel();
    else
        sceneManager.RemoveLoadedScenes();

    for (int32_t instanceID : flaggedHere)
        if (Object* object = Object::IDToPointer(instanceID))
            object->SetHideFlags(object->GetHideFlags() & ~kKeepThroughLevelChangeHideFlag);

    sceneManager.SetLoadedLevelIndex(m_BuildIndex);
    ActivateLevel();

    MessageData data;
    data.SetData(m_BuildIndex, kMessageParameterInt);
    SendMessageToEveryone(kLevelWasLoaded, data);
    if (hooks.levelWasLoaded != nullptr)
        hooks.levelWasLoaded();
    if (TimeManager* timeManager = GetTimeManagerPtr())
        timeManager->DidFinishLoadingLevel();
}

void LoadSceneOperation::IntegrateAdditive()
{
    m_AwakeQueue.RegisterObjectInstanceIDs();
    RepairSceneObjects();
    AwakeSceneObjects();
}

void LoadSceneOperation::IntegrateFirstLevel()
{
    DestroyLevelManagers();
    m_AwakeQueue.RegisterObjectInstanceIDs();
    RepairSceneObjects();
    RebuildManagerContext(&m_AwakeQueue);
    AwakeSceneObjects();

    if (Object* physicsManager = GetManagerFromContext(kPhysicsManagerSlot))
        physicsManager->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
        delayedCalls->Update(kDelayedCallLevelLoaded);
    const SceneLoadingHooks& hooks = GetSceneLoadingHooks();
    if (hooks.applyQualitySettings != nullptr)
        hooks.applyQualitySettings();
    if (hooks.updateAllRenderers != nullptr)
        hooks.updateAllRenderers();
}
