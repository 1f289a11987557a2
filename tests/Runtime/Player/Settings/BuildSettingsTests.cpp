// Tests of the build settings: registration, constructor values, level file names, scene lookup by
// name, and the serialized form in every transfer kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/VersionString.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Player/Settings/RegisterSettingsClasses.h"
#include "tests/Runtime/Player/Settings/SettingsTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Fills the 16 bytes with seed + i * 7, cut to eight bits. Seed 1 gives 1, 8, 15 and so on up
    // to 106, while seed 200 wraps to 0 at i = 8. Byte 0 is the seed itself, so different seeds
    // give different hashes.
    Hash128 MakeHash(uint8_t seed)
    {
        Hash128 hash;
        for (int i = 0; i < 16; ++i)
            hash.SetByte(i, static_cast<uint8_t>(seed + i * 7));
        return hash;
    }

    // Every field away from its constructor value.
    void FillSample(BuildSettings& settings)
    {
        // Two of the three paths share a folder and the lengths vary, so the strings need
        // different amounts of padding when written.
        settings.scenes = { "Levels/Menu.scn", "Levels/Rink.scn", "Other/Training.scn" };
        settings.preloadedPlugins = { "libsocial.a", "libads" };
        // The first three flags are true after construction and the fourth is false, so each is
        // inverted here. A flag that a reader skipped would keep its constructor value and fail
        // the comparison.
        settings.enableDynamicBatching = false;
        settings.isDebugBuild = false;
        settings.usesOnMouseEvents = false;
        settings.hasClusterRendering = true;
        settings.m_Version = "7.2.3p3";
        settings.m_AuthToken = "token-123";
        // The keys include a negative number and are inserted out of numeric order, so the round
        // trip covers signed keys and does not rely on insertion order.
        settings.runtimeClassHashes[1] = MakeHash(1);
        settings.runtimeClassHashes[-4] = MakeHash(40);
        settings.runtimeClassHashes[141] = MakeHash(90);
        settings.scriptHashes[MakeHash(3)] = MakeHash(4);
        settings.scriptHashes[MakeHash(200)] = MakeHash(5);
        settings.m_GraphicsAPIs = { BuildSettings::kGraphicsAPIMetal, BuildSettings::kGraphicsAPIOpenGLES3, BuildSettings::kGraphicsAPIOpenGLES2 };
    }

    // Compares the serialized fields only. levelFileNames is left out because AwakeFromLoad
    // derives it from scenes and it is not part of the stream.
    void ExpectSameStoredFields(const BuildSettings& expected, const BuildSettings& actual)
    {
        EXPECT_EQ(actual.scenes, expected.scenes);
        EXPECT_EQ(actual.preloadedPlugins, expected.preloadedPlugins);
        EXPECT_EQ(actual.enableDynamicBatching, expected.enableDynamicBatching);
        EXPECT_EQ(actual.isDebugBuild, expected.isDebugBuild);
        EXPECT_EQ(actual.usesOnMouseEvents, expected.usesOnMouseEvents);
        EXPECT_EQ(actual.hasClusterRendering, expected.hasClusterRendering);
        EXPECT_EQ(actual.m_Version, expected.m_Version);
        EXPECT_EQ(actual.m_AuthToken, expected.m_AuthToken);
        EXPECT_TRUE(actual.runtimeClassHashes == expected.runtimeClassHashes);
        EXPECT_TRUE(actual.scriptHashes == expected.scriptHashes);
        EXPECT_EQ(actual.m_GraphicsAPIs, expected.m_GraphicsAPIs);
    }

    // The form of an older writer: no "m_Version", no hashes.
    struct BuildSettingsWithoutVersion
    {
        std::vector<std::string> scenes;
        bool isDebugBuild = false;
        std::string m_AuthToken;

        // The order and names of these calls define both the old type tree and the old bytes, so
        // changing them changes the format being tested.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(scenes, "scenes");
            transfer.Transfer(isDebugBuild, "isDebugBuild");
            // One bool takes a single byte. Without this padding, the length of the string that
            // follows would not start on a four-byte boundary.
            transfer.Align();
            transfer.Transfer(m_AuthToken, "m_AuthToken");
        }
        // Gives the real class's type name, so the described tree looks like one of BuildSettings
        // although this struct is a separate type.
        static const char* GetTypeString() { return "BuildSettings"; }
    };

    // Counts how many object references a remapping transfer offers. It returns each ID unchanged,
    // so running it cannot alter the object by itself.
    class CountingFunctor : public GenerateIDFunctor
    {
    public:
        int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
        {
            ++calls;
            return instanceID;
        }
        int calls = 0;
    };
}

