// Tests of the class registry: the class tree of the engine's 79 classes, name and ID lookups,
// base-first registration, duplicate entries and the class hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EditorExtension.h"
#include "Runtime/Core/BaseClasses/EngineClassTable.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Registers a row after its base, as every class's registration function does.
    void RegisterRow(ClassRegistry& registry, const EngineClassRow& row)
    {
        // The recursion climbs until it meets a registered base. Object has no row of its own, so
        // a lookup of base 0 finds nothing and Object is registered by hand.
        if (registry.GetClassInfo(row.baseClassID) == nullptr)
        {
            const EngineClassRow* base = FindEngineClassRow(row.baseClassID);
            if (base != nullptr)
                RegisterRow(registry, *base);
            else
                registry.RegisterClass(0, kUndefinedClassID, "Object", 0, nullptr, true);
        }
        // A row may arrive here twice. In reverse order, 224 pulls in its base 4 first, and row 4
        // comes up again later; the registry keeps the first record, so the repeat changes
        // nothing.
        registry.RegisterClass(row.classID, row.baseClassID, row.name, 0, nullptr, row.isAbstract);
    }

    // Stands in where an entry needs a registration function but the test only looks at the entry,
    // its hooks or its refusal.
    void RegisterRowFunction(ClassRegistry&)
    {
    }

    // Googletest builds a new fixture for each TEST_F, so each test gets its own registry holding
    // the full class tree.
    class EngineClassTree : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Reverse order: registration must not depend on bases coming first.
            size_t count = GetEngineClassRowCount();
            // The test comes before the decrement, so the unsigned index stops at 0 without
            // wrapping: three rows are visited as 2, 1, 0.
            for (size_t i = count; i-- > 0;)
                RegisterRow(m_Registry, GetEngineClassRows()[i]);
            m_Registry.BuildClassTables();
        }

        ClassRegistry m_Registry;
    };

    // Returns the result by value so that a test can compare it with a list in one expression.
    std::vector<int32_t> Derived(const ClassRegistry& registry, int32_t base, bool onlyNonAbstract)
    {
        std::vector<int32_t> out;
        registry.FindAllDerivedClasses(base, out, onlyNonAbstract);
        return out;
    }
}

TEST(EngineClassTableTests, HasTheEngineClassesWithKnownBases)
{
    ASSERT_EQ(GetEngineClassRowCount(), 79u);
    const EngineClassRow* rows = GetEngineClassRows();
    for (size_t i = 0; i < GetEngineClassRowCount(); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        if (i > 0)
        {
            // Strictly rising IDs also rule out two rows with the same ID.
            EXPECT_LT(rows[i - 1].classID, rows[i].classID);
        }
        // Base 0 is accepted without a lookup because Object is not in the table.
        EXPECT_TRUE(rows[i].baseClassID == 0 || FindEngineClassRow(rows[i].baseClassID) != nullptr);
    }
}

TEST_F(EngineClassTree, FindsNonAbstractBehavioursInIDOrder)
{
    // Comparing whole vectors checks the ascending order as well as the members.
    EXPECT_EQ(Derived(m_Registry, 8, true), (std::vector<int32_t>{ 20, 45, 81, 82, 92, 95, 108, 114, 124, 131, 132, 223, 225 }));
    std::vector<int32_t> all = Derived(m_Registry, 8, false);
    for (int32_t abstractBehaviour : { 8, 53, 133, 180, 320 })
        EXPECT_NE(std::find(all.begin(), all.end(), abstractBehaviour), all.end()) << abstractBehaviour;
    // The 13 concrete classes above plus the 5 abstract ones make 18. The base, 8, is itself part
    // of the result.
    EXPECT_EQ(all.size(), 18u);
}

TEST_F(EngineClassTree, EveryClassDerivesFromObjectAndItself)
{
    // The 79 rows plus Object, which counts as derived from itself.
    EXPECT_EQ(Derived(m_Registry, 0, false).size(), 80u);
    for (size_t i = 0; i < GetEngineClassRowCount(); ++i)
    {
        int32_t id = GetEngineClassRows()[i].classID;
        EXPECT_TRUE(m_Registry.IsDerivedFrom(id, id)) << id;
        EXPECT_TRUE(m_Registry.IsDerivedFrom(id, 0)) << id;
        EXPECT_TRUE(m_Registry.IsRegisteredInTables(id)) << id;
    }
}

