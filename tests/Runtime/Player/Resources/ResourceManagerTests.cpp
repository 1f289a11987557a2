// Tests of the resource manager: its stored layout in every transfer kind, path lookup with ASCII
// case folding and repeated keys, and the dependency walk that loads scripts before anything else.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Player/Resources/RegisterResourcesClasses.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Core/Transfer/GenerateIDFunctor.h"
#include "tests/Runtime/Player/Graphics/TypeTreeRows.h"
#include "tests/Runtime/Player/Settings/SettingsTestSupport.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"

namespace
{
    // Checks the manager's table in memory, its stored bytes and its dependency walk. The first
    // tests need no file: they fill a manager by hand with made-up instance IDs, write it, read it
    // back or remap it, and compare plain lists of keys and IDs. The later ones use a fixture that
    // writes a small file of scripts and assets, records which needs which, and then looks at what
    // CollectDependencies has brought into memory. In those tests, asking for an ID must not load
    // the object, or the checks would prove nothing.
    typedef std::vector<std::pair<std::string, int32_t>> Entries;

    // Copies the range into a vector in its own order, so that it can be compared with an expected
    // list. An empty range gives an empty vector.
    Entries EntriesOf(ResourceManager::range range)
    {
        Entries entries;
        for (ResourceManager::iterator it = range.first; it != range.second; ++it)
            entries.push_back(std::make_pair(std::string(it->first.c_str()), it->second.GetInstanceID()));
        return entries;
    }

    // Keeps the stored order, which lets a test show that a dependency list was not sorted.
    std::vector<int32_t> IDsOf(const ResourceManager_Dependency::DependencyArray& references)
    {
        std::vector<int32_t> ids;
        for (const PPtr<Object>& reference : references)
            ids.push_back(reference.GetInstanceID());
        return ids;
    }

    // Keys as the build stores them (lower case), one of them twice, plus a key with capitals.
    void FillLookupTable(ResourceManager& manager)
    {
        // The keys are added out of order, and 40 goes in before 42 under the same key, so both
        // the sorting and the order of repeats can be seen.
        manager.AddResource("textures/ice.png", PPtr<Object>(40));
        manager.AddResource("levels/rink.scn", PPtr<Object>(10));
        manager.AddResource("textures/ice.png", PPtr<Object>(42));
        manager.AddResource("Upper/Case", PPtr<Object>(50));
        manager.AddResource("levels/rink", PPtr<Object>(12));
    }
}

TEST(ResourceManagerTest, RegistersUnderTheGlobalManagerAndTakesSlot12)
{
    // A registry of its own, so the test does not depend on what the shared one holds.
    ClassRegistry registry;
    RegisterResourcesClasses(registry);
    registry.BuildClassTables();
    const ClassInfo* info = registry.GetClassInfo(147);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, "ResourceManager");
    EXPECT_FALSE(info->isAbstract);
    ASSERT_NE(info->base, nullptr);
    EXPECT_EQ(info->base->classID, 6);
    ManagerContext context;
    // The context takes its class IDs from the registry, so the classes are registered and the
    // tables built first.
    context.InitializeFromRegistry(registry);
    EXPECT_EQ(context.m_ManagerClassIDs[kResourceManagerSlot], 147);

    ResourceManager manager(kMemBaseObject);
    EXPECT_EQ(manager.GetClassIDVirtual(), 147);
    // Resources stay collectable although the table names them all.
    EXPECT_TRUE(manager.IgnoresReferences());
}