TEST(BuildSettingsTests, RegistersUnderItsIDBelowGlobalGameManager)
{
    // A local registry holds just what RegisterSettingsClasses adds, so the result does not depend
    // on what other suites put into the global one.
    ClassRegistry registry;
    RegisterSettingsClasses(registry);
    // The tables are built once both classes are registered; the class info and inheritance
    // queries below come after this step.
    registry.BuildClassTables();

    struct Case
    {
        int32_t classID;
        const char* name;
    };
    // The IDs are written as numbers, not taken from kClassID, so a change to the constant itself
    // would also fail here.
    const Case cases[] = { { 141, "BuildSettings" }, { 129, "PlayerSettings" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ClassInfo* info = registry.GetClassInfo(c.classID);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, c.name);
        EXPECT_FALSE(info->isAbstract);
        EXPECT_NE(info->factory, nullptr);
        ASSERT_NE(info->base, nullptr);
        EXPECT_EQ(info->base->classID, GlobalGameManager::kClassID);
        EXPECT_TRUE(registry.IsDerivedFrom(c.classID, GlobalGameManager::kClassID));
    }

    // The hooks are in the registration entry, not in the class info. The graphics hook registered
    // here is the one the default cursor tests call through the registry.
    const ClassRegistrationEntry* player = registry.GetRegistrationEntry(PlayerSettings::kClassID);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->initHook, &PlayerSettings::RegisterFieldRenames);
    EXPECT_EQ(player->graphicsHook, &PlayerSettings::ApplyDefaultCursor);
    EXPECT_EQ(player->cleanupHook, nullptr);

    // The context finds both slots by class name.
    ManagerContext context;
    // The slots start without class IDs of their own. Each slot gets its ID from the registered
    // class, here 141 for the build settings and 129 for the player settings.
    context.InitializeFromRegistry(registry);
    EXPECT_EQ(context.m_ManagerClassIDs[kBuildSettingsSlot], 141);
    EXPECT_EQ(context.m_ManagerClassIDs[kPlayerSettingsSlot], 129);
}

TEST(BuildSettingsTests, ConstructorValues)
{
    BuildSettings settings(kMemBaseObject);
    EXPECT_TRUE(settings.scenes.empty());
    EXPECT_TRUE(settings.levelFileNames.empty());
    EXPECT_TRUE(settings.preloadedPlugins.empty());
    EXPECT_TRUE(settings.runtimeClassHashes.empty());
    EXPECT_TRUE(settings.scriptHashes.empty());
    EXPECT_TRUE(settings.enableDynamicBatching);
    EXPECT_TRUE(settings.isDebugBuild);
    EXPECT_TRUE(settings.usesOnMouseEvents);
    EXPECT_FALSE(settings.hasClusterRendering);
    EXPECT_EQ(settings.m_AuthToken, "");
    EXPECT_EQ(settings.m_Version, "1.6.0");
    // The numeric version already agrees with the version text straight after construction, before
    // any AwakeFromLoad.
    EXPECT_EQ(settings.GetNumericVersion(), static_cast<int32_t>(ParseVersionString("1.6.0")));
    EXPECT_TRUE(settings.m_GraphicsAPIs.empty());
}

