// The asset bundle object: its stored form, finding assets by name and loading them with the
// objects they need, and letting go of where it came from.
#include "Runtime/AssetBundles/AssetBundle.h"

#include <string_view>

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Streams/CacheLock.h"
#include "Runtime/Streams/FileStream.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

namespace
{
    // Not shown and not saved, kept through unloads of unused assets.
    constexpr uint32_t kAssetBundleHideFlags = 61;
    // Raise this when the stored layout changes, and give Transfer a branch for the form that was
    // current until then.
    constexpr int kAssetBundleVersion = 3;

    // Folds ASCII letters and backslashes only, so "Assets\Hero.PNG" becomes "assets/hero.png";
    // bytes outside ASCII pass unchanged. Only the requested name is folded, so container keys
    // must already be stored in this form to be found.
    std::string NormalizeAssetName(const std::string& name)
    {
        std::string normalized = name;
        for (char& c : normalized)
        {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            else if (c == '\\')
                c = '/';
        }
        return normalized;
    }

    // The key's last path component, without its extension unless asked for.
    std::string_view LastComponent(const std::string& key, bool withExtension)
    {
        // The view points into the key's own characters, so the key must outlive the result.
        std::string_view component(key);
        const size_t slash = component.rfind('/');
        if (slash != std::string_view::npos)
            component.remove_prefix(slash + 1);
        if (!withExtension)
        {
            // The search runs after the folders are cut off, so a dot in a folder name is not
            // taken for an extension. Only the last dot counts: "a.b/c.tar.gz" gives "c.tar".
            const size_t dot = component.rfind('.');
            if (dot != std::string_view::npos)
                component = component.substr(0, dot);
        }
        return component;
    }

    // Here the type argument is the script class pointer itself, passed as an untyped pointer.
    // HasEngineClass instead gets the address of a class ID, so a matcher and its argument must be
    // chosen together.
    bool HasScriptClass(Object& asset, const void* type)
    {
        ScriptingObjectPtr scriptObject = GetOrCreateScriptingObject(&asset);
        return scriptObject != nullptr &&
               ScriptingClassIsSubclassOf(ScriptingObjectGetClass(scriptObject), static_cast<ScriptingClassPtr>(const_cast<void*>(type)));
    }

    bool HasEngineClass(Object& asset, const void* type)
    {
        return asset.IsDerivedFromClassID(*static_cast<const int32_t*>(type));
    }
}

AssetBundle::AssetBundle(MemLabelId label)
    : NamedObject(label)
{
    SetHideFlags(kAssetBundleHideFlags);
}

AssetBundle::~AssetBundle()
{
    Unload();
    // Bundles destroyed after the manager was freed at shut-down have no table to leave.
    if (AssetBundleManager* manager = GetAssetBundleManagerPtr())
        manager->RemoveBundle(this);
}

int32_t AssetBundle::GetClassIDVirtual() const
{
    return kClassID;
}