TEST(ResourceManagerTest, TypeTreeHasTheContainerThenTheDependencyRecords)
{
    ResourceManager manager(kMemBaseObject);
    TypeTree tree;
    DescribeObject(manager, tree);
    // Each row gives depth, name, type, version, byte size and flags, with -1 for a size that
    // varies. A PPtr is 12 bytes: 4 for m_FileID and 8 for m_PathID. The aligned key marks each
    // level above it up to the root with childAligns, while the dependency records hold nothing
    // that aligns and carry no such mark.
    const std::vector<std::string> expected = {
        "0 Base ResourceManager v1 -1 0x0 childAligns",
        "1 m_Container map v1 -1 0x0 childAligns",
        "2 Array Array v1 -1 0x0 childAligns",
        "3 size int v1 4 0x0",
        "3 data pair v1 -1 0x0 childAligns",
        // The key aligns after its characters.
        "4 first string v1 -1 0x0 childAligns",
        "5 Array Array v1 -1 0x1 align",
        "6 size int v1 4 0x1",
        "6 data char v1 1 0x1",
        "4 second PPtr<Object> v1 12 0x0",
        "5 m_FileID int v1 4 0x1",
        "5 m_PathID SInt64 v1 8 0x1",
        "1 m_DependentAssets vector v1 -1 0x0",
        "2 Array Array v1 -1 0x0",
        "3 size int v1 4 0x0",
        "3 data ResourceManager_Dependency v1 -1 0x0",
        "4 m_Object PPtr<Object> v1 12 0x0",
        "5 m_FileID int v1 4 0x1",
        "5 m_PathID SInt64 v1 8 0x1",
        "4 m_Dependencies vector v1 -1 0x0",
        "5 Array Array v1 -1 0x0",
        "6 size int v1 4 0x0",
        "6 data PPtr<Object> v1 12 0x0",
        "7 m_FileID int v1 4 0x1",
        "7 m_PathID SInt64 v1 8 0x1",
    };
    EXPECT_EQ(TypeTreeRows(tree), expected);
}

TEST(ResourceManagerTest, StreamedWriteStartsWithTheContainerCountAndAlignedKey)
{
    ResourceManager manager(kMemBaseObject);
    manager.AddResource("abc", PPtr<Object>());
    const std::vector<uint8_t> bytes = WriteObjectBytes(manager);
    // Guards the two slices below, 12 bytes at the front and 4 at the end. The whole stream is
    // longer, as the 12-byte null pointer lies between them: 4 + 4 + 3 + 1 + 12 + 4 = 28.
    ASSERT_GE(bytes.size(), 16u);
    const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + 12);
    // Count 1, length 3, "abc" and one zero byte of alignment.
    EXPECT_EQ(prefix, (std::vector<uint8_t>{ 1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0 }));
    // The empty dependency array closes the stream.
    const std::vector<uint8_t> suffix(bytes.end() - 4, bytes.end());
    EXPECT_EQ(suffix, (std::vector<uint8_t>{ 0, 0, 0, 0 }));
}

TEST(ResourceManagerTest, EveryReadKindKeepsRepeatedKeysAndSortsTheDependencies)
{
    ResourceManager source(kMemBaseObject);
    FillLookupTable(source);
    // Stored out of order: reads sort by the object.
    source.AddDependency(PPtr<Object>(30), { PPtr<Object>(4), PPtr<Object>(2) });
    // A record without dependencies must survive the round trip too, and it has to move to the
    // front when the records are sorted.
    source.AddDependency(PPtr<Object>(6), {});
    source.AddDependency(PPtr<Object>(18), { PPtr<Object>(8) });
    TypeTree tree;
    DescribeObject(source, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);

    // The same bytes and type tree go through each kind of read, so all of them must end with the
    // same result.
    for (SettingsReadKind kind : kAllSettingsReadKinds)
    {
        SCOPED_TRACE(SettingsReadKindName(kind));
        ResourceManager read(kMemBaseObject);
        // Reads replace what was there.
        read.AddResource("stale", PPtr<Object>(99));
        // If a read added to the old contents, there would be four records instead of three, and
        // the key "stale" would show up in the container.
        read.AddDependency(PPtr<Object>(98), {});
        const ReadOutcome outcome = ReadWithKind(read, kind, tree, bytes);
        EXPECT_FALSE(outcome.outOfBounds);
        // Compares the order as well, so the repeated key must come back with 40 before 42.
        EXPECT_EQ(EntriesOf(read.GetAllResources()), EntriesOf(source.GetAllResources()));
        ASSERT_EQ(read.GetDependentAssets().size(), 3u);
        EXPECT_EQ(read.GetDependentAssets()[0].m_Object.GetInstanceID(), 6);
        EXPECT_EQ(read.GetDependentAssets()[1].m_Object.GetInstanceID(), 18);
        EXPECT_EQ(read.GetDependentAssets()[2].m_Object.GetInstanceID(), 30);
        // Sorting applies to the records, not to the list inside one: 4 still comes before 2, as
        // it was stored.
        EXPECT_EQ(IDsOf(read.GetDependentAssets()[2].m_Dependencies), (std::vector<int32_t>{ 4, 2 }));
    }
}

