// Asset bundles: finding assets by name, loading them with their preload objects, the stored forms
// of every version, letting go of the origin, the bundle manager's load order and the archive
// names, and a bundle published from a web stream as it arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/SceneManager.h"
#include "Runtime/Streams/CacheLock.h"
#include "Runtime/Streams/DownloadCache.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    // The stored forms of earlier versions, as their writers laid them out.
    class AssetBundleVersion1 : public NamedObject
    {
    public:
        // Both stored forms pass the same class number, 142, and the type name "AssetBundle" to
        // this macro, although the C++ types differ. EveryStoredVersionReads writes them and reads
        // the bytes back into a real AssetBundle.
        ORVIX_TEST_SERIALIZED_CLASS(AssetBundleVersion1, NamedObject, 142, "AssetBundle")
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The name is a local with a fixed value, so it is recognisable after reading:
            // EveryStoredVersionReads expects "old" from this form and "middle" from the next one.
            std::string name = "old";
            transfer.Transfer(name, "m_Name");
            transfer.SetVersion(1);
            // In this form the container maps a name straight to an object, with no preload range
            // beside it. The reader has to supply the range itself, and the test expects index 0
            // and size 0 for each entry.
            transfer.Transfer(m_Container, "m_Container");
            transfer.Transfer(m_MainAsset, "m_MainAsset");
            transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
        }
        std::multimap<std::string, PPtr<Object>> m_Container;
        PPtr<Object> m_MainAsset;
        std::string m_AssetBundleName = "first";
    };

    class AssetBundleVersion2 : public NamedObject
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(AssetBundleVersion2, NamedObject, 142, "AssetBundle")
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            std::string name = "middle";
            transfer.Transfer(name, "m_Name");
            transfer.SetVersion(2);
            // This form adds the preload table, and the container values carry an index and a size
            // into it. Dependencies, the streamed scene flag and the runtime compatibility are not
            // written here, so a reader must fill those in on its own.
            transfer.Transfer(m_PreloadTable, "m_PreloadTable");
            transfer.Transfer(m_Container, "m_Container");
            transfer.Transfer(m_MainAsset, "m_MainAsset");
            transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
        }
        std::vector<PPtr<Object>> m_PreloadTable;
        std::multimap<std::string, AssetBundleAssetInfo> m_Container;
        AssetBundleAssetInfo m_MainAsset;
        std::string m_AssetBundleName = "second";
    };
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(AssetBundleVersion1)
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(AssetBundleVersion2)

