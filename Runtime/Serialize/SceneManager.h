// The scene manager: finds a level's files by name or build index, numbers the scenes it loads,
// remembers the objects that must survive a level change, and starts level loads on the preload
// thread. Everything here runs on the main thread; the manager has no lock.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

class LoadSceneOperation;
class Object;

enum SceneLoadMode : int32_t
{
    kSceneLoadSingle = 0,
    kSceneLoadAdditive = 1,
    kSceneLoadFirstLevel = 2,
};

// One record per level load.
struct Scene
{
    int32_t m_Handle = 0;
    std::string m_Path;
    std::string m_AssetPath;
    // -1 for a scene from an asset bundle.
    int32_t m_BuildIndex = -1;
    // Set once the scene's integration has finished.
    bool m_IsLoaded = false;
};

class SceneManager
{
public:
    enum { kFirstSceneHandle = 100 };

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Creates the scene record and queues its load; the operation carries one reference for the
    // caller. A single-mode load queues an unload of unused assets behind it.
    LoadSceneOperation* LoadSceneAsync(const std::string& path, const std::string& assetPath, int32_t buildIndex, int32_t loadMode, bool mustCompleteNextFrame, Scene** outScene = nullptr);
    // The same, finished before returning.
    Scene* LoadScene(const std::string& path, const std::string& assetPath, int32_t buildIndex, int32_t loadMode);

    Scene* FindSceneByHandle(int32_t handle);
    // Fires the scene-unloaded callbacks for a loaded scene; an unloaded record fires nothing.
    void UnloadScene(Scene& scene);
    // Unloads and deletes every loaded record; records still loading stay, in their order.
    void RemoveLoadedScenes();
    // Deletes a record whose load ended without a level (its file could not be opened).
    void RemoveScene(Scene* scene);
    void PushLoadingScene(Scene* scene);
    // Marks the top of the loading stack loaded and pops it.
    void PopLoadingScene();

    void AddDontDestroyOnLoad(Object& object);
    // The kept objects and everything they reference strongly. Dead IDs leave the list (the last
    // ID takes their place).
    void CollectDontDestroyOnLoadObjects(std::set<int32_t>& outInstanceIDs);
    // Start-up: forgets the kept objects and sets the loaded level index.
    void ResetLevelState(int32_t buildIndex);

    int32_t GetLoadedLevelIndex() const { return m_LoadedLevelIndex; }
    void SetLoadedLevelIndex(int32_t buildIndex) { m_LoadedLevelIndex = buildIndex; }
    const std::vector<Scene*>& GetScenes() const { return m_Scenes; }
    const std::vector<int32_t, LabelAllocator<int32_t, kMemDynamicArray>>& GetDontDestroyOnLoadIDs() const { return m_DontDestroyOnLoad; }
    int32_t GetNextSceneHandle() const { return m_NextSceneHandle; }

private:
    std::vector<Scene*> m_Scenes;
    int32_t m_NextSceneHandle;
    std::vector<Scene*> m_LoadingScenes;
    // In registration order; an ID may appear more than once.
    std::vector<int32_t, LabelAllocator<int32_t, kMemDynamicArray>> m_DontDestroyOnLoad;
    int32_t m_LoadedLevelIndex;
};

// Created and destroyed by the static initialiser registry; the manager is also the handler of
// DontDestroyOnLoad while it exists.
void InitSceneManager();
void CleanupSceneManager();
SceneManager& GetSceneManager();
SceneManager* GetSceneManagerPtr();

// The path of a scene that a loaded asset bundle provides ("" for none). Installed by the asset
// bundles at start-up: a table entry because bundles sit above scene loading.
typedef std::string (*AssetBundleSceneLookup)(const std::string& sceneName);
void SetAssetBundleSceneLookup(AssetBundleSceneLookup lookup);
// True, with the scene's path, when a bundle provides the scene and its file is loaded.
bool IsAssetBundleSceneLoaded(const std::string& sceneName, std::string* outPath = nullptr);

// The files of a level: by name (build index -1) from the build settings' scene list, or by build
// index (empty name); a name a loaded asset bundle provides comes from the bundle (build index -1,
// its shared assets beside it). Logs the level-not-found error and answers false when neither has it.
bool ResolveLevelPath(const std::string& name, int32_t buildIndex, std::string& outPath, std::string& outAssetPath, int32_t& outBuildIndex);
