// The methods run at load: the stored layout in every transfer kind, the run order of the four
// lists, and what a bad entry or a throwing method does to the walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Tarmic/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Tarmic/ManagerTestClasses.h"
#include "tests/Runtime/Tarmic/TypeTreeLines.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Method-info indexes of the table Fill builds.
    enum Method
    {
        // The values are positions in the m_ClassMethodInfos list Fill builds, counted from 0, so
        // both must be changed in step. For example kThrows is 4, the fifth entry, MethodInfo(1,
        // "Throws").
        kEngineBefore,
        kEngineAfter,
        kFirst,
        kSecond,
        kThrows,
        // Its class index, 2, is valid, but no loaded class is called Absent. That is skipped
        // silently, unlike an index outside the table.
        kFirstOfAbsentClass,
        kMissingMethod,
        kInstance,
        kWithParameter,
        kOverloaded,
        // Names Second on DerivedGameHooks (class index 3) and is expected to log the same
        // "game.second" as kSecond.
        kSecondThroughDerivedClass,
        // Points at class 99 while only 5 classes are stored.
        kBadClassIndex,
        // Points at class 4, which is stored, but that class names assembly 5 while only 2
        // assembly names exist.
        kBadAssemblyIndex,
    };

    RuntimeInitializeClassInfo Class(int32_t assembly, int32_t nameSpace, const char* name)
    {
        RuntimeInitializeClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = nameSpace;
        info.m_ClassName = name;
        // Stored-only values, so a round trip shows they survive.
        info.m_NumOfMethods = 3;
        info.m_MethodIndex = 7;
        // True only for classes of assembly 0, the engine's, so the table holds both values of the
        // flag for the round trip.
        info.m_IsOrvixClass = assembly == 0;
        return info;
    }

    RuntimeInitializeClassMethodInfo MethodInfo(int32_t classIndex, const char* name)
    {
        RuntimeInitializeClassMethodInfo info;
        info.m_ClassIndex = classIndex;
        info.m_MethodName = name;
        // Every entry has the same number, so the run order the Execute tests see can only come
        // from the order lists. Being negative, it also checks that the sign survives storage.
        info.m_OrderNumber = -5;
        return info;
    }

    // Fills the names, classes and methods but leaves the four execution-order lists empty; each
    // test sets the ones it needs. The expected error texts quote this table's sizes, 13 methods
    // and 5 classes, so adding an entry changes them.
    void Fill(RuntimeInitializeOnLoadManager& manager)
    {
        manager.m_AssemblyNames = { "OrvixEngine.dll", "Game.dll" };
        manager.m_NamespaceNames = { "OrvixEngine", "Game" };
        // Entry 2 names a class that does not exist and entry 4 an assembly index out of range;
        // the skip tests depend on both.
        manager.m_ClassInfos = { Class(0, 0, "EngineHooks"), Class(1, 1, "GameHooks"), Class(1, 1, "Absent"), Class(1, 1, "DerivedGameHooks"),
            Class(5, 1, "GameHooks") };
        manager.m_ClassMethodInfos = { MethodInfo(0, "BeforeScene"), MethodInfo(0, "AfterScene"), MethodInfo(1, "First"), MethodInfo(1, "Second"),
            MethodInfo(1, "Throws"), MethodInfo(2, "First"), MethodInfo(1, "Missing"), MethodInfo(1, "Instance"), MethodInfo(1, "WithParameter"),
            MethodInfo(1, "Overloaded"), MethodInfo(3, "Second"), MethodInfo(99, "First"), MethodInfo(4, "First") };
    }

    // Covers the stored fields one by one, so a field added to the manager needs a line here or
    // its loss in a read goes unnoticed by this check.
    void ExpectSameFields(const RuntimeInitializeOnLoadManager& expected, const RuntimeInitializeOnLoadManager& actual)
    {
        EXPECT_EQ(actual.m_AssemblyNames, expected.m_AssemblyNames);
        EXPECT_EQ(actual.m_NamespaceNames, expected.m_NamespaceNames);
        EXPECT_EQ(actual.m_ClassInfos, expected.m_ClassInfos);
        EXPECT_EQ(actual.m_ClassMethodInfos, expected.m_ClassMethodInfos);
        EXPECT_EQ(actual.m_BeforeOrvixMethodExecutionOrders, expected.m_BeforeOrvixMethodExecutionOrders);
        EXPECT_EQ(actual.m_AfterOrvixMethodExecutionOrders, expected.m_AfterOrvixMethodExecutionOrders);
        EXPECT_EQ(actual.m_BeforeMethodExecutionOrders, expected.m_BeforeMethodExecutionOrders);
        EXPECT_EQ(actual.m_AfterMethodExecutionOrders, expected.m_AfterMethodExecutionOrders);
    }

    // Adds the four lines an array takes in the tree. At depth 1 these are the field at 1, "Array"
    // at 2, and "size" and "data" at 3, so whatever the element contains must follow at depth + 3.
    void AppendArray(std::vector<std::string>& lines, int depth, const char* name, const char* type, const char* elementType)
    {
        lines.push_back(std::to_string(depth) + " " + name + " " + type);
        lines.push_back(std::to_string(depth + 1) + " Array Array");
        lines.push_back(std::to_string(depth + 2) + " size int");
        lines.push_back(std::to_string(depth + 2) + " data " + elementType);
    }

    // A string is itself an array of characters, and its align mark sits on the inner Array line.
    // The depth to pass is one below the string's own line.
    void AppendStringBody(std::vector<std::string>& lines, int depth)
    {
        lines.push_back(std::to_string(depth) + " Array Array align");
        lines.push_back(std::to_string(depth + 1) + " size int");
        lines.push_back(std::to_string(depth + 1) + " data char");
    }

    TEST(RuntimeInitializeOnLoadManagerTransfer, TypeTreeIsTheStoredLayoutWithItsAlignMarks)
    {
        RuntimeInitializeOnLoadManager manager(kMemBaseObject);
        TypeTree tree;
        DescribeObject(manager, tree);
        std::vector<std::string> expected = { "0 Base RuntimeInitializeOnLoadManager" };
        AppendArray(expected, 1, "m_AssemblyNames", "vector", "string");
        // Depth 4, because the string is the "data" line at depth 3 of a list that starts at 1.
        AppendStringBody(expected, 4);
        AppendArray(expected, 1, "m_NamespaceNames", "vector align", "string");
        AppendStringBody(expected, 4);
        AppendArray(expected, 1, "m_ClassInfos", "vector align", "ClassInfo");
        expected.insert(expected.end(), { "4 m_AssemblyNameIndex int", "4 m_NamespaceIndex int align", "4 m_ClassName string align" });
        // Depth 5 here, since m_ClassName is a member at depth 4 of the list's element.
        AppendStringBody(expected, 5);
        expected.insert(expected.end(), { "4 m_NumOfMethods int", "4 m_MethodIndex int align", "4 m_IsOrvixClass bool align" });
        AppendArray(expected, 1, "m_ClassMethodInfos", "vector align", "ClassMethodInfo");
        expected.insert(expected.end(), { "4 m_ClassIndex int", "4 m_MethodName string align" });
        AppendStringBody(expected, 5);
        expected.push_back("4 m_OrderNumber int align");
        AppendArray(expected, 1, "m_BeforeOrvixMethodExecutionOrders", "vector", "int");
        AppendArray(expected, 1, "m_AfterOrvixMethodExecutionOrders", "vector", "int");
        AppendArray(expected, 1, "m_BeforeMethodExecutionOrders", "vector", "int");
        // Of the four order lists only the last carries an align mark; the three before it follow
        // one another without one.
        AppendArray(expected, 1, "m_AfterMethodExecutionOrders", "vector align", "int");
        EXPECT_EQ(TypeTreeLines(tree), expected);
        EXPECT_EQ(tree.Nodes()[0].m_Version, 1);
    }

    TEST(RuntimeInitializeOnLoadManagerTransfer, EveryReadKindGivesBackWhatWasWritten)
    {
        RuntimeInitializeOnLoadManager original(kMemBaseObject);
        Fill(original);
        original.m_BeforeOrvixMethodExecutionOrders = { kEngineBefore };
        // The same index twice, to show that a list keeps its duplicates when stored.
        original.m_AfterOrvixMethodExecutionOrders = { kEngineAfter, kEngineAfter };
        original.m_BeforeMethodExecutionOrders = { kFirst, kSecond };
        original.m_AfterMethodExecutionOrders = { kThrows };
        TypeTree tree;
        DescribeObject(original, tree);
        const std::vector<uint8_t> little = WriteObjectBytes(original);
        // The last list is aligned, so the whole stream must end on a 4-byte boundary.
        ASSERT_EQ(little.size() % 4, 0u);
        // The type tree tells the swap where each value starts and how wide it is, which makes the
        // big-endian input from the same bytes.
        const std::vector<uint8_t> big = SwapStreamByTypeTree(tree, little);
        LogCapture log;
        {
            RuntimeInitializeOnLoadManager copy(kMemBaseObject);
            const ReadOutcome outcome = ReadObjectBytes<BinaryReadTransfer>(copy, little, 13);
            EXPECT_FALSE(outcome.outOfBounds);
            // Ending exactly at the last byte shows that the read neither skipped a field nor took
            // one too many.
            EXPECT_EQ(outcome.endPosition, little.size());
            ExpectSameFields(original, copy);
        }
        {
            RuntimeInitializeOnLoadManager copy(kMemBaseObject);
            EXPECT_FALSE(ReadObjectBytes<SwappedBinaryReadTransfer>(copy, big, 13).outOfBounds);
            ExpectSameFields(original, copy);
        }
        {
            RuntimeInitializeOnLoadManager copy(kMemBaseObject);
            // This read is steered by the stored type tree and not by the fixed layout; here the
            // two agree, so each field must be matched.
            EXPECT_FALSE(ConvertObjectBytes(copy, tree, little).outOfBounds);
            ExpectSameFields(original, copy);
        }
        {
            // Read and written again unchanged, stored-only values included.
            RuntimeInitializeOnLoadManager copy(kMemBaseObject);
            ReadObjectBytes<BinaryReadTransfer>(copy, little);
            // Comparing bytes also catches a difference in padding or field order, which the field
            // comparison cannot see.
            EXPECT_EQ(WriteObjectBytes(copy), little);
        }
        // The capture spans all four blocks, so none of the reads may log anything.
        EXPECT_TRUE(log.Messages().empty());
    }

    class RuntimeInitializeOnLoadExecute : public testing::Test
    {
    protected:
        // The assemblies must be loaded before Execute can find a class in them, and their names
        // match the ones Fill stores. The call log is shared between tests, so it starts empty
        // here.
        void SetUp() override
        {
            m_Scripts.GetAssemblyNames() = { "OrvixEngine.dll", "Game.dll" };
            m_Scripts.LoadAssemblies();
            Fill(m_Manager);
            ManagerTest::CallLog().clear();
        }

        // Declared before m_Manager and therefore destroyed after it.
        TarmicManager m_Scripts{ kMemBaseObject };
        RuntimeInitializeOnLoadManager m_Manager{ kMemBaseObject };
    };

    TEST_F(RuntimeInitializeOnLoadExecute, EngineListsRunFirstInStoredOrderAndAThrowingMethodDoesNotStopTheWalk)
    {
        m_Manager.m_BeforeOrvixMethodExecutionOrders = { kEngineBefore };
        // kFirst is listed twice and runs twice. The two entries in the middle have valid indexes
        // but name a class or method that does not exist, and the walk goes on to kSecond.
        m_Manager.m_BeforeMethodExecutionOrders = { kFirst, kThrows, kFirstOfAbsentClass, kMissingMethod, kSecond, kFirst };
        m_Manager.m_AfterOrvixMethodExecutionOrders = { kEngineAfter };
        m_Manager.m_AfterMethodExecutionOrders = { kSecondThroughDerivedClass };

        LogCapture log;
        // True runs the two Before lists, the engine's first, and leaves both After lists alone;
        // Execute(false) below does the reverse.
        m_Manager.Execute(true);
        // "game.throws" is present because that method logs its call before it throws.
        EXPECT_EQ(ManagerTest::CallLog(), (std::vector<std::string>{ "engine.before", "game.first", "game.throws", "game.second", "game.first" }));
        ASSERT_EQ(log.Messages().size(), 1u) << "missing classes and methods are skipped silently";
        // The one message is the exception from kThrows, reported by the walk instead of being
        // passed on to the caller.
        EXPECT_NE(log.Messages()[0].find("InvalidOperationException: start-up hook failed"), std::string::npos) << log.Messages()[0];

        ManagerTest::CallLog().clear();
        m_Manager.Execute(false);
        EXPECT_EQ(ManagerTest::CallLog(), (std::vector<std::string>{ "engine.after", "game.second" }));
    }

    TEST_F(RuntimeInitializeOnLoadExecute, BadIndexesAndMethodsThatCannotBeCalledBareAreSkippedWithAnError)
    {
        struct Case
        {
            int32_t index;
            const char* logged;
        };
        // Valid method indexes run from 0 to 12, so 50 and -1 miss on either side. The next two
        // cases fail on a class or assembly index, and the last two find their method but cannot
        // call it without an object or an argument.
        const Case cases[] = {
            { 50, "RuntimeInitializeOnLoad method index 50 is outside the 13 stored methods; skipped" },
            { -1, "RuntimeInitializeOnLoad method index -1 is outside the 13 stored methods; skipped" },
            { kBadClassIndex, "RuntimeInitializeOnLoad method First names class index 99 outside the 5 stored classes; skipped" },
            { kBadAssemblyIndex, "RuntimeInitializeOnLoad class GameHooks has assembly index 5 or namespace index 1 outside the stored names; skipped" },
            { kInstance, "RuntimeInitializeOnLoad method GameHooks.Instance must be static and take no parameters; skipped" },
            { kWithParameter, "RuntimeInitializeOnLoad method GameHooks.WithParameter must be static and take no parameters; skipped" },
        };
        for (const Case& c : cases)
        {
            // Made anew for each case, so the count of one message covers that case alone.
            LogCapture log;
            ManagerTest::CallLog().clear();
            // kSecond follows the bad entry, so its call shows that a skip ends only that entry
            // and not the list.
            m_Manager.ExecuteList({ c.index, kSecond });
            ASSERT_EQ(log.Messages().size(), 1u) << c.index;
            EXPECT_EQ(log.Messages()[0], c.logged);
            EXPECT_EQ(ManagerTest::CallLog(), (std::vector<std::string>{ "game.second" })) << "the walk goes on after " << c.index;
        }

        // Of two overloads the one without parameters is the one that can run.
        ManagerTest::CallLog().clear();
        LogCapture log;
        m_Manager.ExecuteList({ kOverloaded });
        EXPECT_EQ(ManagerTest::CallLog(), (std::vector<std::string>{ "game.overloaded()" }));
        EXPECT_TRUE(log.Messages().empty());
    }

    TEST_F(RuntimeInitializeOnLoadExecute, AnEmptyManagerRunsNothing)
    {
        // A manager without Fill, so its tables and lists are empty. The fixture still has the
        // assemblies loaded, so the silence comes from the empty lists and not from missing
        // classes.
        RuntimeInitializeOnLoadManager empty(kMemBaseObject);
        LogCapture log;
        empty.Execute(true);
        empty.Execute(false);
        EXPECT_TRUE(ManagerTest::CallLog().empty());
        EXPECT_TRUE(log.Messages().empty());
    }
}