TEST_F(EngineClassTree, AnswersDerivationQueries)
{
    struct Case
    {
        int32_t classID;
        int32_t baseClassID;
        bool derived;
    };
    // A class counts as derived from itself only if it is registered: 2047 from 2047 is false.
    // Unknown and negative IDs must give false too, even when asked about Object.
    const Case cases[] = {
        { 1, 0, true },
        { 1, 18, true },
        { 18, 1, false },
        { 89, 27, true },   // Cubemap -> Texture2D -> Texture
        { 95, 8, true },    // Animator -> DirectorPlayer -> Behaviour
        { 224, 4, true },   // RectTransform -> Transform
        { 4, 224, false },
        { 104, 6, false },  // a level manager is no global manager
        { 7, 0, false },    // unused ID
        { 321, 0, false },  // outside the table
        { -1, 0, false },
        { 2047, 2047, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Registry.IsDerivedFrom(c.classID, c.baseClassID), c.derived) << c.classID << " from " << c.baseClassID;
}

TEST_F(EngineClassTree, LooksUpNamesAndBases)
{
    EXPECT_EQ(m_Registry.StringToClassID("Camera"), 20);
    EXPECT_EQ(m_Registry.StringToClassID("TarmicBehaviour"), 114);
    EXPECT_EQ(m_Registry.StringToClassID("NavMeshAreas"), -1);
    // Names are matched with their case.
    EXPECT_EQ(m_Registry.StringToClassID("camera"), -1);
    EXPECT_EQ(m_Registry.StringToClassID(nullptr), -1);
    // An unregistered ID yields an empty string rather than null; EXPECT_STREQ would fail on null.
    EXPECT_STREQ(m_Registry.ClassIDToName(7), "");
    EXPECT_STREQ(m_Registry.ClassIDToName(320), "DirectorPlayer");
    EXPECT_EQ(m_Registry.GetSuperClassID(95), 320);
    // 0 is the answer for Object itself and for an unregistered ID alike, so callers cannot tell
    // these apart from a class directly below Object.
    EXPECT_EQ(m_Registry.GetSuperClassID(0), 0);
    EXPECT_EQ(m_Registry.GetSuperClassID(7), 0);
}

namespace
{
    // A miniature Camera -> Behaviour -> Component chain, to check the real registration template.
    class FakeComponent : public EditorExtension
    {
    public:
        // Only FakeCamera is handed to RegisterObjectClass below, so the other classes reach the
        // registry only if registration follows Super upwards.
        typedef EditorExtension Super;
        static constexpr int32_t kClassID = 2;
        static constexpr const char* kClassName = "Component";
        static constexpr bool kIsAbstract = false;
        explicit FakeComponent(MemLabelId label) : EditorExtension(label) {}
    };

    class FakeBehaviour : public FakeComponent
    {
    public:
        // Each fake class must redeclare Super and the constants. One left out would still compile
        // and silently use the inherited value, such as the base's class ID.
        typedef FakeComponent Super;
        static constexpr int32_t kClassID = 8;
        static constexpr const char* kClassName = "Behaviour";
        // The registry learns from this flag that the class is abstract; the test below expects
        // its factory to return null.
        static constexpr bool kIsAbstract = true;
        explicit FakeBehaviour(MemLabelId label) : FakeComponent(label) {}
    };

    class FakeCamera : public FakeBehaviour
    {
    public:
        typedef FakeBehaviour Super;
        static constexpr int32_t kClassID = 20;
        static constexpr const char* kClassName = "Camera";
        static constexpr bool kIsAbstract = false;
        explicit FakeCamera(MemLabelId label) : FakeBehaviour(label) {}
    };
}

TEST(ClassRegistryTests, RegisteringADerivedClassFirstRegistersItsBases)
{
    ClassRegistry registry;
    registry.RegisterClassCallback(FakeCamera::kClassID, &RegisterObjectClass<FakeCamera>, nullptr, nullptr, nullptr);
    registry.BuildClassTables();

    // Listed from the derived class to the root, so each entry's base is the next one. The loop
    // stops one short, and Object, which has no base, is checked separately.
    const int32_t chain[] = { 20, 8, 2, 18, 0 };
    for (size_t i = 0; i + 1 < sizeof(chain) / sizeof(chain[0]); ++i)
    {
        const ClassInfo* info = registry.GetClassInfo(chain[i]);
        ASSERT_NE(info, nullptr) << chain[i];
        // Comparing addresses shows that base points at the registry's own record, not at a copy.
        EXPECT_EQ(info->base, registry.GetClassInfo(chain[i + 1]));
    }
    const ClassInfo* object = registry.GetClassInfo(0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->base, nullptr);
    EXPECT_EQ(object->factory, nullptr);
    EXPECT_TRUE(object->isAbstract);
    EXPECT_EQ(registry.GetClassInfo(20)->instanceSize, static_cast<int32_t>(sizeof(FakeCamera)));
    // The abstract class has a factory that produces nothing; the concrete one produces.
    EXPECT_EQ(registry.GetClassInfo(8)->factory(kMemBaseObject, kCreateNormal), nullptr);
    EXPECT_TRUE(registry.IsDerivedFrom(20, 18));
}

TEST(ClassRegistryTests, KeepsTheFirstRecordOfAClassID)
{
    ClassRegistry registry;
    registry.RegisterClass(0, -1, "Object", 0, nullptr, true);
    registry.RegisterClass(300, 0, "First", 4, nullptr, false);
    // Differs from the first record in name, size and abstract flag. Its name must not become
    // searchable either, or it would lead to a class called First.
    registry.RegisterClass(300, 0, "Second", 8, nullptr, true);
    EXPECT_STREQ(registry.ClassIDToName(300), "First");
    EXPECT_EQ(registry.StringToClassID("Second"), -1);
    EXPECT_EQ(registry.GetClassInfo(300)->instanceSize, 4);
}

TEST(ClassRegistryTests, RefusesClassIDsOutsideTheTable)
{
    LogCapture log;
    ClassRegistry registry;
    registry.RegisterClass(321, -1, "TooHigh", 0, nullptr, false);
    registry.RegisterClass(-5, -1, "Negative", 0, nullptr, false);
    registry.RegisterClassCallback(-1, &RegisterRowFunction, nullptr, nullptr, nullptr);
    // Every registration above was refused, so the tables are built from an empty registry.
    registry.BuildClassTables();
    EXPECT_EQ(registry.GetClassInfo(321), nullptr);
    EXPECT_EQ(registry.StringToClassID("Negative"), -1);
    EXPECT_EQ(registry.GetRegistrationEntry(-1), nullptr);
    // One message for each refused call: 321, -5 and the callback entry for -1.
    EXPECT_EQ(log.Messages().size(), 3u);
}

namespace
{
    // Hooks are plain functions without a context argument, so they reach the test's vector
    // through this pointer. A test must set it before any hook runs, and clears it before its
    // vector goes out of scope.
    std::vector<std::string>* s_HookCalls = nullptr;
    void InitA() { s_HookCalls->push_back("init 5"); }
    void InitB() { s_HookCalls->push_back("init 40"); }
    void GraphicsB() { s_HookCalls->push_back("graphics 40"); }
    void CleanupA() { s_HookCalls->push_back("cleanup 5"); }
    void CleanupB() { s_HookCalls->push_back("cleanup 40"); }
}

TEST(ClassRegistryTests, RunsClassHooksInClassIDOrder)
{
    std::vector<std::string> calls;
    s_HookCalls = &calls;
    ClassRegistry registry;
    // Entered out of order on purpose.
    registry.RegisterClassCallback(40, &RegisterRowFunction, InitB, GraphicsB, CleanupB);
    // The missing graphics hook must be skipped, which is why only 40 appears for that phase.
    registry.RegisterClassCallback(5, &RegisterRowFunction, InitA, nullptr, CleanupA);
    registry.CallClassPostRegistration();
    registry.CallClassPostGraphicsInit();
    // Clean-up runs in ascending ID order as well, not in reverse of initialisation.
    registry.CleanupClassRegistrations();
    EXPECT_EQ(calls, (std::vector<std::string>{ "init 5", "init 40", "graphics 40", "cleanup 5", "cleanup 40" }));
    // The entry table is gone after clean-up.
    EXPECT_EQ(registry.GetRegistrationEntry(40), nullptr);
    s_HookCalls = nullptr;
}

TEST(ClassRegistryTests, ADuplicateEntryIsReportedAndReplacesTheFirst)
{
    std::vector<std::string> calls;
    s_HookCalls = &calls;
    LogCapture log;
    ClassRegistry registry;
    registry.RegisterClassCallback(5, &RegisterRowFunction, InitA, nullptr, nullptr);
    // Shows that the first entry logs nothing, so the single message counted below comes from the
    // duplicate.
    EXPECT_TRUE(log.Messages().empty());
    registry.RegisterClassCallback(5, &RegisterRowFunction, InitB, nullptr, nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("ClassID: 5 is already registered. ClassID's have to be unique"), std::string::npos);
    registry.CallClassPostRegistration();
    // "init 40" is just the label InitB writes. Seeing it for ID 5 proves that the second entry's
    // hook ran and that InitA was dropped.
    EXPECT_EQ(calls, (std::vector<std::string>{ "init 40" }));
    s_HookCalls = nullptr;
}
