// Tests of game managers: context slots cleared on destruction, level-manager collection and
// destruction, and rebuilding the context after a level load.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Counts the Reset calls and keeps the mode of each AwakeFromLoad call, so a test can tell how
    // a manager was brought up. It is a global manager, which the level collection and level
    // destruction must pass over.
    class TestTimeManager : public GlobalGameManager
    {
    public:
        typedef GlobalGameManager Super;
        static constexpr int32_t kClassID = 303;
        static constexpr const char* kClassName = "TestTimeManager";
        static constexpr bool kIsAbstract = false;
        explicit TestTimeManager(MemLabelId label) : GlobalGameManager(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        void Reset() override { resetCalls++; }
        void AwakeFromLoad(AwakeFromLoadMode mode) override { awakeModes.push_back(mode); }
        int resetCalls = 0;
        std::vector<int> awakeModes;
    };

    // Keeps the inherited IncludeInLevelCollection, so unlike TestSceneSettings it appears in the
    // filtered collection too.
    class TestRenderSettings : public LevelGameManager
    {
    public:
        typedef LevelGameManager Super;
        static constexpr int32_t kClassID = 304;
        static constexpr const char* kClassName = "TestRenderSettings";
        static constexpr bool kIsAbstract = false;
        explicit TestRenderSettings(MemLabelId label) : LevelGameManager(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
    };

    // A level manager that asks to be left out of the filtered collection.
    class TestSceneSettings : public LevelGameManager
    {
    public:
        typedef LevelGameManager Super;
        static constexpr int32_t kClassID = 305;
        static constexpr const char* kClassName = "TestSceneSettings";
        static constexpr bool kIsAbstract = false;
        explicit TestSceneSettings(MemLabelId label) : LevelGameManager(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        bool IncludeInLevelCollection() const override { return false; }
    };

    class GameManagerTests : public testing::Test
    {
    protected:
        // Runs before each test, but the registration helper keeps one static flag per class, so
        // only the first call for a class registers it.
        void SetUp() override
        {
            EnsureTestClassRegistered<TestTimeManager>();
            EnsureTestClassRegistered<TestRenderSettings>();
            EnsureTestClassRegistered<TestSceneSettings>();
        }

        void TearDown() override
        {
            // Leave no test manager alive for the next test's searches.
            for (int32_t classID : { TestTimeManager::kClassID, TestRenderSettings::kClassID, TestSceneSettings::kClassID })
            {
                // The live objects are gathered first and destroyed afterwards, so the search is
                // over before objects start to go away. Their order does not matter here, hence
                // the false.
                std::vector<Object*> live;
                Object::FindObjectsOfType(classID, live, false);
                for (Object* object : live)
                    DestroySingleObject(object);
            }
        }

        // A context whose slots hold the test classes instead of the engine's.
        static ManagerContext TestContext()
        {
            // Three slots get a test class and the others keep what the constructor gave them. The
            // context is returned by value, so a test changes its own copy and not the
            // process-wide one.
            ManagerContext context;
            context.m_ManagerClassIDs[kTimeManagerSlot] = TestTimeManager::kClassID;
            context.m_ManagerClassIDs[kSceneSettingsSlot] = TestSceneSettings::kClassID;
            context.m_ManagerClassIDs[kRenderSettingsSlot] = TestRenderSettings::kClassID;
            return context;
        }

        // Instance ID 0 asks for a new run-time ID. The cast is unchecked and relies on
        // T::kClassID being registered for T, which SetUp sees to.
        template<class T>
        static T* Make()
        {
            return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateNormal));
        }
    };
}

TEST_F(GameManagerTests, ADestroyedManagerLeavesEveryContextSlotAtOnce)
{
    TestTimeManager* manager = Make<TestTimeManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(manager->GetName(), "TestTimeManager");
    // These slots belong to the process-wide context, which outlives the test, so the old managers
    // are kept and put back at the end.
    Object* previous7 = GetManagerFromContext(kTimeManagerSlot);
    Object* previous12 = GetManagerFromContext(kResourceManagerSlot);
    SetManagerInContext(kTimeManagerSlot, manager);
    // The same manager goes into a second slot, so clearing only the first match on destruction
    // would leave a dangling pointer here.
    SetManagerInContext(kResourceManagerSlot, manager);
    EXPECT_TRUE(HasManagerInContext(kTimeManagerSlot));
    DestroySingleObject(manager);
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromContext(kResourceManagerSlot), nullptr);
    SetManagerInContext(kTimeManagerSlot, previous7);
    SetManagerInContext(kResourceManagerSlot, previous12);
}

