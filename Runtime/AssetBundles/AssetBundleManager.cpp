// The bundle manager's tables, the load order of preload objects across dependent bundles, and the
// archive names.
#include "Runtime/AssetBundles/AssetBundleManager.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/WebStream.h"
#include "Runtime/AssetBundles/WebStreamHeader.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/WWW.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Serialize/ObjectLoadOrder.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SceneManager.h"

namespace
{
    AssetBundleManager* s_Manager = nullptr;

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
        RemoveAssetBundleHooks();
        ORVIX_DELETE(s_Manager, kMemFile);
        s_Manager = nullptr;
    }

    // What the web request calls for a download whose first bytes are an archive header.
    WebStreamFunctions::Classification ClassifyDownload(const uint8_t* begin, const uint8_t* end)
    {
        WebStreamHeader header;
        return static_cast<WebStreamFunctions::Classification>(ParseWebStreamHeader(header, begin, end));
    }

    void* CreateDownloadStream(const char* cacheName, const uint32_t hash[4], uint32_t crc, int32_t priority)
    {
        WebStream* stream = ORVIX_NEW(WebStream, kMemFile)(cacheName, hash[0], hash[1], hash[2], hash[3], crc);
        stream->SetThreadPriority(static_cast<ThreadPriority>(priority));
        stream->Retain();
        return stream;
    }

    WebStream& AsStream(void* stream)
    {
        return *static_cast<WebStream*>(stream);
    }

    const WebStreamFunctions kDownloadStreamFunctions = {
        &ClassifyDownload,
        &CreateDownloadStream,
        [](void* stream, const uint8_t* bytes, size_t count, bool final) { AsStream(stream).FeedData(bytes, count, final); },
        [](void* stream) { return AsStream(stream).IsDone(); },
        [](void* stream) { return AsStream(stream).GetErrorText(); },
        [](void* stream, int32_t priority) { AsStream(stream).SetThreadPriority(static_cast<ThreadPriority>(priority)); },
        [](void* stream) { AsStream(stream).Release(); },
        [](void* stream) { return AsStream(stream).GetCompleteSize(); },
        [](void* stream) { AsStream(stream).WaitForCompletion(); },
        [](void* stream) { return !AsStream(stream).GetCacheName().empty(); },
    };

    InitCleanupRegistration s_AssetBundleManagerRegistration(&AssetBundleManagerStaticInitialize, &AssetBundleManagerStaticCleanup, 0, nullptr);

    bool StartsWith(const std::string& text, const char* prefix)
    {
        return text.compare(0, std::strlen(prefix), prefix) == 0;
    }

    // The preload IDs of every container entry of the bundle whose asset is the object.
    bool CollectEntriesOfAsset(const AssetBundle& bundle, int32_t instanceID, std::vector<int32_t>& outInstanceIDs)
    {
        bool found = false;
        for (const auto& entry : bundle.GetContainer())
        {
            if (entry.second.asset.GetInstanceID() != instanceID)
                continue;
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
    SetWebStreamFunctions(&kDownloadStreamFunctions);
    SetWebStreamProgressHook(&UpdateAllWebStreams);
    SetAssetBundleSceneLookup(&AssetBundle::MakeArchiveName);
}

void RemoveAssetBundleHooks()
{
    SetWebStreamFunctions(nullptr);
    SetWebStreamProgressHook(nullptr);
    SetAssetBundleSceneLookup(nullptr);
}

AssetBundle* AssetBundleManager::FindBundle(const std::string& name) const
{
    auto found = std::lower_bound(m_Bundles.begin(), m_Bundles.end(), name,
        [](const std::pair<std::string, AssetBundle*>& entry, const std::string& key) { return entry.first < key; });
    if (found == m_Bundles.end() || found->first != name)
        return nullptr;
    return found->second;
}

void AssetBundleManager::AddBundle(const std::string& name, AssetBundle* bundle)
{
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
    if (persistentManager == nullptr)
        return;

    std::vector<int32_t> collected;
    if (dependencies.empty())
    {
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
            int32_t instanceID;
            const NameList* dependencies;
        };
        std::vector<Work> work;
        for (auto it = instanceIDs.rbegin(); it != instanceIDs.rend(); ++it)
            work.push_back(Work{ *it, &dependencies });
        std::set<int32_t> gathered;
        std::vector<int32_t> preload;
        while (!work.empty())
        {
            const Work next = work.back();
            work.pop_back();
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
                break;
            }
        }
        for (int32_t instanceID : gathered)
            if (!scriptsOnly || IsStoredScript(*persistentManager, instanceID))
                collected.push_back(instanceID);
    }
    SortObjectsToLoad(*persistentManager, collected.data(), collected.size());
    instanceIDs.swap(collected);
}

std::string GetArchiveFolderName(const std::string& fileName)
{
    if (StartsWith(fileName, "CustomAssetBundle") || StartsWith(fileName, "CAB"))
        return fileName + "/";
    if (StartsWith(fileName, "BuildPlayer"))
    {
        const size_t slash = fileName.find_last_of("/\\");
        std::string component = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
        const size_t dot = component.rfind('.');
        if (dot != std::string::npos)
            component.erase(dot);
        return component + "/";
    }
    return std::string();
}

std::string GetArchivePath(const std::string& fileName)
{
    return "archive:/" + GetArchiveFolderName(fileName);
}

bool IsSerializedFileName(const std::string& name)
{
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return true;
    const std::string extension = name.substr(dot + 1);
    return extension == "assets" || extension == "sharedAssets";
}
