// The loaded asset bundles by name and the scenes that streamed-scene bundles provide, the order in
// which an asset's preload objects are loaded (following the bundle's dependencies into other
// bundles), and the names under which an archive's files are known ("archive:/" folders).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Network/ArchiveNames.h"

class AssetBundle;

class AssetBundleManager
{
public:
    typedef std::vector<std::string, LabelAllocator<std::string, kMemFile>> NameList;

    // Null when no bundle of exactly that name is known.
    AssetBundle* FindBundle(const std::string& name) const;
    // Replaces the list by the objects to load, in load order: scripts first, then by file and local
    // identifier. With dependency names, the preload objects of the first dependency bundle that
    // offers an object as an asset are gathered too, and theirs in turn.
    void CollectObjectsToLoad(const NameList& dependencies, std::vector<int32_t>& instanceIDs, bool scriptsOnly) const;

    // The tables are filled by whoever opens bundles; a destroyed bundle leaves them.
    void AddBundle(const std::string& name, AssetBundle* bundle);
    void AddScene(const std::string& sceneName, AssetBundle* bundle);
    void RemoveBundle(AssetBundle* bundle);
    // The bundle that provides the scene, or null.
    AssetBundle* FindSceneBundle(const std::string& sceneName) const;

private:
    // Kept sorted by the names' byte order.
    std::vector<std::pair<std::string, AssetBundle*>> m_Bundles;
    std::map<std::string, AssetBundle*> m_Scenes;
};

AssetBundleManager& GetAssetBundleManager();
// Null once the manager has been freed at shut-down (and before it was first needed).
AssetBundleManager* GetAssetBundleManagerPtr();


// Start-up: installs what the lower layers call through hooks (the per-frame stream progress and
// scene loading's bundle lookup); shut-down removes them.
void InstallAssetBundleHooks();
void RemoveAssetBundleHooks();
