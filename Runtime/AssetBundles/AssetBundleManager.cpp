// The bundle manager's tables, the load order of preload objects across dependent bundles, and the
// archive names.
#include "Runtime/AssetBundles/AssetBundleManager.h"

#include <algorithm>
#include <set>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/WWW.h"
#include "Runtime/Serialize/ObjectLoadOrder.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SceneManager.h"

namespace
{
    AssetBundleManager* s_Manager = nullptr;

    // Does nothing when a manager exists, so the static initialiser and an earlier first use share
    // one instance.
    void CreateAssetBundleManager()
    {
        if (s_Manager == nullptr)
            s_Manager = ORVIX_NEW(AssetBundleManager, kMemFile)();
    }

    void AssetBundleManagerStaticInitialize(void*)
    {
        CreateAssetBundleManager();
        InstallAssetBundleHooks();
    }

    void AssetBundleManagerStaticCleanup(void*)
    {
        // The hooks go first: the scene lookup uses GetAssetBundleManager, which would create a
        // new manager if it were called after the deletion.
        RemoveAssetBundleHooks();
        ORVIX_DELETE(s_Manager, kMemFile);
        // Bundles destroyed later see null through GetAssetBundleManagerPtr and skip leaving the
        // tables.
        s_Manager = nullptr;
    }

    InitCleanupRegistration s_AssetBundleManagerRegistration(&AssetBundleManagerStaticInitialize, &AssetBundleManagerStaticCleanup, 0, nullptr);

    // The preload IDs of every container entry of the bundle whose asset is the object.
    bool CollectEntriesOfAsset(const AssetBundle& bundle, int32_t instanceID, std::vector<int32_t>& outInstanceIDs)
    {
        bool found = false;
        for (const auto& entry : bundle.GetContainer())
        {
            if (entry.second.asset.GetInstanceID() != instanceID)
                continue;
            // Set even when the preload range is empty, so the caller can tell an asset without
            // preload objects from one the bundle does not offer.
            found = true;
            bundle.GetPreloadInstanceIDs(entry.second, outInstanceIDs);
        }
        return found;
    }
}

AssetBundleManager& GetAssetBundleManager()
{
    // Bundles may be made before the static initialisers ran (tools, tests).
    CreateAssetBundleManager();
    return *s_Manager;
}

AssetBundleManager* GetAssetBundleManagerPtr()
{
    return s_Manager;
}

void InstallAssetBundleHooks()
{
    SetWebStreamProgressHook(&UpdateAllWebStreams);
    SetAssetBundleSceneLookup(&AssetBundle::MakeArchiveName);
}

void RemoveAssetBundleHooks()
{
    SetWebStreamProgressHook(nullptr);
    SetAssetBundleSceneLookup(nullptr);
}

AssetBundle* AssetBundleManager::FindBundle(const std::string& name) const
{
    // The binary search relies on the order that AddBundle keeps. It stops at the first name not
    // less than the key, so equality still has to be checked.
    auto found = std::lower_bound(m_Bundles.begin(), m_Bundles.end(), name,
        [](const std::pair<std::string, AssetBundle*>& entry, const std::string& key) { return entry.first < key; });
    if (found == m_Bundles.end() || found->first != name)
        return nullptr;
    return found->second;
}

void AssetBundleManager::AddBundle(const std::string& name, AssetBundle* bundle)
{
    // The same position serves for replacing and inserting, which keeps names unique and the list
    // sorted. The table holds plain pointers and does not own the bundles.
    auto at = std::lower_bound(m_Bundles.begin(), m_Bundles.end(), name,
        [](const std::pair<std::string, AssetBundle*>& entry, const std::string& key) { return entry.first < key; });
    if (at != m_Bundles.end() && at->first == name)
        at->second = bundle;
    else
        m_Bundles.insert(at, std::make_pair(name, bundle));
}

void AssetBundleManager::AddScene(const std::string& sceneName, AssetBundle* bundle)
{
    m_Scenes[sceneName] = bundle;
}

void AssetBundleManager::RemoveBundle(AssetBundle* bundle)
{
    // Compares pointers rather than names, because one bundle may have been added under several
    // names; each of those entries must go before the bundle's memory does.
    m_Bundles.erase(std::remove_if(m_Bundles.begin(), m_Bundles.end(), [bundle](const auto& entry) { return entry.second == bundle; }), m_Bundles.end());
    for (auto it = m_Scenes.begin(); it != m_Scenes.end();)
        it = it->second == bundle ? m_Scenes.erase(it) : std::next(it);
}

AssetBundle* AssetBundleManager::FindSceneBundle(const std::string& sceneName) const
{
    auto found = m_Scenes.find(sceneName);
    return found != m_Scenes.end() ? found->second : nullptr;
}

void AssetBundleManager::CollectObjectsToLoad(const NameList& dependencies, std::vector<int32_t>& instanceIDs, bool scriptsOnly) const
{
    if (instanceIDs.empty())
        return;
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    // Without a persistent manager the list is left as it was, neither filtered nor sorted.
    if (persistentManager == nullptr)
        return;

    std::vector<int32_t> collected;
    if (dependencies.empty())
    {
        // This path keeps duplicates from the input, whereas the set in the other branch removes
        // them.
        for (int32_t instanceID : instanceIDs)
            if (!scriptsOnly || IsStoredScript(*persistentManager, instanceID))
                collected.push_back(instanceID);
    }
    else
    {
        // A work list in place of recursion, so that a long chain of bundles cannot exhaust the
        // stack. Children are pushed in reverse, so objects are visited in the recursive order.
        struct Work
        {
            // Each object carries the dependency list of the bundle it was found through, since
            // that list decides where its own preload objects are looked up.
            int32_t instanceID;
            const NameList* dependencies;
        };
        std::vector<Work> work;
        // The last element is taken first, so pushing in reverse visits in list order: for objects
        // 1 and 2, where 1 brings in 5 and 6, the visits are 1, 5, 6, 2.
        for (auto it = instanceIDs.rbegin(); it != instanceIDs.rend(); ++it)
            work.push_back(Work{ *it, &dependencies });
        std::set<int32_t> gathered;
        std::vector<int32_t> preload;
        while (!work.empty())
        {
            const Work next = work.back();
            work.pop_back();
            // An object is expanded once, on its first visit. This also ends the walk when bundles
            // depend on each other in a circle.
            if (!gathered.insert(next.instanceID).second)
                continue;
            for (const std::string& name : *next.dependencies)
            {
                const AssetBundle* bundle = FindBundle(name);
                preload.clear();
                if (bundle == nullptr || !CollectEntriesOfAsset(*bundle, next.instanceID, preload))
                    continue;
                for (auto it = preload.rbegin(); it != preload.rend(); ++it)
                    work.push_back(Work{ *it, &bundle->GetDependencies() });
                // Dependency order decides: later bundles that offer the same asset are not
                // consulted.
                break;
            }
        }
        // The script filter waits until the walk is complete, so scripts reached through objects
        // that are not scripts are still collected.
        for (int32_t instanceID : gathered)
            if (!scriptsOnly || IsStoredScript(*persistentManager, instanceID))
                collected.push_back(instanceID);
    }
    // The set yields objects by ID, not in load order, so the sort is needed after either branch.
    SortObjectsToLoad(*persistentManager, collected.data(), collected.size());
    instanceIDs.swap(collected);
}

