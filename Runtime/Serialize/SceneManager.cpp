// Scene records, the kept-object list, level lookup and the start of level loads.
#include "Runtime/Serialize/SceneManager.h"

#include <algorithm>

#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/DontDestroyOnLoad.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"
#include "Runtime/Core/Transfer/IDCollectorFunctor.h"

namespace
{
    SceneManager* s_SceneManager = nullptr;

    // Installed by InitSceneManager as the handler of DontDestroyOnLoad. It does nothing for a
    // null object or while no manager exists.
    void AddDontDestroyOnLoadHandler(Object* object)
    {
        if (object != nullptr && s_SceneManager != nullptr)
            s_SceneManager->AddDontDestroyOnLoad(*object);
    }

    // A level load's managers wake first, in instance-ID order, before they enter the manager
    // context; the rest of the queue wakes with the scene.
    void AwakeLevelManagersFirst(AwakeFromLoadQueue& queue)
    {
        // Bucket 0 is cleared right after its awake, so the later awake of the whole queue does
        // not wake the managers a second time.
        queue.AwakeBucketInInstanceIDOrder(0, kDidLoadFromDiskAwakeFromLoad);
        queue.ClearBucket(0);
    }

    void InitSceneManagerCallback(void*)
    {
        InitSceneManager();
    }

    void CleanupSceneManagerCallback(void*)
    {
        CleanupSceneManager();
    }

    // A static object, so that both callbacks are registered during static initialisation, before
    // either can be asked for.
    InitCleanupRegistration s_SceneManagerRegistration(InitSceneManagerCallback, CleanupSceneManagerCallback);
}

SceneManager::SceneManager()
    : m_NextSceneHandle(kFirstSceneHandle)
    , m_LoadedLevelIndex(0)
{
}

SceneManager::~SceneManager()
{
    // The manager owns its records; pointers handed out by LoadSceneAsync, LoadScene and
    // FindSceneByHandle end here at the latest.
    for (Scene* scene : m_Scenes)
        ORVIX_DELETE(scene, kMemDynamicArray);
}

LoadSceneOperation* SceneManager::LoadSceneAsync(const std::string& path, const std::string& assetPath, int32_t buildIndex, int32_t loadMode, bool mustCompleteNextFrame, Scene** outScene)
{
    FrameTraceMark("SceneManager::LoadSceneAsync");
    Scene* scene = ORVIX_NEW(Scene, kMemDynamicArray)();
    // Handles count up from kFirstSceneHandle: the first load gets 100, the next 101. The handle
    // of a removed record is not given out again.
    scene->m_Handle = m_NextSceneHandle++;
    scene->m_Path = path;
    scene->m_AssetPath = assetPath;
    scene->m_BuildIndex = buildIndex;
    scene->m_IsLoaded = false;
    // The record is listed before its operation is created, so it can already be found by handle
    // while the load runs. It stays unloaded until PopLoadingScene marks it.
    m_Scenes.push_back(scene);
    if (outScene != nullptr)
        *outScene = scene;
    return LoadSceneOperation::Create(scene, path, loadMode, mustCompleteNextFrame);
}

Scene* SceneManager::LoadScene(const std::string& path, const std::string& assetPath, int32_t buildIndex, int32_t loadMode)
{
    FrameTraceMark("SceneManager::LoadScene");
    Scene* scene = nullptr;
    LoadSceneOperation* operation = LoadSceneAsync(path, assetPath, buildIndex, loadMode, true, &scene);
    // This waits for the whole preload queue, not just this load, so operations queued earlier
    // finish here too.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // Gives back the caller's reference that came with the operation. The scene pointer may be
    // dead by now, so below it is only compared with the list and not followed.
    operation->Release();
    // A load whose level file could not be opened leaves no record behind.
    return std::find(m_Scenes.begin(), m_Scenes.end(), scene) != m_Scenes.end() ? scene : nullptr;
}

Scene* SceneManager::FindSceneByHandle(int32_t handle)
{
    for (Scene* scene : m_Scenes)
        if (scene->m_Handle == handle)
            return scene;
    return nullptr;
}

void SceneManager::UnloadScene(Scene& scene)
{
    // Only the callback is fired here. The record stays in the list, and RemoveLoadedScenes takes
    // it out and deletes it.
    const SceneLoadingHooks& hooks = GetSceneLoadingHooks();
    if (scene.m_IsLoaded && hooks.sceneUnloaded != nullptr)
        hooks.sceneUnloaded(scene.m_Handle);
}

void SceneManager::RemoveLoadedScenes()
{
    // A copy is walked: each record stays findable by handle while its callbacks run.
    const std::vector<Scene*> scenes = m_Scenes;
    for (Scene* scene : scenes)
    {
        if (!scene->m_IsLoaded)
            continue;
        UnloadScene(*scene);
        // The position is searched again for each record, because the live list shrinks while the
        // copy is walked.
        m_Scenes.erase(std::find(m_Scenes.begin(), m_Scenes.end(), scene));
        ORVIX_DELETE(scene, kMemDynamicArray);
    }
}

void SceneManager::RemoveScene(Scene* scene)
{
    // A pointer that is not in the list, null included, is ignored, so a record already removed is
    // not deleted twice.
    std::vector<Scene*>::iterator found = std::find(m_Scenes.begin(), m_Scenes.end(), scene);
    if (found == m_Scenes.end())
        return;
    m_Scenes.erase(found);
    // The loading stack holds the same pointers, so the record must leave it too, or
    // PopLoadingScene would write to freed memory.
    m_LoadingScenes.erase(std::remove(m_LoadingScenes.begin(), m_LoadingScenes.end(), scene), m_LoadingScenes.end());
    ORVIX_DELETE(scene, kMemDynamicArray);
}