bool AssetBundle::IgnoresReferences() const
{
    return true;
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    // The name belongs to the base class and is reached through its accessors, so it passes
    // through a local string and is set again only when reading.
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    transfer.SetVersion(kAssetBundleVersion);

    bool storedVersion1 = false;
    bool storedVersion2 = false;
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Only a converting read can meet an older layout; in other transfers both flags stay
        // false and the current layout is used.
        storedVersion1 = transfer.IsStoredVersion(1);
        storedVersion2 = transfer.IsStoredVersion(2);
    }

    if (storedVersion1)
    {
        // The first form named bare objects: every entry loads without preload objects.
        typedef std::multimap<std::string, PPtr<Object>, std::less<std::string>, LabelAllocator<std::pair<const std::string, PPtr<Object>>, kMemFile>> PlainContainer;
        PlainContainer plain;
        PPtr<Object> mainAsset;
        transfer.Transfer(plain, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        // Emptied first, so that reading into an object that already has contents does not mix old
        // entries with new ones.
        m_PreloadTable.clear();
        m_Container.clear();
        for (const auto& [key, asset] : plain)
        {
            // The default preload index and size are both 0, an empty range that
            // GetPreloadInstanceIDs accepts without error.
            AssetBundleAssetInfo info;
            info.asset = asset;
            m_Container.insert(std::make_pair(key, info));
        }
        m_MainAsset = AssetBundleAssetInfo();
        m_MainAsset.asset = mainAsset;
    }
    else
    {
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        // Version 2 data has no such field, and neither does version 1 above; the member then
        // keeps its value, which is 1 in a new object.
        if (!storedVersion2)
            transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    }
    // These fields are common to the three versions and follow whichever container form was read.
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(AssetBundle)

AssetBundle::range AssetBundle::FindAssets(const std::string& name) const
{
    std::string key = NormalizeAssetName(name);
    if (key.find('/') == std::string::npos)
    {
        // A dot in the requested name decides how keys are compared: "hero.png" needs the full
        // file name, while "hero" also matches "assets/hero.png" and "assets/hero.prefab".
        const bool withExtension = key.find('.') != std::string::npos;
        for (const auto& entry : m_Container)
        {
            if (LastComponent(entry.first, withExtension) == key)
            {
                // The bare name is replaced by the first full key that matches, in byte order.
                // Later keys with the same file name in other folders are not part of the result;
                // entries sharing this exact key are.
                key = entry.first;
                break;
            }
        }
    }
    return m_Container.equal_range(key);
}

bool AssetBundle::GetPreloadInstanceIDs(const AssetBundleAssetInfo& info, std::vector<int32_t>& outInstanceIDs) const
{
    // The sums are made in 64 bits, so an index and size near the 32-bit limit cannot overflow.
    // With a table of 10, index 8 and size 5 give an end of 13: entries 8 and 9 are appended and
    // the result is false.
    const int64_t tableSize = static_cast<int64_t>(m_PreloadTable.size());
    const int64_t begin = info.preloadIndex;
    const int64_t end = begin + info.preloadSize;
    const int64_t clampedBegin = std::max<int64_t>(begin, 0);
    const int64_t clampedEnd = std::min<int64_t>(end, tableSize);
    for (int64_t i = clampedBegin; i < clampedEnd; ++i)
        outInstanceIDs.push_back(m_PreloadTable[static_cast<size_t>(i)].GetInstanceID());
    // A size of zero or less counts as a valid empty range, whatever the index is.
    return info.preloadSize <= 0 || (begin >= 0 && end <= tableSize);
}

void AssetBundle::LoadPreloadRange(const AssetBundleAssetInfo& info, bool scriptsOnly)
{
    std::vector<int32_t> instanceIDs;
    if (!GetPreloadInstanceIDs(info, instanceIDs))
        ErrorStringObject(Format("The asset bundle '%s' has a preload range outside its preload table; the entries outside it are skipped.", GetName()),
            GetInstanceID());
    // Replaces the list with what has to be loaded, in load order. It can grow through
    // dependencies or shrink to the scripts alone.
    GetAssetBundleManager().CollectObjectsToLoad(m_Dependencies, instanceIDs, scriptsOnly);
    // Called for its effect: the objects are brought into memory and the returned pointers are not
    // needed here.
    for (int32_t instanceID : instanceIDs)
        Object::IDToPointerOrLoad(instanceID);
}

// The common walk behind the four public load functions, which differ only in the matcher and in
// whether the first match ends it. Results are appended, so what the caller already has in the
// list stays.
void AssetBundle::LoadMatching(const std::string& name, AssetMatch match, const void* type, bool firstOnly, std::vector<Object*>& outAssets)
{
    const range found = name.empty() ? range(m_Container.begin(), m_Container.end()) : FindAssets(name);
    // Loading may run script code; the entries are copied so that the walk does not depend on it.
    std::vector<AssetBundleAssetInfo> entries;
    for (iterator it = found.first; it != found.second; ++it)
        entries.push_back(it->second);
    for (const AssetBundleAssetInfo& info : entries)
    {
        // Scripts come first, because the script matcher needs the asset's script class. The rest
        // of the range is loaded only after a match, so assets of another type do not pull in all
        // their preload objects.
        LoadPreloadRange(info, true);
        Object* asset = info.asset.Dereference();
        if (asset == nullptr || !match(*asset, type))
            continue;
        LoadPreloadRange(info, false);
        outAssets.push_back(asset);
        if (firstOnly)
            return;
    }
}

Object* AssetBundle::LoadAsset(const std::string& name, ScriptingClassPtr type)
{
    std::vector<Object*> assets;
    LoadMatching(name, &HasScriptClass, type, true, assets);
    return assets.empty() ? nullptr : assets.front();
}

void AssetBundle::LoadAssetWithSubAssets(const std::string& name, ScriptingClassPtr type, std::vector<Object*>& outAssets)
{
    LoadMatching(name, &HasScriptClass, type, false, outAssets);
}

Object* AssetBundle::LoadAssetOfClass(const std::string& name, int32_t classID)
{
    std::vector<Object*> assets;
    // The address of the parameter is enough, since the matcher is used only during this call.
    LoadMatching(name, &HasEngineClass, &classID, true, assets);
    return assets.empty() ? nullptr : assets.front();
}

void AssetBundle::LoadAssetsOfClass(const std::string& name, int32_t classID, std::vector<Object*>& outAssets)
{
    LoadMatching(name, &HasEngineClass, &classID, false, outAssets);
}

void AssetBundle::Unload()
{
    if (WebStream* stream = m_WebStream)
    {
        // The member is cleared before the release, so a repeated call, such as the one from the
        // destructor after an explicit unload, finds nothing to release.
        m_WebStream = nullptr;
        stream->Release();
    }
    if (CacheLock* lock = m_CacheLock)
    {
        // Closing the lock deletes its "__lock" file and leaves the cache's in-use set.
        m_CacheLock = nullptr;
        ORVIX_DELETE(lock, kMemFile);
    }
}

void AssetBundle::SetWebStream(WebStream* stream)
{
    // Retaining before releasing matters when the same stream is set again: the count cannot reach
    // zero in between.
    if (stream != nullptr)
        stream->Retain();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
}

void AssetBundle::SetCacheLock(CacheLock* lock)
{
    // Setting the lock already held must not delete it, hence the comparison. Passing null deletes
    // the held lock.
    if (m_CacheLock != nullptr && m_CacheLock != lock)
        ORVIX_DELETE(m_CacheLock, kMemFile);
    m_CacheLock = lock;
}

std::string AssetBundle::MakeArchiveName(const std::string& sceneName)
{
    const AssetBundle* bundle = GetAssetBundleManager().FindSceneBundle(sceneName);
    if (bundle == nullptr)
        return std::string();
    std::string fileName;
    // The archive's file name comes from the first directory entry of a web stream held in memory,
    // otherwise from the first name in the cache lock. A memory stream with an empty directory
    // does not fall back to the lock.
    const FileStream* fileStream = bundle->m_WebStream != nullptr ? bundle->m_WebStream->GetFileStream() : nullptr;
    if (fileStream != nullptr && (fileStream->GetKind() == FileStream::kCompressedMemory || fileStream->GetKind() == FileStream::kStoredMemory))
    {
        const std::vector<FileStreamEntry> directory = fileStream->GetDirectory();
        if (!directory.empty())
            fileName = directory.front().name;
    }
    else if (bundle->m_CacheLock != nullptr && !bundle->m_CacheLock->GetNames().empty())
        fileName = bundle->m_CacheLock->GetNames().front();
    if (fileName.empty())
        return std::string();
    // The scene name is appended as given: for "Level1" the path ends in "BuildPlayer-Level1". An
    // empty string is returned above when no bundle or file name is found.
    return GetArchivePath(fileName) + "BuildPlayer-" + sceneName;
}

void RegisterAssetBundleClass(ClassRegistry& registry)
{
    RegisterObjectClass<AssetBundle>(registry);
}
