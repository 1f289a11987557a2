// The engine object that describes a loaded asset bundle: the assets it offers by name, the objects
// each asset needs loaded with it (a range of the preload table), the bundles it depends on and
// whether it carries streamed scenes. It keeps the web stream it came from alive, or holds its
// download-cache entry locked, until it is unloaded.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class CacheLock;
class ClassRegistry;
class WebStream;

struct AssetBundleAssetInfo
{
    // First index into the preload table and the number of entries from there.
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
    static const char* GetTypeString() { return "AssetInfo"; }
};

class AssetBundle : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 142;
    static constexpr const char* kClassName = "AssetBundle";
    static constexpr bool kIsAbstract = false;

    // Names are lower-case paths; several entries may share one. Ordered bytewise.
    typedef std::multimap<std::string, AssetBundleAssetInfo, std::less<std::string>,
        LabelAllocator<std::pair<const std::string, AssetBundleAssetInfo>, kMemFile>> Container;
    typedef Container::const_iterator iterator;
    typedef std::pair<iterator, iterator> range;
    typedef std::vector<PPtr<Object>, LabelAllocator<PPtr<Object>, kMemFile>> PreloadTable;
    typedef std::vector<std::string, LabelAllocator<std::string, kMemFile>> Dependencies;

    explicit AssetBundle(MemLabelId label);
    // Unloads first.
    ~AssetBundle() override;

    int32_t GetClassIDVirtual() const override;
    // The collector of unused assets does not keep every asset of a bundle alive through it.
    bool IgnoresReferences() const override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // Version 3; the converting read also takes versions 1 and 2.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The entries of a name: written in any case and with "\" or "/"; a bare file name (no "/")
    // stands for the first key whose last component matches it (without its extension when the
    // name has none). Empty when nothing matches.
    range FindAssets(const std::string& name) const;

    // The first asset of the name whose script class is the type or derives from it, loaded with
    // its preload objects; null when there is none.
    Object* LoadAsset(const std::string& name, ScriptingClassPtr type);
    // Every such asset, appended in key order; an empty name stands for the whole container.
    void LoadAssetWithSubAssets(const std::string& name, ScriptingClassPtr type, std::vector<Object*>& outAssets);
    // The same by engine class, for callers without a script type.
    Object* LoadAssetOfClass(const std::string& name, int32_t classID);
    void LoadAssetsOfClass(const std::string& name, int32_t classID, std::vector<Object*>& outAssets);

    // Loads the objects of the entry's preload range (only its scripts when asked) in the order the
    // bundle manager gives them. A range reaching outside the table is cut to it, with one error.
    void LoadPreloadRange(const AssetBundleAssetInfo& info, bool scriptsOnly);
    // The instance IDs of the entry's preload range, cut to the table; false when it had to be cut.
    bool GetPreloadInstanceIDs(const AssetBundleAssetInfo& info, std::vector<int32_t>& outInstanceIDs) const;

    // Lets go of the web stream and the cache lock, once.
    void Unload();
    // Whoever opened the bundle's archive attaches its origin: a web stream (retained here) or the
    // lock of its cache entry (owned here from now on).
    void SetWebStream(WebStream* stream);
    void SetCacheLock(CacheLock* lock);
    WebStream* GetWebStream() const { return m_WebStream; }
    CacheLock* GetCacheLock() const { return m_CacheLock; }

    // Scene loading asks for a scene's path inside the bundle that provides it.
    static std::string MakeArchiveName(const std::string& sceneName);

    // Building a bundle (the data writer and tests); reads replace these.
    void AddAsset(const std::string& name, const AssetBundleAssetInfo& info) { m_Container.insert(std::make_pair(name, info)); }
    void AddPreloadObject(PPtr<Object> object) { m_PreloadTable.push_back(object); }
    void SetMainAsset(const AssetBundleAssetInfo& info) { m_MainAsset = info; }
    void SetAssetBundleName(const std::string& name) { m_AssetBundleName = name; }
    void AddDependency(const std::string& name) { m_Dependencies.push_back(name); }
    void SetIsStreamedSceneAssetBundle(bool streamed) { m_IsStreamedSceneAssetBundle = streamed; }

    const Container& GetContainer() const { return m_Container; }
    const PreloadTable& GetPreloadTable() const { return m_PreloadTable; }
    const AssetBundleAssetInfo& GetMainAsset() const { return m_MainAsset; }
    uint32_t GetRuntimeCompatibility() const { return m_RuntimeCompatibility; }
    const std::string& GetAssetBundleName() const { return m_AssetBundleName; }
    const Dependencies& GetDependencies() const { return m_Dependencies; }
    bool IsStreamedSceneAssetBundle() const { return m_IsStreamedSceneAssetBundle; }

private:
    typedef bool (*AssetMatch)(Object& asset, const void* type);
    void LoadMatching(const std::string& name, AssetMatch match, const void* type, bool firstOnly, std::vector<Object*>& outAssets);

    PreloadTable m_PreloadTable;
    Container m_Container;
    AssetBundleAssetInfo m_MainAsset;
    uint32_t m_RuntimeCompatibility = 1;
    std::string m_AssetBundleName;
    Dependencies m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;

    WebStream* m_WebStream = nullptr;
    CacheLock* m_CacheLock = nullptr;
};

void RegisterAssetBundleClass(ClassRegistry& registry);