void SceneManager::PushLoadingScene(Scene* scene)
{
    m_LoadingScenes.push_back(scene);
}

void SceneManager::PopLoadingScene()
{
    if (m_LoadingScenes.empty())
        return;
    // Last in, first out: with scenes 100 and 101 pushed in that order, the first pop marks 101
    // loaded and the second marks 100. An empty stack is left alone.
    Scene* scene = m_LoadingScenes.back();
    m_LoadingScenes.pop_back();
    scene->m_IsLoaded = true;
}

void SceneManager::AddDontDestroyOnLoad(Object& object)
{
    // The instance ID is stored, not the pointer, so an object destroyed later leaves a dead ID
    // that the collection below can detect.
    m_DontDestroyOnLoad.push_back(object.GetInstanceID());
}

void SceneManager::CollectDontDestroyOnLoadObjects(std::set<int32_t>& outInstanceIDs)
{
    outInstanceIDs.clear();
    size_t position = 0;
    while (position < m_DontDestroyOnLoad.size())
    {
        // An ID whose object is not in memory may be loaded here, so the collection can cost a
        // file read.
        Object* object = Object::IDToPointerOrLoad(m_DontDestroyOnLoad[position]);
        if (object != nullptr)
        {
            CollectPPtrs(*object, outInstanceIDs);
            ++position;
            continue;
        }
        // The position is not advanced, as the moved ID still has to be looked at. With 5, 6, 7
        // and a dead 5, the list becomes 7, 6 and 7 is tested next.
        m_DontDestroyOnLoad[position] = m_DontDestroyOnLoad.back();
        m_DontDestroyOnLoad.pop_back();
    }
}

void SceneManager::ResetLevelState(int32_t buildIndex)
{
    // Swapping with an empty vector also gives the storage back, which clear() would not.
    std::vector<int32_t, LabelAllocator<int32_t, kMemDynamicArray>>().swap(m_DontDestroyOnLoad);
    m_LoadedLevelIndex = buildIndex;
}

void InitSceneManager()
{
    if (s_SceneManager != nullptr)
        return;
    s_SceneManager = ORVIX_NEW(SceneManager, kMemManager)();
    // The handler and the hook go in once the manager exists; a second call returns above and
    // changes nothing.
    SetDontDestroyOnLoadHandler(&AddDontDestroyOnLoadHandler);
    SetAwakeQueueFirstBucketHook(&AwakeLevelManagersFirst);
}

void CleanupSceneManager()
{
    if (s_SceneManager == nullptr)
        return;
    // The hook and the handler are taken out before the manager is deleted, so neither can reach
    // it half destroyed.
    SetAwakeQueueFirstBucketHook(nullptr);
    SetDontDestroyOnLoadHandler(nullptr);
    ORVIX_DELETE(s_SceneManager, kMemManager);
    s_SceneManager = nullptr;
}

SceneManager& GetSceneManager()
{
    // Creates the manager on first use, so a caller does not depend on the registry having run.
    // GetSceneManagerPtr creates nothing and may return null.
    if (s_SceneManager == nullptr)
        InitSceneManager();
    return *s_SceneManager;
}

SceneManager* GetSceneManagerPtr()
{
    return s_SceneManager;
}

namespace
{
    AssetBundleSceneLookup s_AssetBundleSceneLookup = nullptr;
}

void SetAssetBundleSceneLookup(AssetBundleSceneLookup lookup)
{
    s_AssetBundleSceneLookup = lookup;
}

bool IsAssetBundleSceneLoaded(const std::string& sceneName, std::string* outPath)
{
    if (s_AssetBundleSceneLookup == nullptr || sceneName.empty())
        return false;
    const std::string path = s_AssetBundleSceneLookup(sceneName);
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    // Knowing the path is not enough: the scene's file must also be loaded as a stream in the
    // persistent manager. outPath is left untouched on a false answer.
    if (path.empty() || persistentManager == nullptr || !persistentManager->IsStreamLoaded(path))
        return false;
    if (outPath != nullptr)
        *outPath = path;
    return true;
}

bool ResolveLevelPath(const std::string& name, int32_t buildIndex, std::string& outPath, std::string& outAssetPath, int32_t& outBuildIndex)
{
    std::string path;
    // Bundles are asked before the build settings, so a bundle's scene wins over a listed one of
    // the same name. An explicit build index skips the bundles.
    if (buildIndex == -1 && IsAssetBundleSceneLoaded(name, &path))
    {
        outPath = path;
        outAssetPath = path + ".sharedAssets";
        outBuildIndex = -1;
        return true;
    }
    int32_t index = buildIndex;
    // A name is looked up in the build settings' scene list.
    if (index == -1)
        index = GetBuildIndexForSceneName(name.c_str());
    // A name that was not found arrives here as -1, for which the level list answers an empty
    // path, and that leads to the error below.
    path = GetLevelFileNameForBuildIndex(index);

    if (!path.empty())
    {
        outPath = path;
        outBuildIndex = index;
        // Build index 3 gives "sharedassets3.assets". The three outputs are written only on
        // success.
        outAssetPath = Format("sharedassets%d.assets", index);
        return true;
    }
    ErrorString(Format("Scene '%s' (%d) couldn't be loaded because it has not been added to the build settings or the asset bundle has not been loaded.\nAdd the scene to the build settings when the data is built.", name.c_str(), index));
    return false;
}