namespace
{
    // Registers the class callback once for the whole test process. The static flag makes later
    // calls return at once, so the fixture can call this before every test.
    void EnsureAssetBundleClass()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry::Get().RegisterClassCallback(AssetBundle::kClassID, &RegisterAssetBundleClass, nullptr, nullptr, nullptr);
    }

    // Builds a container entry whose preload range is the half-open span from preloadIndex to
    // preloadIndex + preloadSize in the bundle's preload table. Info(1, 2, x) therefore means
    // slots 1 and 2. The values are not checked here, which lets tests build ranges outside the
    // table, and the asset may be null.
    AssetBundleAssetInfo Info(int32_t preloadIndex, int32_t preloadSize, Object* asset)
    {
        AssetBundleAssetInfo info;
        info.preloadIndex = preloadIndex;
        info.preloadSize = preloadSize;
        info.asset = PPtr<Object>(asset);
        return info;
    }

    class AssetBundleTest : public PersistentManagerTest
    {
    protected:
        // The bundle class is registered before the base fixture is set up, and the hooks are
        // installed after it. TearDown removes the hooks before the base fixture goes away, so
        // keep that nesting when adding steps.
        void SetUp() override
        {
            EnsureAssetBundleClass();
            PersistentManagerTest::SetUp();
            InstallAssetBundleHooks();
        }

        // Bundles go first, while the web streams, the hooks and the persistent manager are still
        // in place, because a bundle can hold a reference to a stream. The pointers are collected
        // into a vector before anything is destroyed, so destroying one bundle does not disturb
        // the walk over the others.
        void TearDown() override
        {
            std::vector<Object*> bundles;
            Object::FindObjectsOfType(AssetBundle::kClassID, bundles, false);
            for (Object* bundle : bundles)
                DestroySingleObject(bundle);
            CleanupWebStreams();
            RemoveAssetBundleHooks();
            PersistentManagerTest::TearDown();
        }

        // The caller gets a reference but has nothing to free: TearDown finds bundles by class,
        // not through a list kept here. A test may also destroy its bundle early, since TearDown
        // looks up only what still exists.
        AssetBundle& MakeBundle()
        {
            return *static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateNormal));
        }

        // The value is a marker that lets a test tell assets of the same type apart, including
        // after they were written to a file and read back.
        LoadTestAsset& MakeAsset(int32_t value)
        {
            LoadTestAsset& asset = MakeSource<LoadTestAsset>();
            asset.m_Value = value;
            return asset;
        }
    };

    TEST_F(AssetBundleTest, NamesFindTheirEntriesInAnyCaseWithEitherSeparatorAndAsBareFileNames)
    {
        AssetBundle& bundle = MakeBundle();
        bundle.AddAsset("assets/prefabs/player.prefab", AssetBundleAssetInfo());
        bundle.AddAsset("assets/textures/player.png", AssetBundleAssetInfo());
        bundle.AddAsset("assets/textures/ice.png", AssetBundleAssetInfo());
        struct Case
        {
            const char* name;
            const char* key;
        };
        // A null key means that no entry may match. "player" fits two files by bare name and must
        // give the prefab, the lower of the two keys, while "player.png" reaches the other because
        // the extension decides. "player.mat" shows that a wrong extension does not fall back to
        // the bare name, and "prefabs/player" that a partial path matches nothing.
        const Case cases[] = {
            { "assets/prefabs/player.prefab", "assets/prefabs/player.prefab" },
            { "Assets\\Prefabs\\Player.prefab", "assets/prefabs/player.prefab" },
            { "player", "assets/prefabs/player.prefab" },
            { "PLAYER", "assets/prefabs/player.prefab" },
            { "player.prefab", "assets/prefabs/player.prefab" },
            { "player.png", "assets/textures/player.png" },
            { "Ice", "assets/textures/ice.png" },
            { "player.mat", nullptr },
            { "prefabs/player", nullptr },
            { "", nullptr },
        };
        for (const Case& c : cases)
        {
            // The result is a pair of iterators into the container, and two equal iterators mean
            // that nothing was found. The first one must not be dereferenced before that is
            // checked, hence the ASSERT below.
            const AssetBundle::range found = bundle.FindAssets(c.name);
            if (c.key == nullptr)
            {
                EXPECT_TRUE(found.first == found.second) << c.name;
                continue;
            }
            ASSERT_TRUE(found.first != found.second) << c.name;
            EXPECT_EQ(found.first->first, c.key) << c.name;
            // The length matters for "player": two keys share that bare name, and the range must
            // hold just one of them, not run on into the second.
            EXPECT_EQ(std::distance(found.first, found.second), 1) << c.name;
        }
    }

    TEST_F(AssetBundleTest, LoadsPickAssetsByTypeAndAnEmptyNameTakesTheWholeContainerInKeyOrder)
    {
        AssetBundle& bundle = MakeBundle();
        LoadTestAsset& first = MakeAsset(1);
        TarmicScriptStandIn& script = MakeSource<TarmicScriptStandIn>();
        LoadTestAsset& other = MakeAsset(2);
        LoadTestAsset& last = MakeAsset(3);
        // One key, two types: each type finds its own asset.
        bundle.AddAsset("shared", Info(0, 0, &first));
        bundle.AddAsset("shared", Info(0, 0, &script));
        bundle.AddAsset("c", Info(0, 0, &last));
        bundle.AddAsset("b", Info(0, 0, &other));

        // Asking for the script type must skip the first entry under "shared" and go on to the
        // second. A lookup that stopped at the first entry for the key would return null here.
        EXPECT_EQ(bundle.LoadAssetOfClass("shared", TarmicScriptStandIn::kClassID), &script);
        EXPECT_EQ(bundle.LoadAssetOfClass("shared", LoadTestAsset::kClassID), &first);
        EXPECT_EQ(bundle.LoadAssetOfClass("missing", LoadTestAsset::kClassID), nullptr);

        std::vector<Object*> all;
        bundle.LoadAssetsOfClass("", LoadTestAsset::kClassID, all);
        // The keys sort as "b", "c", "shared", so the order is other, last, first, whatever the
        // order of the AddAsset calls. The script also sits under "shared" but is left out because
        // of its type.
        EXPECT_EQ(all, (std::vector<Object*>{ &other, &last, &first }));
        std::vector<Object*> shared;
        bundle.LoadAssetsOfClass("shared", Object::kClassID, shared);
        // Object is the base of both types, so the type filter lets both entries through. Entries
        // with an equal key keep the order in which they were added.
        EXPECT_EQ(shared, (std::vector<Object*>{ &first, &script }));

        // An asset that no longer exists is skipped.
        bundle.AddAsset("gone", Info(0, 0, nullptr));
        EXPECT_EQ(bundle.LoadAssetOfClass("gone", Object::kClassID), nullptr);
    }

    TEST_F(AssetBundleTest, PreloadRangesAreCutToTheTableWithOneErrorNamingTheBundle)
    {
        AssetBundle& bundle = MakeBundle();
        bundle.SetName("broken");
        LoadTestAsset& a = MakeAsset(1);
        LoadTestAsset& b = MakeAsset(2);
        bundle.AddPreloadObject(PPtr<Object>(&a));
        bundle.AddPreloadObject(PPtr<Object>(&b));
        struct Case
        {
            int32_t index;
            int32_t size;
            std::vector<int32_t> ids;
            bool cut;
        };
        // The table has two slots, a at 0 and b at 1. Range 1+5 would end at 6 and is cut to slot
        // 1, leaving b. Range -1+2 covers slots -1 and 0, leaving a. Range 7+1 starts past the end
        // and leaves nothing. In the last case the sum, 4294967200, does not fit in 32 signed
        // bits: a wrapped end would be -96, so the bounds must be worked out without that
        // overflow.
        const Case cases[] = {
            { 0, 2, { a.GetInstanceID(), b.GetInstanceID() }, false },
            { 1, 1, { b.GetInstanceID() }, false },
            { 0, 0, {}, false },
            { 1, 5, { b.GetInstanceID() }, true },
            { -1, 2, { a.GetInstanceID() }, true },
            { 7, 1, {}, true },
            { 2147483600, 2147483600, {}, true },
        };
        for (const Case& c : cases)
        {
            std::vector<int32_t> ids;
            // The return value only tells whether the range lay inside the table. After a false
            // the list still holds the ids that survived the cut, and callers can go on with
            // those.
            EXPECT_EQ(bundle.GetPreloadInstanceIDs(Info(c.index, c.size, nullptr), ids), !c.cut) << c.index << "+" << c.size;
            EXPECT_EQ(ids, c.ids) << c.index << "+" << c.size;
        }
        // The range 1+9 ends at 10 in a table of two. The load must still return the asset: a bad
        // range costs some preloading, not the asset itself.
        bundle.AddAsset("asset", Info(1, 9, &a));
        // The capture starts after the loop above, so the count covers this one load and not the
        // cut ranges tried before it.
        LogCapture log;
        EXPECT_EQ(bundle.LoadAssetOfClass("asset", LoadTestAsset::kClassID), &a);
        // Once for the scripts, once for everything: one error per range that is loaded.
        EXPECT_EQ(log.Count("The asset bundle 'broken' has a preload range outside its preload table"), 2);
    }

    TEST_F(AssetBundleTest, EveryStoredVersionReads)
    {
        AssetBundle& current = MakeBundle();
        current.SetName("now");
        current.AddAsset("assets/one.prefab", Info(0, 1, nullptr));
        // The same key is added twice with different sizes, 1 and then 2. Reading size 2 from the
        // second entry shows that duplicates survive storage and keep their order.
        current.AddAsset("assets/one.prefab", Info(1, 2, nullptr));
        current.SetMainAsset(Info(3, 4, nullptr));
        current.SetAssetBundleName("third");
        current.AddDependency("base");
        current.SetIsStreamedSceneAssetBundle(true);
        current.AddPreloadObject(PPtr<Object>());

        TypeTree currentTree;
        // The type tree describes the layout of the bytes written next. The loop reads the same
        // bytes through both stream kinds and expects the same result from each.
        GenerateTypeTree(current, currentTree, 0);
        const std::vector<uint8_t> currentBytes = WriteObjectStream(current, false);
        const StreamKind kinds[] = { kStreamNative, kStreamConverting };
        for (StreamKind kind : kinds)
        {
            AssetBundle& read = MakeBundle();
            ReadObjectStream(read, currentBytes, kind, &currentTree);
            EXPECT_STREQ(read.GetName(), "now");
            ASSERT_EQ(read.GetContainer().size(), 2u);
            EXPECT_EQ(std::next(read.GetContainer().begin())->second.preloadSize, 2);
            EXPECT_EQ(read.GetMainAsset().preloadIndex, 3);
            EXPECT_EQ(read.GetPreloadTable().size(), 1u);
            EXPECT_EQ(read.GetAssetBundleName(), "third");
            EXPECT_EQ(read.GetDependencies(), AssetBundle::Dependencies{ "base" });
            EXPECT_TRUE(read.IsStreamedSceneAssetBundle());
            // The test never sets this value, yet it must be 1 after reading. The version 2 stream
            // below has no such field and must give 1 as well.
            EXPECT_EQ(read.GetRuntimeCompatibility(), 1u);
        }

        AssetBundleVersion2 second(kMemBaseObject);
        // Three null pointers are enough, as only the table's size is checked. The range 1+2 set
        // below ends at 3, so it fits this table exactly.
        second.m_PreloadTable.resize(3);
        AssetBundleAssetInfo info;
        info.preloadIndex = 1;
        info.preloadSize = 2;
        second.m_Container.insert(std::make_pair("assets/two.prefab", info));
        TypeTree secondTree;
        GenerateTypeTree(second, secondTree, 0);
        AssetBundle& fromSecond = MakeBundle();
        ReadObjectStream(fromSecond, WriteObjectStream(second, false), kStreamConverting, &secondTree);
        EXPECT_STREQ(fromSecond.GetName(), "middle");
        EXPECT_EQ(fromSecond.GetPreloadTable().size(), 3u);
        ASSERT_EQ(fromSecond.GetContainer().size(), 1u);
        EXPECT_EQ(fromSecond.GetContainer().begin()->second.preloadIndex, 1);
        EXPECT_EQ(fromSecond.GetRuntimeCompatibility(), 1u);
        EXPECT_EQ(fromSecond.GetAssetBundleName(), "second");

        AssetBundleVersion1 first(kMemBaseObject);
        first.m_Container.insert(std::make_pair("assets/a.prefab", PPtr<Object>()));
        first.m_Container.insert(std::make_pair("assets/b.prefab", PPtr<Object>()));
        TypeTree firstTree;
        GenerateTypeTree(first, firstTree, 0);
        AssetBundle& fromFirst = MakeBundle();
        ReadObjectStream(fromFirst, WriteObjectStream(first, false), kStreamConverting, &firstTree);
        EXPECT_STREQ(fromFirst.GetName(), "old");
        EXPECT_TRUE(fromFirst.GetPreloadTable().empty());
        ASSERT_EQ(fromFirst.GetContainer().size(), 2u);
        // With size 0, loading an entry from this oldest form asks for no preload objects, which
        // agrees with the empty preload table checked above.
        for (const auto& entry : fromFirst.GetContainer())
        {
            EXPECT_EQ(entry.second.preloadIndex, 0) << entry.first;
            EXPECT_EQ(entry.second.preloadSize, 0) << entry.first;
        }
        EXPECT_EQ(fromFirst.GetMainAsset().preloadSize, 0);
        EXPECT_EQ(fromFirst.GetAssetBundleName(), "first");
    }

    TEST_F(AssetBundleTest, UnloadingReleasesTheStreamAndTheCacheEntryLock)
    {
        // The lock reaches the download cache, which must live in the test's folder.
        ScopedEnvironment home("HOME", m_Folder.Child("home").c_str());
        ScopedEnvironment cacheHome("XDG_CACHE_HOME", m_Folder.Child("cache").c_str());
        ASSERT_TRUE(GetFileSystem()->CreateDirectory(m_Folder.Child("home").c_str()));
        // The cache is reset after both environment variables are set and before the first lock is
        // made, so nothing from an earlier test carries over. The call at the end of the test runs
        // while the variables still point into the test's folder.
        CleanupDownloadCache();
        const std::string entry = m_Folder.Child("entry");
        ASSERT_TRUE(GetFileSystem()->CreateDirectory(entry.c_str()));
        AssetBundle& bundle = MakeBundle();
        WebStream* stream = ORVIX_NEW(WebStream, kMemFile)(nullptr, 0, 0, 0, 0, 0);
        stream->Retain();
        // The count is taken while this stream is already linked, so it includes it. That is why
        // the expected value after unloading is linked - 1, and why the test does not depend on
        // how many other streams exist.
        const size_t linked = GetLinkedWebStreamCount();
        bundle.SetWebStream(stream);
        // The bundle's reference keeps the stream alive after its creator let go.
        stream->Release();
        EXPECT_EQ(GetLinkedWebStreamCount(), linked);
        // The bundle takes over the lock: the test does not delete it, and Unload must both clear
        // the pointer and remove the "__lock" file from the entry's folder.
        bundle.SetCacheLock(ORVIX_NEW(CacheLock, kMemFile)(entry, std::vector<std::string>{ "CAB-1" }));
        EXPECT_TRUE(GetFileSystem()->Exists((entry + "/__lock").c_str()));

        bundle.Unload();
        EXPECT_EQ(GetLinkedWebStreamCount(), linked - 1);
        EXPECT_EQ(bundle.GetWebStream(), nullptr);
        EXPECT_EQ(bundle.GetCacheLock(), nullptr);
        EXPECT_FALSE(GetFileSystem()->Exists((entry + "/__lock").c_str()));
        // A second unload has nothing left to release.
        bundle.Unload();
        EXPECT_EQ(GetLinkedWebStreamCount(), linked - 1);
        CleanupDownloadCache();
    }

    TEST_F(AssetBundleTest, PreloadListsLoadScriptsFirstThenFileByFileInLocalIdentifierOrder)
    {
        // Each object is paired with its local identifier in the file. The identifiers are given
        // out of order, 7 before 3, so sorted output cannot come from the order of writing.
        const std::string lower = WriteFile("lower.assets", { { &MakeAsset(1), 7 }, { &MakeAsset(2), 3 } });
        const std::string higher = WriteFile("higher.assets", { { &MakeSource<TarmicScriptStandIn>(), 9 }, { &MakeAsset(3), 1 } });
        // The source objects are gone from here on. The four ids below come from a file path and a
        // local identifier, so the ordering has to work from where an object is stored, not from a
        // live object.
        DestroySources();
        const int32_t lower7 = Manager().SerializedObjectIdentifierToInstanceID(lower, 7);
        const int32_t lower3 = Manager().SerializedObjectIdentifierToInstanceID(lower, 3);
        const int32_t script = Manager().SerializedObjectIdentifierToInstanceID(higher, 9);
        const int32_t higher1 = Manager().SerializedObjectIdentifierToInstanceID(higher, 1);

        const AssetBundleManager::NameList none;
        std::vector<int32_t> ids = { higher1, lower7, script, lower3 };
        GetAssetBundleManager().CollectObjectsToLoad(none, ids, false);
        // The script comes first although it lies in the second file and has the highest
        // identifier, 9. The rest follows file by file: 3 and 7 from the lower file, then 1 from
        // the higher one. Sorting by identifier alone would wrongly put higher1 ahead of lower3.
        EXPECT_EQ(ids, (std::vector<int32_t>{ script, lower3, lower7, higher1 }));
        ids = { higher1, lower7, script, lower3 };
        // With true as the last argument the list is reduced to the scripts, and the other ids are
        // dropped instead of being moved behind them. The vector is both input and output, so it
        // is refilled before the call.
        GetAssetBundleManager().CollectObjectsToLoad(none, ids, true);
        EXPECT_EQ(ids, std::vector<int32_t>{ script });
        ids.clear();
        GetAssetBundleManager().CollectObjectsToLoad(none, ids, false);
        EXPECT_TRUE(ids.empty());
    }

    TEST_F(AssetBundleTest, DependenciesAreFollowedThroughTheFirstBundleThatOffersTheObject)
    {
        // X needs Y (bundle "dep-a"), Y needs Z (bundle "dep-b", a dependency of "dep-a").
        LoadTestAsset& x = MakeAsset(1);
        LoadTestAsset& y = MakeAsset(2);
        LoadTestAsset& z = MakeAsset(3);
        LoadTestAsset& unrelated = MakeAsset(4);
        AssetBundle& a = MakeBundle();
        // A bundle offers what AddAsset names and needs what its preload range covers. Here
        // "dep-a" offers x and needs y, which is not among its own assets, so the search has to go
        // on into "dep-b".
        a.AddPreloadObject(PPtr<Object>(&y));
        a.AddAsset("x", Info(0, 1, &x));
        a.AddDependency("dep-b");
        AssetBundle& b = MakeBundle();
        b.AddPreloadObject(PPtr<Object>(&z));
        b.AddAsset("y", Info(0, 1, &y));
        AssetBundle& empty = MakeBundle();
        empty.AddPreloadObject(PPtr<Object>(&unrelated));
        empty.AddAsset("other", Info(0, 1, &unrelated));
        AssetBundleManager& manager = GetAssetBundleManager();
        manager.AddBundle("dep-b", &b);
        manager.AddBundle("dep-a", &a);
        manager.AddBundle("dep-c", &empty);
        EXPECT_EQ(manager.FindBundle("dep-a"), &a);
        // Names must match in full. Both a shorter and a longer relative of "dep-a" are tried,
        // since a comparison limited to either length would accept one of them.
        EXPECT_EQ(manager.FindBundle("dep"), nullptr);
        EXPECT_EQ(manager.FindBundle("dep-a-long"), nullptr);

        struct Case
        {
            AssetBundleManager::NameList dependencies;
            std::vector<int32_t> expected;
        };
        // In the first case, x is not offered by "dep-c", so "dep-a" is tried and adds y. Its own
        // dependency "dep-b" offers y and adds z, although the caller never listed "dep-b". The
        // unrelated object of "dep-c" must not appear.
        const Case cases[] = {
            // A bundle that does not offer the object is passed over for the next one.
            { { "dep-c", "dep-a" }, { x.GetInstanceID(), y.GetInstanceID(), z.GetInstanceID() } },
            // A prefix of a bundle's name names no bundle.
            { { "dep" }, { x.GetInstanceID() } },
            { { "missing" }, { x.GetInstanceID() } },
        };
        for (const Case& c : cases)
        {
            std::vector<int32_t> ids = { x.GetInstanceID() };
            manager.CollectObjectsToLoad(c.dependencies, ids, false);
            // Both lists are sorted because only the set of ids is tested here. The load order has
            // its own test above.
            std::sort(ids.begin(), ids.end());
            std::vector<int32_t> expected = c.expected;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(ids, expected) << c.dependencies.front();
        }
        // A destroyed bundle leaves the table.
        DestroySingleObject(&b);
        EXPECT_EQ(manager.FindBundle("dep-b"), nullptr);
    }

    TEST_F(AssetBundleTest, ArchiveFolderNamesAndSerializedFileNames)
    {
        struct Case
        {
            const char* name;
            const char* folder;
            bool serialized;
        };
        // The ".sharedAssets" ending is dropped, which puts that file in the folder of its scene,
        // while "CAB-1234.resS" keeps its ending in the folder name. These answers look at one
        // name alone. In the published archive below, all three files sit in the folder
        // "CAB-1234/", that of the archive's first file.
        const Case cases[] = {
            { "BuildPlayer-Level2.sharedAssets", "BuildPlayer-Level2/", true },
            { "CAB-1234", "CAB-1234/", true },
            { "CustomAssetBundle-77", "CustomAssetBundle-77/", true },
            { "level0", "", true },
            { "BuildPlayer-Level2", "BuildPlayer-Level2/", true },
            { "data.assets", "", true },
            { "CAB-1234.resS", "CAB-1234.resS/", false },
            { "movie.ogv", "", false },
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(GetArchiveFolderName(c.name), c.folder) << c.name;
            // A name without a folder, such as "level0", gives the bare "archive:/" root, because
            // the folder string is simply appended and already ends in a slash when it is not
            // empty.
            EXPECT_EQ(GetArchivePath(c.name), std::string("archive:/") + c.folder) << c.name;
            EXPECT_EQ(IsSerializedFileName(c.name), c.serialized) << c.name;
        }
    }

    // "CAB-1234": a serialized file holding a bundle whose "assets/prefabs/player.prefab" needs a
    // script and two other objects; "BuildPlayer-Level2": a scene's file beside it.
    class PublishedBundleTest : public AssetBundleTest
    {
    protected:
        struct Written
        {
            std::vector<uint8_t> bundleFile;
            std::vector<uint8_t> sceneFile;
        };

        // These identifiers are used twice: when the objects are written, and later to turn a
        // published path plus an identifier into an instance id. They must be distinct within the
        // file.
        static constexpr int64_t kScriptPathID = 1;
        static constexpr int64_t kPrefabPathID = 2;
        static constexpr int64_t kMeshPathID = 3;
        static constexpr int64_t kMaterialPathID = 4;
        static constexpr int64_t kBundlePathID = 5;

        // Builds linked objects, writes them to two memory images and then destroys the originals.
        // Whatever a test finds afterwards must have come from the archive's bytes.
        Written WriteFiles()
        {
            Written written;
            TarmicScriptStandIn& script = MakeSource<TarmicScriptStandIn>();
            LoadTestAsset& prefab = MakeAsset(10);
            LoadTestAsset& mesh = MakeAsset(11);
            LoadTestAsset& material = MakeAsset(12);
            prefab.m_Reference = PPtr<Object>(&mesh);
            prefab.m_Other = PPtr<Object>(&material);
            AssetBundle& bundle = MakeBundle();
            // MakeBundle does not add to m_Sources, so the bundle is added by hand. Otherwise
            // DestroySources would leave the original alive next to the copy loaded from the
            // archive.
            m_Sources.push_back(&bundle);
            bundle.SetName("players");
            bundle.AddPreloadObject(PPtr<Object>(&material));
            bundle.AddPreloadObject(PPtr<Object>(&mesh));
            bundle.AddPreloadObject(PPtr<Object>(&script));
            // The range 0+3 covers the whole table: material, mesh and script. The script is put
            // last on purpose for the ordering: scripts must be loaded first wherever they stand
            // in the table.
            bundle.AddAsset("assets/prefabs/player.prefab", Info(0, 3, &prefab));
            SerializedFileWriter writer;
            EXPECT_TRUE(writer.AddObject(&script, kScriptPathID));
            EXPECT_TRUE(writer.AddObject(&prefab, kPrefabPathID));
            EXPECT_TRUE(writer.AddObject(&mesh, kMeshPathID));
            EXPECT_TRUE(writer.AddObject(&material, kMaterialPathID));
            EXPECT_TRUE(writer.AddObject(&bundle, kBundlePathID));
            EXPECT_TRUE(writer.WriteToMemory(written.bundleFile));

            SerializedFileWriter sceneWriter;
            EXPECT_TRUE(sceneWriter.AddObject(&MakeAsset(20), 1));
            EXPECT_TRUE(sceneWriter.WriteToMemory(written.sceneFile));
            DestroySources();
            return written;
        }

        WebArchive BuildArchive(const Written& written, bool stored)
        {
            // The order of the files matters: "CAB-1234" is first, and the tests expect the scene
            // file and the ".resS" file below "archive:/CAB-1234/" too.
            std::vector<WebArchiveFile> files(3);
            files[0].name = "CAB-1234";
            files[0].contents = written.bundleFile;
            files[0].endsLevel = true;
            files[1].name = "BuildPlayer-Level2";
            files[1].contents = written.sceneFile;
            files[2].name = "CAB-1234.resS";
            files[2].contents.assign(5000, 7);
            files[2].endsLevel = true;
            WebArchiveOptions options;
            // The choice shows in the stream's thread chunk count: the tests expect 0 for a stored
            // archive and more than 0 otherwise.
            options.stored = stored;
            WebArchive archive;
            EXPECT_TRUE(BuildWebArchive(files, options, archive));
            return archive;
        }

        WebStream& Stream(const WebArchive& archive, bool registerFiles)
        {
            WebStream* stream = ORVIX_NEW(WebStream, kMemFile)(nullptr, 0, 0, 0, 0, 0);
            stream->Retain();
            // Set before the first byte is fed, because files can be published while data is still
            // arriving.
            stream->SetRegisterFiles(registerFiles);
            // The list owns the reference taken by Retain above. Whoever releases a stream early
            // must also take it out of the list, or TearDown releases it a second time.
            m_Streams.push_back(stream);
            for (size_t offset = 0; offset < archive.bytes.size(); offset += 4096)
            {
                const size_t count = std::min<size_t>(4096, archive.bytes.size() - offset);
                // The last argument is true only for the chunk that reaches the end. An archive of
                // 10000 bytes goes in as 4096, 4096 and 1808 bytes, with true on the third. When
                // the size is a multiple of 4096, the final full chunk carries it.
                stream->FeedData(archive.bytes.data() + offset, count, offset + count == archive.bytes.size());
            }
            stream->WaitForCompletion();
            return *stream;
        }

        // Bundles are destroyed before the streams are released, since a bundle may have been
        // given one of them. The base TearDown then searches for bundles again, finds none left
        // and goes on with its own cleanup.
        void TearDown() override
        {
            std::vector<Object*> bundles;
            Object::FindObjectsOfType(AssetBundle::kClassID, bundles, false);
            for (Object* bundle : bundles)
                DestroySingleObject(bundle);
            for (WebStream* stream : m_Streams)
                stream->Release();
            AssetBundleTest::TearDown();
        }

        std::vector<WebStream*> m_Streams;
    };

    TEST_F(PublishedBundleTest, ABundleArrivingByWebStreamOpensThroughThePersistentManagerAndLoadsItsPrefab)
    {
        const Written written = WriteFiles();
        const std::string bundlePath = "archive:/CAB-1234/CAB-1234";
        const std::string scenePath = "archive:/CAB-1234/BuildPlayer-Level2";

        // Without the option nothing is published.
        WebStream& quiet = Stream(BuildArchive(written, false), false);
        ASSERT_FALSE(quiet.HasError()) << quiet.GetError();
        EXPECT_TRUE(quiet.IsReady());
        EXPECT_FALSE(Manager().IsStreamLoaded(bundlePath));
        for (WebStream* stream : m_Streams)
            stream->Release();
        // The references were just given back, so the list must be emptied before the next stream
        // is added.
        m_Streams.clear();

        WebStream& stream = Stream(BuildArchive(written, false), true);
        ASSERT_FALSE(stream.HasError()) << stream.GetError();
        EXPECT_GT(stream.GetThreadChunkCount(), 0u);
        ASSERT_TRUE(stream.IsReady());
        EXPECT_TRUE(Manager().IsStreamLoaded(bundlePath));
        EXPECT_TRUE(Manager().IsStreamLoaded(scenePath));
        // Files that are not serialized are reached through the archive's folder.
        EXPECT_TRUE(GetFileSystem()->Exists("archive:/CAB-1234/CAB-1234.resS"));

        // The bundle itself is an object in the published file. Dereferencing the pointer loads it
        // from there, with its container and preload table, without the test creating a bundle.
        AssetBundle* bundle = PPtr<AssetBundle>(Manager().SerializedObjectIdentifierToInstanceID(bundlePath, kBundlePathID)).Dereference();
        ASSERT_NE(bundle, nullptr);
        // The bundle now holds its own reference to the stream, separate from the one in
        // m_Streams.
        bundle->SetWebStream(&stream);
        const int32_t scriptID = Manager().SerializedObjectIdentifierToInstanceID(bundlePath, kScriptPathID);
        const int32_t meshID = Manager().SerializedObjectIdentifierToInstanceID(bundlePath, kMeshPathID);
        // Asking for an instance id does not load the object. This check makes the one after the
        // load meaningful: the script is in memory then because the prefab's preload range brought
        // it in.
        EXPECT_EQ(Object::IDToPointer(scriptID), nullptr);
        Object* prefab = bundle->LoadAssetOfClass("player", LoadTestAsset::kClassID);
        ASSERT_NE(prefab, nullptr);
        EXPECT_EQ(static_cast<LoadTestAsset*>(prefab)->m_Value, 10);
        EXPECT_NE(Object::IDToPointer(scriptID), nullptr);
        EXPECT_NE(Object::IDToPointer(meshID), nullptr);
        // Loading again under another spelling of the name must return the same object, not a
        // second copy.
        EXPECT_EQ(bundle->LoadAssetOfClass("Assets\\Prefabs\\Player.prefab", LoadTestAsset::kClassID), prefab);
        EXPECT_EQ(bundle->LoadAssetOfClass("PLAYER", LoadTestAsset::kClassID), prefab);
        EXPECT_EQ(bundle->LoadAssetOfClass("player.mat", LoadTestAsset::kClassID), nullptr);

        // The scene the bundle provides is found by name once its file is loaded.
        EXPECT_EQ(AssetBundle::MakeArchiveName("Level2"), "");
        // The scene's file is already published at this point, yet the scene is not found: its
        // name has to be tied to a bundle through AddScene first.
        EXPECT_FALSE(IsAssetBundleSceneLoaded("Level2"));
        GetAssetBundleManager().AddScene("Level2", bundle);
        EXPECT_EQ(AssetBundle::MakeArchiveName("Level2"), scenePath);
        std::string path;
        EXPECT_TRUE(IsAssetBundleSceneLoaded("Level2", &path));
        EXPECT_EQ(path, scenePath);
        // A name alone is not enough either. "Level3" is tied to the bundle, but the archive holds
        // no "BuildPlayer-Level3", so the scene does not count as loaded.
        GetAssetBundleManager().AddScene("Level3", bundle);
        EXPECT_FALSE(IsAssetBundleSceneLoaded("Level3"));
    }

    TEST_F(PublishedBundleTest, AStoredArchiveArrivingWholeIsPublishedOnce)
    {
        const Written written = WriteFiles();
        const WebArchive archive = BuildArchive(written, true);
        WebStream* stream = ORVIX_NEW(WebStream, kMemFile)(nullptr, 0, 0, 0, 0, 0);
        stream->Retain();
        stream->SetRegisterFiles(true);
        m_Streams.push_back(stream);
        // The whole archive arrives in one call that is also marked as the last, so there is no
        // later feed that could drive the publishing.
        stream->FeedData(archive.bytes.data(), archive.bytes.size(), true);
        EXPECT_EQ(stream->GetThreadChunkCount(), 0u);
        LogCapture log;
        stream->UpdateProgress();
        // The second update finds the files already published and must not load them again. A
        // repeat would show up as the "already loaded" message counted below.
        stream->UpdateProgress();
        EXPECT_TRUE(stream->IsReady());
        EXPECT_TRUE(Manager().IsStreamLoaded("archive:/CAB-1234/CAB-1234"));
        EXPECT_EQ(log.Count("Tryng to load a stream which is already loaded."), 0);
        // Loading onto the taken path by hand must fail and log the message once. This also proves
        // that the text searched for, odd spelling included, is the one really logged. Without it,
        // the zero count above could pass on a mismatched string.
        EXPECT_FALSE(Manager().LoadFileStream("archive:/CAB-1234/CAB-1234", "mem:/CAB-1234/CAB-1234", 256));
        EXPECT_EQ(log.Count("Tryng to load a stream which is already loaded."), 1);
    }
}
