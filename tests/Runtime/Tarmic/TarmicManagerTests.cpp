// The script manager: its stored form in every transfer kind, the class lookup order over the
// core library and the assemblies named in its data, and its class registration.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Tarmic/BridgeTestClasses.h"
#include "tests/Runtime/Tarmic/ManagerTestClasses.h"
#include "tests/Runtime/Tarmic/TypeTreeLines.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The stream of a manager written by an older build that listed a script twice.
    struct ListedScripts
    {
        // A vector keeps duplicates and their order, which a set could not write. The field names,
        // their order and the type name match the manager's, so the manager can read these bytes
        // directly.
        std::vector<PPtr<TarmicScript>> m_Scripts;
        std::vector<std::string> m_AssemblyNames;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Scripts, "m_Scripts");
            transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
        }
        static const char* GetTypeString() { return "TarmicManager"; }
    };

    // An older stored form without the assembly names.
    struct ScriptsOnly
    {
        std::set<PPtr<TarmicScript>> m_Scripts;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Marks the stream as the older version; the manager's own type tree carries version
            // 2.
            transfer.SetVersion(1);
            transfer.Transfer(m_Scripts, "m_Scripts");
        }
        static const char* GetTypeString() { return "TarmicManager"; }
    };

    // The IDs come out in the order of the set, which is ascending and not the order of insertion:
    // 40 and then 6 from Fill are returned as 6, 40.
    std::vector<int32_t> ScriptIDs(const TarmicManager& manager)
    {
        std::vector<int32_t> ids;
        for (const PPtr<TarmicScript>& script : manager.GetScripts())
            ids.push_back(script.GetInstanceID());
        return ids;
    }

    // Copied into a plain vector so that the names can be compared with a literal list, whatever
    // container the manager uses.
    std::vector<std::string> Names(const TarmicManager& manager)
    {
        return std::vector<std::string>(manager.GetAssemblyNames().begin(), manager.GetAssemblyNames().end());
    }

    // The scripts go in unsorted and one assembly name is empty, so the round trips also show that
    // the set is ordered and that an empty name keeps its place in the list.
    void Fill(TarmicManager& manager)
    {
        manager.GetScripts().insert(PPtr<TarmicScript>(40));
        manager.GetScripts().insert(PPtr<TarmicScript>(6));
        manager.GetAssemblyNames() = { "OrvixEngine.dll", "", "Game.dll" };
    }

    // Gives a remapped ID that is easy to tell from the stored one: 6 becomes 60 and 40 becomes
    // 400.
    class TimesTen : public GenerateIDFunctor
    {
    public:
        int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override { return instanceID * 10; }
    };

    TEST(TarmicManagerTransfer, TypeTreeIsTheStoredLayout)
    {
        TarmicManager manager(kMemBaseObject);
        TypeTree tree;
        DescribeObject(manager, tree);
        // Each line holds the depth, the field name and the type, followed by align where the node
        // asks for alignment. Here only the character array inside a string does; the set and the
        // vector don't.
        const std::vector<std::string> expected = {
            "0 Base TarmicManager",
            "1 m_Scripts set",
            "2 Array Array",
            "3 size int",
            "3 data PPtr<TarmicScript>",
            "4 m_FileID int",
            "4 m_PathID SInt64",
            "1 m_AssemblyNames vector",
            "2 Array Array",
            "3 size int",
            "3 data string",
            "4 Array Array align",
            "5 size int",
            "5 data char",
        };
        EXPECT_EQ(TypeTreeLines(tree), expected);
        EXPECT_EQ(tree.Nodes()[0].m_Version, 2);
    }

    TEST(TarmicManagerTransfer, EveryReadKindGivesBackWhatWasWritten)
    {
        TarmicManager original(kMemBaseObject);
        Fill(original);
        TypeTree tree;
        DescribeObject(original, tree);
        const std::vector<uint8_t> little = WriteObjectBytes(original);
        // The big-endian stream is made from the little-endian one by swapping each value as the
        // type tree describes it. A wrong tree would therefore also break the swapped read below.
        const std::vector<uint8_t> big = SwapStreamByTypeTree(tree, little);
        LogCapture log;
        {
            TarmicManager copy(kMemBaseObject);
            const ReadOutcome outcome = ReadObjectBytes<BinaryReadTransfer>(copy, little, 16);
            EXPECT_FALSE(outcome.outOfBounds);
            // Ending exactly at the size of the data shows that the reader consumed everything
            // that the writer produced.
            EXPECT_EQ(outcome.endPosition, little.size());
            EXPECT_EQ(ScriptIDs(copy), (std::vector<int32_t>{ 6, 40 }));
            EXPECT_EQ(Names(copy), Names(original));
        }
        {
            TarmicManager copy(kMemBaseObject);
            EXPECT_FALSE(ReadObjectBytes<SwappedBinaryReadTransfer>(copy, big, 16).outOfBounds);
            EXPECT_EQ(ScriptIDs(copy), (std::vector<int32_t>{ 6, 40 }));
            EXPECT_EQ(Names(copy), Names(original));
        }
        {
            TarmicManager copy(kMemBaseObject);
            // The converting read is given the tree of the current form, so nothing needs
            // converting, and the result must equal that of the direct reads.
            EXPECT_FALSE(ConvertObjectBytes(copy, tree, little).outOfBounds);
            EXPECT_EQ(ScriptIDs(copy), (std::vector<int32_t>{ 6, 40 }));
            EXPECT_EQ(Names(copy), Names(original));
        }
        EXPECT_TRUE(log.Messages().empty());
    }

    TEST(TarmicManagerTransfer, AScriptListedTwiceIsHeldOnceAndTheSetEndsSorted)
    {
        ListedScripts stored;
        stored.m_Scripts = { PPtr<TarmicScript>(12), PPtr<TarmicScript>(4), PPtr<TarmicScript>(12) };
        stored.m_AssemblyNames = { "OrvixEngine.dll" };
        TarmicManager manager(kMemBaseObject);
        // A read replaces what the set held.
        manager.GetScripts().insert(PPtr<TarmicScript>(99));
        // This is a direct read without a type tree, so it relies on ListedScripts having the
        // manager's layout. The stored 12, 4, 12 ends as 4, 12, and the 99 from before is gone.
        ReadObjectBytes<BinaryReadTransfer>(manager, WriteObjectBytes(stored));
        EXPECT_EQ(ScriptIDs(manager), (std::vector<int32_t>{ 4, 12 }));
        EXPECT_EQ(Names(manager), (std::vector<std::string>{ "OrvixEngine.dll" }));
    }

    TEST(TarmicManagerTransfer, AnOlderFormWithoutAssemblyNamesLeavesThemEmpty)
    {
        ScriptsOnly older;
        older.m_Scripts = { PPtr<TarmicScript>(8) };
        TypeTree olderTree;
        DescribeObject(older, olderTree);
        TarmicManager manager(kMemBaseObject);
        // The older tree has no m_AssemblyNames, so the converting read has nothing to fill in and
        // the names stay as the new manager had them.
        EXPECT_FALSE(ConvertObjectBytes(manager, olderTree, WriteObjectBytes(older)).outOfBounds);
        EXPECT_EQ(ScriptIDs(manager), (std::vector<int32_t>{ 8 }));
        EXPECT_TRUE(manager.GetAssemblyNames().empty());
    }

    TEST(TarmicManagerTransfer, RemappingReplacesEachScriptReference)
    {
        TarmicManager manager(kMemBaseObject);
        Fill(manager);
        TimesTen functor;
        RemapPPtrsTransfer transfer(0, true);
        // The functor has to be set before the transfer runs, and the transfer is given only its
        // address, so it must live until the remapping is done.
        transfer.SetGenerateIDFunctor(&functor);
        manager.VirtualRedirectTransfer(transfer);
        EXPECT_EQ(ScriptIDs(manager), (std::vector<int32_t>{ 60, 400 }));
    }

    // A manager whose image list is loaded from the given names.
    class TarmicManagerLookup : public testing::Test
    {
    protected:
        // Replaces the whole name list and then resolves it to images. A second call within one
        // test therefore changes the search order for the lookups after it.
        void Load(std::vector<std::string> names)
        {
            m_Manager.GetAssemblyNames().assign(names.begin(), names.end());
            m_Manager.LoadAssemblies();
        }

        // Each test gets its own fixture and so its own manager. While it exists it is also the
        // one that the global by-name searches go through.
        TarmicManager m_Manager{ kMemBaseObject };
    };

    TEST_F(TarmicManagerLookup, TheCoreLibraryComesFirstThenTheAssembliesInOrder)
    {
        Load({ "OrvixEngine.dll", "Shadow.dll", "Game.dll", "Plugin.dll" });
        // Shadow.dll has a System.String of its own. It loses to the core library even though the
        // call names Shadow.dll.
        EXPECT_EQ(m_Manager.FindClass("Shadow.dll", "System", "String"), ScriptingClassFromName(ScriptingGetCorlib(), "System", "String"));
        EXPECT_NE(m_Manager.FindClass("Shadow.dll", "System", "String"), ManagerTest::ShadowString::Class());
        EXPECT_EQ(m_Manager.FindClass("Plugin.dll", "Game", "Twin"), ManagerTest::TwinInGame::Class()) << "the assembly name is not used";
        EXPECT_EQ(m_Manager.FindClass("", "OrvixEngine", "Behaviour"), BridgeTest::Behaviour::Class());
        EXPECT_EQ(m_Manager.FindClass("Game.dll", "Game", "Nowhere"), nullptr);

        // Game and Plugin both define Game.Twin, so swapping the two in the list swaps the winner,
        // although the call still asks for Game.dll.
        Load({ "OrvixEngine.dll", "Plugin.dll", "Game.dll" });
        EXPECT_EQ(m_Manager.FindClass("Game.dll", "Game", "Twin"), ManagerTest::TwinInPlugin::Class());
        EXPECT_EQ(ScriptingFindClass("Game.dll", "Game", "Twin"), ManagerTest::TwinInPlugin::Class()) << "every by-name search goes through the manager";
    }

    TEST_F(TarmicManagerLookup, EmptyAndUnknownNamesLeaveNullImagesAndTheOthersLoad)
    {
        LogCapture log;
        Load({ "OrvixEngine.dll", "", "Missing.dll", "Game.dll" });
        // Names that are empty or can't be resolved still take up a slot. Image indexes thus match
        // the positions in the name list, and Game.dll stays at 3.
        ASSERT_EQ(m_Manager.GetAssemblyCount(), 4);
        EXPECT_EQ(m_Manager.GetAssemblyImage(0), Tarmic::ImageFromName("OrvixEngine.dll"));
        EXPECT_EQ(m_Manager.GetAssemblyImage(1), nullptr);
        EXPECT_EQ(m_Manager.GetAssemblyImage(2), nullptr);
        EXPECT_EQ(m_Manager.GetAssemblyImage(3), Tarmic::ImageFromName("Game.dll"));
        EXPECT_EQ(m_Manager.GetAssemblyIndexFromImage(Tarmic::ImageFromName("Game.dll")), 3);
        EXPECT_EQ(m_Manager.GetAssemblyIndexFromImage(Tarmic::ImageFromName("Plugin.dll")), -1);
        EXPECT_EQ(m_Manager.FindClass("", "Game", "Twin"), ManagerTest::TwinInGame::Class());
        EXPECT_TRUE(log.Messages().empty()) << "a missing assembly is skipped silently";

        // An emptied name keeps the image its slot had.
        m_Manager.GetAssemblyNames()[3].clear();
        m_Manager.LoadAssemblies();
        EXPECT_EQ(m_Manager.GetAssemblyImage(3), Tarmic::ImageFromName("Game.dll"));
    }

    TEST_F(TarmicManagerLookup, EngineClassesComeFromImageZeroAndAMissingOneIsLoggedOnRequest)
    {
        LogCapture log;
        // The second argument set to true asks for silence about a class that isn't found; with
        // false the search logs an error.
        EXPECT_EQ(m_Manager.FindEngineClass("Behaviour", true), nullptr) << "no image list yet";
        EXPECT_TRUE(log.Messages().empty());

        // Behaviour is in a loaded assembly but not in the first one. The engine search looks at
        // image 0 alone and so misses it.
        Load({ "Game.dll", "OrvixEngine.dll" });
        EXPECT_EQ(m_Manager.FindEngineClass("Behaviour", false), nullptr) << "only image 0 is the engine assembly";
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "Tarmic Class Behaviour couldn't be found! This might lead to random crashes later on!");

        Load({ "OrvixEngine.dll", "Game.dll" });
        // Drops the message of the search before, so that the empty log at the end speaks only for
        // the lookups that follow.
        log.Clear();
        EXPECT_EQ(m_Manager.FindEngineClass("Behaviour", false), BridgeTest::Behaviour::Class());
        EXPECT_EQ(FindEngineScriptClass("Behaviour", false), BridgeTest::Behaviour::Class());
        EXPECT_EQ(m_Manager.FindEngineClass("GameHooks", true), nullptr) << "a class of another namespace";
        EXPECT_TRUE(log.Messages().empty());
    }

    TEST(TarmicManager, LivesInSlotFiveWhileItExists)
    {
        EXPECT_EQ(GetScriptingManagerPtr(), nullptr);
        {
            // The constructor puts the manager into its global slot and the destructor empties it,
            // which is why the block ends before the last checks.
            TarmicManager manager(kMemBaseObject);
            EXPECT_EQ(GetScriptingManagerPtr(), &manager);
            EXPECT_EQ(&GetScriptingManager(), &manager);
        }
        EXPECT_EQ(GetScriptingManagerPtr(), nullptr);
        // With no manager the assembly name does count: Game.dll picks that image, and its Twin is
        // returned without regard to any list order.
        EXPECT_EQ(ScriptingFindClass("Game.dll", "Game", "Twin"), ManagerTest::TwinInGame::Class()) << "without a manager: the image of that name";
    }

    TEST(TarmicManager, RegistersBothManagersUnderGlobalGameManager)
    {
        ClassRegistry registry;
        RegisterTarmicClasses(registry);
        // The tables are built once the classes are registered and before the registry is queried
        // below.
        registry.BuildClassTables();
        struct Expected
        {
            int32_t classID;
            const char* name;
        };
        for (const Expected& expected : { Expected{ 116, "TarmicManager" }, Expected{ 300, "RuntimeInitializeOnLoadManager" } })
        {
            const ClassInfo* info = registry.GetClassInfo(expected.classID);
            ASSERT_NE(info, nullptr) << expected.name;
            EXPECT_STREQ(info->name, expected.name);
            ASSERT_NE(info->base, nullptr);
            // 6 is the ID of GlobalGameManager, as the last check of the test confirms by name.
            EXPECT_EQ(info->base->classID, 6);
            EXPECT_FALSE(info->isAbstract);
            // A factory, together with not being abstract, means that the registry can create the
            // class from its ID.
            EXPECT_NE(info->factory, nullptr);
        }
        EXPECT_STREQ(registry.ClassIDToName(6), "GlobalGameManager");
    }

    TEST(TarmicManager, AMissingManagedFolderDoesNotFailTheStart)
    {
        LogCapture log;
        const char* argv[] = { "" };
        // Folders that don't exist still give the success value 1, leave the runtime running and
        // log nothing.
        EXPECT_EQ(InitializeScriptRuntime("/nonexistent/Data/Managed", "/nonexistent/Data/Managed", 1, argv), 1);
        EXPECT_TRUE(Tarmic::RuntimeIsRunning());
        EXPECT_TRUE(log.Messages().empty());
    }
}