TEST(ResourceManagerTest, RemappingRewritesTheContainerAndEveryDependencyReference)
{
    // Notes each ID in the order it is visited and returns it plus one, so the test sees both
    // which references were reached and that the new value was stored.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<int32_t> seen;
        int32_t GenerateInstanceID(int32_t id, uint32_t) override
        {
            seen.push_back(id);
            return id + 1;
        }
    } recorder;
    ResourceManager manager(kMemBaseObject);
    // Added as "b" then "a", but the container is visited in key order, so 10 is seen before 20.
    // The record follows with its object 30 and then its dependencies 40 and 50.
    manager.AddResource("b", PPtr<Object>(20));
    manager.AddResource("a", PPtr<Object>(10));
    manager.AddDependency(PPtr<Object>(30), { PPtr<Object>(40), PPtr<Object>(50) });
    RemapPPtrsTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&recorder);
    manager.VirtualRedirectTransfer(transfer);
    EXPECT_EQ(recorder.seen, (std::vector<int32_t>{ 10, 20, 30, 40, 50 }));
    EXPECT_EQ(EntriesOf(manager.GetAllResources()), (Entries{ { "a", 11 }, { "b", 21 } }));
    EXPECT_EQ(manager.GetDependentAssets()[0].m_Object.GetInstanceID(), 31);
    EXPECT_EQ(IDsOf(manager.GetDependentAssets()[0].m_Dependencies), (std::vector<int32_t>{ 41, 51 }));
}

