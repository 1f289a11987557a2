// Fuzz target: arbitrary bytes read as an asset bundle (preload table, container, main asset,
// dependencies) by the native, byte-swapped and converting reads, then the lookups and both loads a
// script would run on what was read. Input layout as ObjectReadFuzzing.h says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    // Set once at start-up, before any input runs, and used by LLVMFuzzerTestOneInput without a
    // null check.
    ObjectReadFuzzing<AssetBundle>* s_Bundles = nullptr;

    void WriteAssetBundleSeeds(FuzzSeedWriter& writer)
    {
        AssetBundle bundle(kMemBaseObject);
        bundle.SetName("players");
        bundle.AddPreloadObject(PPtr<Object>());
        bundle.AddPreloadObject(PPtr<Object>());
        AssetBundleAssetInfo info;
        info.preloadIndex = 0;
        info.preloadSize = 2;
        bundle.AddAsset("assets/prefabs/player.prefab", info);
        // Reuses the path just added, with a range of 7 entries from index 1 while the preload
        // table holds 2. The seed thus carries a duplicate name and a range that runs past the
        // table.
        info.preloadIndex = 1;
        info.preloadSize = 7;
        bundle.AddAsset("assets/prefabs/player.prefab", info);
        bundle.AddAsset("assets/textures/ice.png", AssetBundleAssetInfo());
        bundle.SetAssetBundleName("players");
        bundle.AddDependency("shared");
        bundle.SetIsStreamedSceneAssetBundle(true);
        ObjectReadFuzzing<AssetBundle>::AddSeeds(writer, bundle);
    }

    void LookUp(AssetBundle& bundle, uint32_t)
    {
        // Covers the empty name, a bare name, a different case and backslashes as separators.
        std::vector<std::string> names = { "", "player", "PLAYER.prefab", "Assets\\Prefabs\\Player.prefab" };
        if (!bundle.GetContainer().empty())
        {
            // The reference points into the container, not into names, so it survives the vector
            // growing below.
            const std::string& key = bundle.GetContainer().begin()->first;
            names.push_back(key);
            // Adds the part after the last slash: "assets/textures/ice.png" gives "ice.png". A key
            // without a slash is added whole a second time.
            names.push_back(key.substr(key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1));
        }
        for (const std::string& name : names)
        {
            const AssetBundle::range found = bundle.FindAssets(name);
            for (AssetBundle::iterator it = found.first; it != found.second; ++it)
            {
                std::vector<int32_t> ids;
                bundle.GetPreloadInstanceIDs(it->second, ids);
            }
            (void)bundle.LoadAssetOfClass(name, Object::kClassID);
            std::vector<Object*> assets;
            bundle.LoadAssetsOfClass(name, Object::kClassID, assets);
        }
        // Runs even when the container is empty, as the main asset's range is read separately from
        // it.
        bundle.LoadPreloadRange(bundle.GetMainAsset(), false);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    // A function-local static is constructed when this line is first reached, so after
    // InitializeSerializeFuzzing, and it lives on for every later input.
    static ObjectReadFuzzing<AssetBundle> bundles;
    s_Bundles = &bundles;
    WriteFuzzSeedsIfAsked(argc, argv, WriteAssetBundleSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Bundles->Read(data, size, &LookUp);
    return 0;
}