TEST_F(GameManagerTests, RebuildFillsSlotsFromLiveManagersAndMakesTheMissingOnes)
{
    LogCapture log;
    TestTimeManager* time = Make<TestTimeManager>();
    // Two live managers of one class compete for a single slot.
    TestRenderSettings* firstRender = Make<TestRenderSettings>();
    TestRenderSettings* secondRender = Make<TestRenderSettings>();
    ManagerContext context = TestContext();
    context.m_Managers[kPlayerSettingsSlot] = time; // class -1: must end up empty

    // The null second argument means there is no awake queue to process first.
    RebuildManagerContext(context, nullptr);

    EXPECT_EQ(context.m_Managers[kTimeManagerSlot], time);
    // Two loaded: reported once, and the one with the lower instance ID (made later) wins.
    Object* winner = firstRender->GetInstanceID() < secondRender->GetInstanceID() ? firstRender : secondRender;
    // Run-time IDs count down: with -12 for the first and -14 for the second, the second would
    // win. The winner is worked out by comparing, so the test does not depend on the actual
    // numbers.
    EXPECT_EQ(context.m_Managers[kRenderSettingsSlot], winner);
    // One message in total also shows that making the missing scene settings logged nothing.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("Multiple managers are loaded of type: TestRenderSettings"), std::string::npos);
    // None loaded: made from code, silently.
    Object* made = context.m_Managers[kSceneSettingsSlot];
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassID(), TestSceneSettings::kClassID);
    EXPECT_STREQ(made->GetName(), "TestSceneSettings");
    // Slots without a class must be empty after the rebuild, including the player settings slot
    // that was given a manager above.
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
    {
        if (context.m_ManagerClassIDs[slot] == kUndefinedClassID)
        {
            EXPECT_EQ(context.m_Managers[slot], nullptr) << slot;
        }
    }
}

TEST_F(GameManagerTests, ManagersMadeFromCodeAreResetAndAwoken)
{
    Object* made = CreateManagerFromCode(TestTimeManager::kClassID);
    ASSERT_NE(made, nullptr);
    TestTimeManager* manager = static_cast<TestTimeManager*>(made);
    // One Reset and one AwakeFromLoad in the default mode are expected. The two are recorded
    // separately, so their relative order is not checked.
    EXPECT_EQ(manager->resetCalls, 1);
    EXPECT_EQ(manager->awakeModes, (std::vector<int>{ kDefaultAwakeFromLoad }));
    EXPECT_EQ(manager->GetMemoryLabel(), kMemBaseObject);
    EXPECT_EQ(CreateManagerFromCode(GlobalGameManager::kClassID), nullptr); // abstract
}

TEST_F(GameManagerTests, LevelManagersAreCollectedInSlotOrderAndDestroyed)
{
    TestTimeManager* time = Make<TestTimeManager>();
    TestSceneSettings* scene = Make<TestSceneSettings>();
    TestRenderSettings* render = Make<TestRenderSettings>();
    // The slots are filled by hand, without a rebuild, so the result depends only on these three
    // managers.
    ManagerContext context = TestContext();
    context.m_Managers[kTimeManagerSlot] = time;
    context.m_Managers[kSceneSettingsSlot] = scene;
    context.m_Managers[kRenderSettingsSlot] = render;

    std::vector<int32_t> all;
    CollectLevelManagerIDs(context, all, false);
    // The time manager is left out because it is not a level manager. Scene settings come before
    // render settings because their slot comes first.
    EXPECT_EQ(all, (std::vector<int32_t>{ scene->GetInstanceID(), render->GetInstanceID() }));
    std::vector<int32_t> filtered;
    CollectLevelManagerIDs(context, filtered, true);
    // With the filter on, scene settings drop out because their IncludeInLevelCollection returns
    // false.
    EXPECT_EQ(filtered, (std::vector<int32_t>{ render->GetInstanceID() }));

    // The ID is read while the manager is surely alive, so the check below need not touch the
    // object if it was destroyed by mistake.
    int32_t timeID = time->GetInstanceID();
    // Afterwards scene and render are dangling pointers, which is why the checks go through the
    // IDs. The list is the unfiltered one, so scene settings must be gone as well although the
    // filter leaves them out.
    DestroyLevelManagers(context);
    for (int32_t id : all)
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(Object::IDToPointer(timeID), time);
}

namespace
{
    // The hook receives only the queue, so the count has to live outside the function.
    int s_AwakeQueueCalls = 0;
    void CountAwakeQueue(AwakeFromLoadQueue&) { s_AwakeQueueCalls++; }
}

TEST_F(GameManagerTests, RebuildHasTheAwakeQueueProcessedFirst)
{
    ManagerContext context = TestContext();
    // The hook stays installed for the whole process until it is replaced, so the test sets it
    // back to null at its end.
    SetAwakeQueueFirstBucketHook(CountAwakeQueue);
    s_AwakeQueueCalls = 0;
    // Without a queue the hook must not run. This rebuild also makes the managers that are
    // missing; TearDown destroys them.
    RebuildManagerContext(context, nullptr);
    EXPECT_EQ(s_AwakeQueueCalls, 0);
    // The queue is opaque here; the hook only receives it.
    RebuildManagerContext(context, reinterpret_cast<AwakeFromLoadQueue*>(&context));
    // The context's address serves merely as a non-null queue pointer, and the count shows one
    // call for one rebuild.
    EXPECT_EQ(s_AwakeQueueCalls, 1);
    SetAwakeQueueFirstBucketHook(nullptr);
}