TEST(ResourceManagerTest, PathLookupLowersAsciiLettersOnly)
{
    ResourceManager manager(kMemBaseObject);
    FillLookupTable(manager);
    // The lookup lowers the path it is given and not the stored keys. "Levels/Rink.scn" therefore
    // finds "levels/rink.scn", while a key stored as "Upper/Case" cannot be reached by either
    // spelling. The keys must be in lower case when they are added.
    struct Case
    {
        const char* path;
        Entries expected;
    };
    const Case cases[] = {
        { "levels/rink.scn", { { "levels/rink.scn", 10 } } },
        { "Levels/Rink.scn", { { "levels/rink.scn", 10 } } },
        { "LEVELS/RINK.SCN", { { "levels/rink.scn", 10 } } },
        // A prefix, a longer path and a different separator are other keys.
        { "levels/rink", { { "levels/rink", 12 } } },
        { "levels/rink.scn ", {} },
        { "levels\\rink.scn", {} },
        // Both objects of one path, in the order they were added.
        { "Textures/Ice.PNG", { { "textures/ice.png", 40 }, { "textures/ice.png", 42 } } },
        // A key stored with capitals is never found.
        { "Upper/Case", {} },
        { "upper/case", {} },
        { "", {} },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(EntriesOf(manager.GetPathRange(entry.path)), entry.expected) << '"' << entry.path << '"';
}

TEST(ResourceManagerTest, AllResourcesComeInBytewiseKeyOrder)
{
    ResourceManager manager(kMemBaseObject);
    FillLookupTable(manager);
    // Bytes decide the order, so the capital U comes before any lower-case letter, and
    // "levels/rink" comes before the longer key that starts with it.
    EXPECT_EQ(EntriesOf(manager.GetAllResources()),
        (Entries{ { "Upper/Case", 50 }, { "levels/rink", 12 }, { "levels/rink.scn", 10 }, { "textures/ice.png", 40 }, { "textures/ice.png", 42 } }));
}

namespace
{
    // A file of two scripts and four assets; the resource manager records that asset 3 needs 4
    // and script 1, and that 4 needs 5, script 2 and (a cycle) 3 again. Asset 6 is never named.
    class ResourceDependencyTest : public PersistentManagerTest
    {
    public:
        void SetUp() override
        {
            PersistentManagerTest::SetUp();
            // Pairs each source object with its path ID in the file: 1 and 2 are the scripts, 3 to
            // 6 the assets.
            std::vector<std::pair<Object*, int64_t>> objects;
            objects.push_back(std::make_pair(&MakeSource<TarmicScriptStandIn>(), 1));
            objects.push_back(std::make_pair(&MakeSource<TarmicScriptStandIn>(), 2));
            for (int64_t pathID = 3; pathID <= 6; ++pathID)
                objects.push_back(std::make_pair(&MakeSource<LoadTestAsset>(), pathID));
            m_Path = WriteFile("resources.assets", objects);
            // With the sources gone, an object found later by IsLoaded must have been read from
            // the file.
            DestroySources();
            m_Manager.AddDependency(Ref(3), { Ref(4), Ref(1) });
            m_Manager.AddDependency(Ref(4), { Ref(5), Ref(2), Ref(3) });
            // Reading sorts the records by itself, but records added by hand are put in order by
            // this call, after the last one is added.
            m_Manager.SortDependencies();
        }

        void TearDown() override
        {
            // The pointer refers to this test's fixture, which is destroyed soon after.
            s_Probe = nullptr;
            PersistentManagerTest::TearDown();
        }

        // Turns a path ID in the file into an instance ID without loading the object, so IsLoaded
        // can ask about an object and not change the answer.
        int32_t ID(int64_t pathID) { return Manager().SerializedObjectIdentifierToInstanceID(m_Path, pathID); }
        PPtr<Object> Ref(int64_t pathID) { return PPtr<Object>(ID(pathID)); }
        bool IsLoaded(int64_t pathID) { return Object::IDToPointer(ID(pathID)) != nullptr; }

        // The read hook receives nothing but the asset and its lambda captures nothing, so it
        // reaches the running test through this static.
        static ResourceDependencyTest* s_Probe;
        ResourceManager m_Manager{ kMemBaseObject };
        std::string m_Path;
        // Starts false, so the test also fails if the hook never runs.
        bool m_ScriptsLoadedAtFirstAsset = false;
    };

    ResourceDependencyTest* ResourceDependencyTest::s_Probe = nullptr;
}

TEST_F(ResourceDependencyTest, ScriptsOfEveryLevelAreLoadedBeforeAnyOtherDependency)
{
    // Must be set before anything is loaded, because the hook follows this pointer without
    // checking it.
    s_Probe = this;
    // Runs when the first asset is read: both scripts, the nested one too, must be there already.
    LoadTestAsset::s_OnRead = [](LoadTestAsset&) { s_Probe->m_ScriptsLoadedAtFirstAsset = s_Probe->IsLoaded(1) && s_Probe->IsLoaded(2); };
    // The walk goes from 3 to 4 and 1, then from 4 to 5, 2 and back to 3. Script 2 is found at the
    // second level, so the levels must be gone through before the first asset is read. The walk
    // must also end despite the cycle, which makes 3 a dependency and so loads it as well.
    m_Manager.CollectDependencies(ID(3));
    EXPECT_TRUE(m_ScriptsLoadedAtFirstAsset);
    for (int64_t pathID = 1; pathID <= 5; ++pathID)
        EXPECT_TRUE(IsLoaded(pathID)) << pathID;
    EXPECT_FALSE(IsLoaded(6));
}

TEST_F(ResourceDependencyTest, ObjectsWithoutARecordLoadNothing)
{
    // Asset 5 is a dependency but has no record of its own; 6 is in no record at all.
    m_Manager.CollectDependencies(ID(5));
    m_Manager.CollectDependencies(ID(6));
    // An ID of 0 names no object and has no record, so it is passed over like the others.
    m_Manager.CollectDependencies(0);
    for (int64_t pathID = 1; pathID <= 6; ++pathID)
        EXPECT_FALSE(IsLoaded(pathID)) << pathID;
}

TEST_F(ResourceDependencyTest, ANullOrUnknownDependencyIsSkipped)
{
    // A manager of its own, so the fixture's records for assets 3 and 4 play no part.
    ResourceManager manager(kMemBaseObject);
    // The null pointer and the ID with no object behind it come before the real script. Loading
    // script 1 therefore shows that they are stepped over and do not end the walk.
    manager.AddDependency(Ref(6), { PPtr<Object>(), PPtr<Object>(999998), Ref(1) });
    manager.SortDependencies();
    manager.CollectDependencies(ID(6));
    EXPECT_TRUE(IsLoaded(1));
    // Collecting loads what the object needs, not the object itself.
    EXPECT_FALSE(IsLoaded(6));
}