TEST(BuildSettingsTests, LevelFileNamesAfterLoad)
{
    struct Case
    {
        std::vector<const char*> scenes;
        std::vector<const char*> fileNames;
    };
    // The first scene is stored as mainData and scene i after it as level(i - 1), so three scenes
    // end at level1. Twelve scenes end at level10, which also covers a two-digit number.
    const Case cases[] = {
        { {}, { "mainData" } },
        { { "Levels/Menu.scn" }, { "mainData" } },
        { { "Levels/Menu.scn", "Levels/Rink.scn", "Levels/Shop.scn" }, { "mainData", "level0", "level1" } },
        { { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l" },
            { "mainData", "level0", "level1", "level2", "level3", "level4", "level5", "level6", "level7", "level8", "level9", "level10" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scenes.size());
        BuildSettings settings(kMemBaseObject);
        for (const char* scene : c.scenes)
            settings.scenes.push_back(scene);
        // Awakening builds levelFileNames from scenes, so the scene list has to be filled first.
        settings.AwakeFromLoad(kDefaultAwakeFromLoad);

        ASSERT_EQ(settings.levelFileNames.size(), c.fileNames.size());
        // Both lists always hold the same count; a build without scenes gets one empty path.
        ASSERT_EQ(settings.scenes.size(), c.fileNames.size());
        if (c.scenes.empty())
        {
            EXPECT_EQ(settings.scenes[0], "");
        }
        // The vector and the accessor are both checked, because callers holding a build index go
        // through GetLevelFileName.
        for (size_t i = 0; i < c.fileNames.size(); ++i)
        {
            EXPECT_EQ(settings.levelFileNames[i], c.fileNames[i]);
            EXPECT_EQ(settings.GetLevelFileName(static_cast<int32_t>(i)), c.fileNames[i]);
        }
        // This is the first index past the end. With -1 and the two int32_t extremes it checks
        // that the range test holds on both sides, including for a negative index that would
        // become huge if treated as unsigned.
        const int32_t count = static_cast<int32_t>(c.fileNames.size());
        EXPECT_EQ(settings.GetLevelFileName(count), "");
        EXPECT_EQ(settings.GetLevelFileName(-1), "");
        EXPECT_EQ(settings.GetLevelFileName(INT32_MIN), "");
        EXPECT_EQ(settings.GetLevelFileName(INT32_MAX), "");
    }
}

TEST(BuildSettingsTests, AwakeTwiceKeepsOneLevelPerScene)
{
    // A reload runs the rebuild again over the scenes it padded the first time.
    BuildSettings settings(kMemBaseObject);
    settings.AwakeFromLoad(kDefaultAwakeFromLoad);
    settings.AwakeFromLoad(kDefaultAwakeFromLoad);
    // The first call pads the empty list to one scene. The second finds that scene already there
    // and has to leave the count at one, with mainData still its file.
    ASSERT_EQ(settings.scenes.size(), 1u);
    ASSERT_EQ(settings.levelFileNames.size(), 1u);
    EXPECT_EQ(settings.levelFileNames[0], "mainData");
}

TEST(BuildSettingsTests, BuildIndexForSceneName)
{
    BuildSettings settings(kMemBaseObject);
    // Entries 0 and 2 have the same file name in different folders, so looking up "Rink" also
    // shows that the lowest index wins.
    settings.scenes = { "Levels/Rink.scn", "Menu.scn", "Other/Rink.scn", "Deep/Folder/Shop", "Levels/Ice.Age.scn", "Levels.v2/Plain" };

    struct Case
    {
        const char* name;
        int32_t index;
    };
    // The lookup compares the whole last path component, without its last extension and ignoring
    // case. "Levels/Rink.scn" becomes "Rink", so a name that still has the folder or the extension
    // does not match, and neither does a shorter or longer one.
    const Case cases[] = {
        { "Rink", 0 },
        { "rink", 0 },
        { "RINK", 0 },
        { "rInK", 0 },
        { "Rink.scn", -1 },
        { "Levels/Rink", -1 },
        { "Levels/Rink.scn", -1 },
        { "Rin", -1 },
        { "Rinks", -1 },
        { "Menu", 1 },
        // No extension: the whole last component.
        { "shop", 3 },
        // Only the last extension is cut.
        { "Ice.Age", 4 },
        { "Ice", -1 },
        // A "." in a folder name is not an extension.
        { "Plain", 5 },
        { "Missing", -1 },
        { "", -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings.GetBuildIndexForSceneName(c.name), c.index);
    }
}

TEST(BuildSettingsTests, SceneLookupAfterLoadOfEmptyBuild)
{
    BuildSettings settings(kMemBaseObject);
    settings.AwakeFromLoad(kDefaultAwakeFromLoad);
    // Padding gives an empty build a file for level 0 but no scene that can be found by name.
    // Index 1 is already outside the list.
    EXPECT_EQ(settings.GetBuildIndexForSceneName("Rink"), -1);
    EXPECT_EQ(settings.GetLevelFileName(0), "mainData");
    EXPECT_EQ(settings.GetLevelFileName(1), "");
}

TEST(BuildSettingsTests, NumericVersionFollowsStoredVersion)
{
    // The versions differ in whether they carry a suffix, and one has no text at all, so the check
    // is not limited to the constructor's version.
    const char* const versions[] = { "1.6.0", "7.2.3p3", "5.0.0f4", "" };
    for (const char* version : versions)
    {
        SCOPED_TRACE(version);
        BuildSettings settings(kMemBaseObject);
        settings.m_Version = version;
        settings.AwakeFromLoad(kDefaultAwakeFromLoad);
        // The expected number comes from the parser itself, so this checks that the two agree
        // without fixing how a version is packed into an integer.
        EXPECT_EQ(settings.GetNumericVersion(), static_cast<int32_t>(ParseVersionString(version)));
    }
}

TEST(BuildSettingsTests, CreatedFromCodeHasLevelZero)
{
    // CreateManagerFromCode finds the class by its ID, so the class has to be registered before
    // the call.
    EnsureSettingsClassesRegistered();
    Object* object = CreateManagerFromCode(BuildSettings::kClassID);
    ASSERT_NE(object, nullptr);
    BuildSettings* settings = static_cast<BuildSettings*>(object);
    EXPECT_EQ(object->GetClassID(), BuildSettings::kClassID);
    EXPECT_STREQ(object->GetName(), "BuildSettings");
    // No AwakeFromLoad is called here, so creation from code must already have built the level
    // list.
    EXPECT_EQ(settings->GetLevelFileName(0), "mainData");
    EXPECT_EQ(settings->m_Version, "1.6.0");
    {
        // The slot is filled only inside this block. Leaving it empties the slot again, which must
        // happen before the object is destroyed below or the context would point at freed memory.
        ScopedManagerSlot slot(kBuildSettingsSlot, object);
        EXPECT_EQ(GetBuildSettingsPtr(), settings);
        // This accessor returns a reference and so has no way to report a missing manager; it is
        // called only while the slot is filled.
        EXPECT_EQ(&GetBuildSettings(), settings);
    }
    EXPECT_EQ(GetBuildSettingsPtr(), nullptr);
    DestroySingleObject(object);
}

TEST(BuildSettingsTests, TypeTreeFollowsTheStoredLayout)
{
    BuildSettings settings(kMemBaseObject);
    TypeTree tree;
    DescribeObject(settings, tree);

    // The entries follow the order of the stream, which is part of the format. The single true is
    // on hasClusterRendering, the last of the four bools, after which the stream is aligned.
    // levelFileNames does not appear because it is not stored.
    const ExpectedField fields[] = {
        { "scenes", "vector", false },
        { "preloadedPlugins", "vector", false },
        { "enableDynamicBatching", "bool", false },
        { "isDebugBuild", "bool", false },
        { "usesOnMouseEvents", "bool", false },
        { "hasClusterRendering", "bool", true },
        { "m_Version", "string", false },
        { "m_AuthToken", "string", false },
        { "runtimeClassHashes", "map", false },
        { "scriptHashes", "map", false },
        { "m_GraphicsAPIs", "vector", false },
    };
    ExpectRootFields(tree, "BuildSettings", 2, fields, sizeof(fields) / sizeof(fields[0]));

    ExpectArrayOf(FindRootField(tree, "scenes"), "string");
    ExpectArrayOf(FindRootField(tree, "preloadedPlugins"), "string");
    ExpectArrayOf(FindRootField(tree, "m_GraphicsAPIs"), "int");

    struct MapCase
    {
        const char* name;
        const char* keyType;
    };
    // Both maps store Hash128 values, so only the key type varies between the cases.
    const MapCase maps[] = { { "runtimeClassHashes", "int" }, { "scriptHashes", "Hash128" } };
    for (const MapCase& m : maps)
    {
        SCOPED_TRACE(m.name);
        const TypeTreeIterator field = FindRootField(tree, m.name);
        ExpectArrayOf(field, "pair");
        // The walk goes down to the map's array, past the array's first child to the pair, and
        // then to the pair's first member. ExpectArrayOf has already checked the element type.
        const TypeTreeIterator first = field.FirstChild().FirstChild().NextSibling().FirstChild();
        ASSERT_FALSE(first.IsNull());
        EXPECT_STREQ(first.Name(), "first");
        EXPECT_STREQ(first.Type(), m.keyType);
        const TypeTreeIterator second = first.NextSibling();
        ASSERT_FALSE(second.IsNull());
        EXPECT_STREQ(second.Name(), "second");
        EXPECT_STREQ(second.Type(), "Hash128");
        // A hash takes 16 bytes, one for each index MakeHash fills.
        EXPECT_EQ(second.GetNode().m_ByteSize, 16);
    }
}

TEST(BuildSettingsTests, StreamedFormByteForByte)
{
    // Only a few fields are set. The rest stay at their constructor values, so the expected bytes
    // also pin the order and width of fields holding defaults.
    BuildSettings settings(kMemBaseObject);
    settings.scenes = { "ab" };
    settings.isDebugBuild = false;
    settings.m_Version = "1.0";
    settings.runtimeClassHashes[7] = Hash128();
    settings.m_GraphicsAPIs = { 16 };

    // Counts and lengths take four bytes, low byte first. "ab" is its length 2, two characters and
    // two bytes of padding; "1.0" needs one byte of padding. The flags read 1, 0, 1, 0 because
    // only isDebugBuild was changed, and four of them need no padding. A map entry is a four-byte
    // key followed by a 16-byte hash. The total is 68 bytes.
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, // scenes: one string, aligned
        0, 0, 0, 0, // preloadedPlugins
        1, 0, 1, 0, // the four flags, then aligned
        3, 0, 0, 0, '1', '.', '0', 0, // m_Version
        0, 0, 0, 0, // m_AuthToken
        1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // runtimeClassHashes
        0, 0, 0, 0, // scriptHashes
        1, 0, 0, 0, 16, 0, 0, 0, // m_GraphicsAPIs
    };
    EXPECT_EQ(WriteObjectBytes(settings), expected);
}

TEST(BuildSettingsTests, EveryReadKindRestoresWhatWasWritten)
{
    BuildSettings source(kMemBaseObject);
    FillSample(source);
    // The tree describes the same layout the bytes are written in, so the kinds that use it see
    // stored and current fields agree.
    TypeTree tree;
    DescribeObject(source, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);

    for (SettingsReadKind kind : kAllSettingsReadKinds)
    {
        SCOPED_TRACE(SettingsReadKindName(kind));
        // Each kind reads into a new object, so a field it skipped cannot be hidden by a value
        // left from the previous kind.
        BuildSettings copy(kMemBaseObject);
        const ReadOutcome outcome = ReadWithKind(copy, kind, tree, bytes);
        EXPECT_FALSE(outcome.outOfBounds);
        ExpectSameStoredFields(source, copy);
        // The fields the player never consults survive a read and a write unchanged.
        EXPECT_EQ(WriteObjectBytes(copy), bytes);
    }
}

TEST(BuildSettingsTests, OlderFormWithoutVersionKeepsTheDefault)
{
    BuildSettingsWithoutVersion old;
    old.scenes = { "Levels/Rink.scn", "Levels/Shop.scn" };
    old.isDebugBuild = false;
    old.m_AuthToken = "abc";
    // This tree belongs to the old form and tells the conversion what the bytes contain. A tree of
    // the current class would describe fields these bytes do not have.
    TypeTree oldTree;
    DescribeObject(old, oldTree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(old);

    BuildSettings settings(kMemBaseObject);
    const ReadOutcome outcome = ConvertObjectBytes(settings, oldTree, bytes);
    EXPECT_FALSE(outcome.outOfBounds);
    // The file names and the numeric version are checked below in their state after loading, so
    // this has to come after the read has filled scenes.
    settings.AwakeFromLoad(kDefaultAwakeFromLoad);

    ASSERT_EQ(settings.scenes.size(), 2u);
    EXPECT_EQ(settings.scenes[1], "Levels/Shop.scn");
    EXPECT_FALSE(settings.isDebugBuild);
    EXPECT_EQ(settings.m_AuthToken, "abc");
    // Absent fields keep their constructor values.
    EXPECT_EQ(settings.m_Version, "1.6.0");
    EXPECT_EQ(settings.GetNumericVersion(), static_cast<int32_t>(ParseVersionString("1.6.0")));
    EXPECT_TRUE(settings.enableDynamicBatching);
    EXPECT_TRUE(settings.usesOnMouseEvents);
    EXPECT_TRUE(settings.m_GraphicsAPIs.empty());
    // The second of two scenes gets level0, since the first one takes mainData.
    EXPECT_EQ(settings.GetLevelFileName(1), "level0");
    // "Levels/Shop.scn" is reduced to "Shop" and matched without regard to case, so a list read
    // from old data is searched like any other.
    EXPECT_EQ(settings.GetBuildIndexForSceneName("shop"), 1);
}

// The settings hold no references to other objects. Their many integers, such as class IDs used as
// map keys and graphics API numbers, must not be mistaken for instance IDs and rewritten.
TEST(BuildSettingsTests, RemappingVisitsNoField)
{
    BuildSettings settings(kMemBaseObject);
    // The filled sample puts entries into every container, so a visit to an element would be
    // counted; empty containers would hide it.
    FillSample(settings);
    const std::vector<uint8_t> before = WriteObjectBytes(settings);
    CountingFunctor functor;
    RemapPPtrsTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    settings.VirtualRedirectTransfer(transfer);
    EXPECT_EQ(functor.calls, 0);
    // Comparing the written bytes also catches a change made without going through the functor.
    EXPECT_EQ(WriteObjectBytes(settings), before);
}

TEST(BuildSettingsTests, DamagedDataReadsSafely)
{
    BuildSettings source(kMemBaseObject);
    FillSample(source);
    TypeTree tree;
    DescribeObject(source, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);

    LogCapture log;
    // Every length from 0 to one byte short of the whole is tried, so the data ends in each field
    // and inside counts, strings and padding. The full length is left out because it reads
    // correctly.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        for (SettingsReadKind kind : kAllSettingsReadKinds)
        {
            BuildSettings copy(kMemBaseObject);
            const ReadOutcome outcome = ReadWithKind(copy, kind, tree, cut);
            // Even a cut of the last byte has to be reported, whichever reader is used.
            EXPECT_TRUE(outcome.outOfBounds) << SettingsReadKindName(kind);
            // A broken read may leave some scenes behind, but never more than were written.
            EXPECT_LE(copy.scenes.size(), source.scenes.size());
        }
    }

    // A scene count far beyond what the data holds allocates nothing.
    std::vector<uint8_t> huge = bytes;
    // The first four bytes are the scene count, low byte first. They become 0x7FFFFFFF, or
    // 2147483647, the largest positive int32_t, while the rest of the data stays as it was.
    huge[0] = 0xFF;
    huge[1] = 0xFF;
    huge[2] = 0xFF;
    huge[3] = 0x7F;
    BuildSettings copy(kMemBaseObject);
    ReadObjectBytes<BinaryReadTransfer>(copy, huge);
    // The impossible count is rejected as a whole, leaving no partly filled list.
    EXPECT_TRUE(copy.scenes.empty());
}
