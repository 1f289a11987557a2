// Tests of the physics manager and the kit's life: start-up with its gravity and shut-down with
// every kit block given back, a kit that cannot start, the stored form with its older names and
// clamps, and the filter shader's cases.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Physics/PhysicsKitAdapters.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsManagerTransfer.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // A physics manager as an older or damaged file stores it, written apart from the manager's
    // own walk.
    struct StoredPhysicsManager
    {
        // Picks the field names in Transfer: 1 writes the two older names, any other value the
        // current ones.
        int16_t version = 2;
        // The fields that the load test reads back differ from a fresh manager's defaults (gravity
        // -3 against -9.81, bounce 4 against 2), so a field that fails to load shows up as its
        // default.
        Vector3f m_Gravity{ 0.0f, -3.0f, 0.0f };
        PhysicMaterialReference m_DefaultMaterial;
        float m_BounceThreshold = 4.0f;
        float m_SleepThreshold = 0.25f;
        float m_DefaultContactOffset = 0.05f;
        int32_t m_SolverIterationCount = 12;
        bool m_QueriesHitTriggers = false;
        bool m_EnableAdaptiveForce = true;
        // Bit 0 is clear in all 32 words, so the matrix is not symmetric: word 3 leaves out layer
        // 0 while word 0 still has bit 3 set. The load test asks for the pair (3, 0).
        std::vector<uint32_t> m_LayerCollisionMatrix = std::vector<uint32_t>(32, 0xFFFFFFFEu);

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(m_Gravity, "m_Gravity", 0x800);
            transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 0x800);
            // Only this name and the trigger flag's below change with the version. The older
            // spelling has to stay as it is, because fields are found by name when the stored tree
            // is converted.
            transfer.Transfer(m_BounceThreshold, version == 1 ? "m_BounceTreshold" : "m_BounceThreshold", 0x800);
            transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
            transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
            transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
            transfer.Transfer(m_QueriesHitTriggers, version == 1 ? "m_RaycastsHitTriggers" : "m_QueriesHitTriggers");
            transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
            // Two bools come just before, so the position is aligned again ahead of the array. The
            // manager's own walk has to pad at the same place for the binary form to agree.
            transfer.Align();
            transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 0x1);
        }
        // Gives the manager's type name instead of the struct's, since the bytes stand for a
        // stored manager.
        static const char* GetTypeString() { return "PhysicsManager"; }
    };

    // Gives nothing: the kit cannot make its foundation.
    class FailingAllocator : public PhysicsKit::AllocatorCallback
    {
    public:
        // Every request fails, so there is never a block for deallocate to take back.
        void* allocate(size_t, const char*, const char*, int) override { return nullptr; }
        void deallocate(void*) override {}
    };

    // Starts the kit before each test and shuts it down after, so no test sees another's scene. A
    // test that leaves a kit block behind fails in its own TearDown.
    class PhysicsManagerTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            EnsureEngineClassesRegistered();
            ClassRegistry& registry = ClassRegistry::Get();
            // The registry outlives the suite and another suite may have registered these classes
            // already. The lookup keeps the registration, the table build and the context's start
            // from running twice.
            if (registry.GetClassInfo(PhysicsManager::kClassID) == nullptr)
            {
                RegisterPhysicsClasses(registry);
                registry.BuildClassTables();
                GetManagerContext().Initialize();
            }
        }

        void SetUp() override
        {
            InitializePhysics();
            // A fatal failure here makes the framework skip the test body, so the bodies can use
            // the scene without checking the kit again.
            ASSERT_TRUE(IsPhysicsKitUp());
        }

        void TearDown() override
        {
            // Managers put in the slot live on the test body's stack and are gone by now. The slot
            // is emptied before the shut-down so that nothing in it can reach one through the
            // context.
            SetManagerInContext(kPhysicsManagerSlot, nullptr);
            CleanupPhysics();
            EXPECT_EQ(GetPhysicsKitAllocator().GetLiveAllocationCount(), 0);
        }
    };
}

TEST_F(PhysicsManagerTest, KitStartsWithItsSceneAndMaterialsAndGivesEveryBlockBack)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    ASSERT_NE(scene, nullptr);
    // No manager is in the slot yet, so this is the gravity the scene gets from start-up itself.
    EXPECT_FLOAT_EQ(scene->getGravity().y, -9.81f);
    ASSERT_NE(GetKitMaterial(0), nullptr);
    ASSERT_NE(GetKitMaterial(1), nullptr);
    EXPECT_NE(GetKitMaterial(1)->getFlags() & PhysicsKit::eDISABLE_FRICTION, 0u);
    // Shows that the kit's blocks do pass through the counting allocator. Without it the zero
    // expected in TearDown would also hold for an allocator that nobody uses.
    EXPECT_GT(GetPhysicsKitAllocator().GetLiveAllocationCount(), 0);

    // A manager in slot 9 applies its gravity and the default material to the scene.
    PhysicsManager manager(kMemPhysics);
    // Filling the slot is enough to connect the manager: the event callback and material 0 are
    // checked before AwakeFromLoad is called.
    SetManagerInContext(kPhysicsManagerSlot, &manager);
    EXPECT_EQ(scene->getSimulationEventCallback(), &manager);
    EXPECT_FLOAT_EQ(GetKitMaterial(0)->getDynamicFriction(), 0.6f);
    EXPECT_FLOAT_EQ(GetKitMaterial(0)->getRestitution(), 0.0f);
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(scene->getBounceThresholdVelocity(), 2.0f);

    // A step runs as a job through the dispatcher and raises the completion task's flag.
    CompletionTask& completion = GetCompletionTask(0);
    // The completion task needs its dispatcher and scene before simulate is handed the task.
    completion.Prepare(&GetPhysicsJobDispatcher(), scene);
    scene->simulate(0.02f, &completion);
    // Drops the test's own hold on the task; until then the task cannot finish, even when the step
    // has. IsDone is then expected before fetchResults, so the flag does not depend on the results
    // being fetched.
    completion.removeReference();
    EXPECT_TRUE(completion.IsDone());
    EXPECT_TRUE(scene->fetchResults(true));
    // The manager is destroyed at the end of this body, before TearDown ends the scene, so it must
    // stop being the scene's callback first.
    manager.CleanupBeforeDestroy();
    EXPECT_EQ(scene->getSimulationEventCallback(), nullptr);
}

TEST_F(PhysicsManagerTest, FreshManagerHasTheDefaults)
{
    PhysicsManager manager(kMemPhysics);
    // This manager never enters the slot or loads anything, so the getters show what construction
    // alone gives. The floats are stored and compared without arithmetic, which is why exact
    // equality works.
    EXPECT_EQ(manager.GetGravity().y, -9.81f);
    EXPECT_EQ(manager.GetBounceThreshold(), 2.0f);
    EXPECT_EQ(manager.GetSleepThreshold(), 0.005f);
    EXPECT_EQ(manager.GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(manager.GetSolverIterationCount(), 6);
    EXPECT_TRUE(manager.GetQueriesHitTriggers());
    // One word for each layer with all bits set: every pair of layers collides until told
    // otherwise.
    ASSERT_EQ(manager.GetLayerCollisionMatrix().size(), 32u);
    for (uint32_t word : manager.GetLayerCollisionMatrix())
        EXPECT_EQ(word, 0xFFFFFFFFu);
}

TEST_F(PhysicsManagerTest, StoredFormLoadsOlderNamesClampsIterationsAndRefusesZeroOffset)
{
    struct Case
    {
        int16_t version;
        int32_t storedIterations;
        float storedOffset;
        int32_t iterations;
        float offset;
        bool logsOffsetError;
    };
    // Iterations are held to 1 to 100: 0 becomes 1, 500 becomes 100, and 12 passes unchanged. An
    // offset of 0 is refused with an error and the default 0.01 stays. The first row alone uses
    // version 1, so it covers the older names.
    const Case cases[] = {
        { 1, 12, 0.05f, 12, 0.05f, false },
        { 2, 0, 0.05f, 1, 0.05f, false },
        { 2, 500, 0.05f, 100, 0.05f, false },
        { 2, 6, 0.0f, 6, 0.01f, true },
    };
    for (const Case& c : cases)
    {
        // The stored iteration counts 12, 0, 500 and 6 are all different, so the count alone tells
        // which row failed.
        SCOPED_TRACE(c.storedIterations);
        StoredPhysicsManager stored;
        stored.version = c.version;
        stored.m_SolverIterationCount = c.storedIterations;
        stored.m_DefaultContactOffset = c.storedOffset;
        const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
        TypeTree tree;
        // The tree is described from the same object as the bytes, so with version 1 it carries
        // the older names and the conversion has to map them.
        DescribeObject(stored, tree);

        // Made anew for each row; otherwise values loaded by an earlier row could hide a field
        // that was not read.
        PhysicsManager manager(kMemPhysics);
        LogCapture log;
        EXPECT_FALSE(ConvertObjectBytes(manager, tree, bytes).outOfBounds);
        EXPECT_EQ(manager.GetSolverIterationCount(), c.iterations);
        EXPECT_EQ(manager.GetDefaultContactOffset(), c.offset);
        // Compared with the row's flag, so the check also fails when a valid offset logs the
        // error.
        EXPECT_EQ(log.Contains("The default contact offset must be greater than zero"), c.logsOffsetError);
        // The bounce threshold and the trigger flag are the renamed fields. If an older name were
        // not recognised, they would keep the defaults 2.0 and true.
        EXPECT_EQ(manager.GetBounceThreshold(), 4.0f);
        EXPECT_FALSE(manager.GetQueriesHitTriggers());
        EXPECT_EQ(manager.GetSleepThreshold(), 0.25f);
        EXPECT_EQ(manager.GetGravity().y, -3.0f);
        EXPECT_TRUE(manager.GetIgnoreLayerCollision(3, 0));
    }
}

TEST_F(PhysicsManagerTest, StoredFormRoundTripsInTheBinaryKinds)
{
    PhysicsManager written(kMemPhysics);
    written.SetIgnoreLayerCollision(4, 9, true);
    written.SetEnableAdaptiveForce(true);
    const std::vector<uint8_t> bytes = WriteObjectBytes(written);
    PhysicsManager read(kMemPhysics);
    // This read follows the manager's own walk without a tree, so writer and reader must visit the
    // same fields in the same order. An end position equal to the size shows that no byte was left
    // over.
    const ReadOutcome outcome = ReadObjectBytes<BinaryReadTransfer>(read, bytes);
    EXPECT_FALSE(outcome.outOfBounds);
    EXPECT_EQ(outcome.endPosition, bytes.size());
    // Set as (4, 9) and asked as (9, 4): the setter has to record the pair for both orders.
    EXPECT_TRUE(read.GetIgnoreLayerCollision(9, 4));
    EXPECT_TRUE(read.GetEnableAdaptiveForce());
}

TEST_F(PhysicsManagerTest, FilterShaderCases)
{
    PhysicsManager manager(kMemPhysics);
    // The shader takes no manager as an argument, so the manager is put in the context before the
    // ignored pair is set.
    SetManagerInContext(kPhysicsManagerSlot, &manager);
    // Layer 31 against itself is the last bit of the last word, the far edge of the matrix.
    manager.SetIgnoreLayerCollision(31, 31, true);
    using namespace PhysicsKit;
    // Word 0 holds the layer in its low bits with the report flags above it, word 1 the collider's
    // handle, word 2 the per-shape bits.
    auto data = [](uint32_t layer, uint32_t handle, uint32_t word2, uint32_t reports = 0) { return FilterData{ layer | reports, handle, word2, 0 }; };
    struct Case
    {
        const char* name;
        uint32_t attributes0;
        FilterData data0;
        uint32_t attributes1;
        FilterData data1;
        uint16_t filter;
        uint16_t pairFlags;
    };
    // Reports 0x21400 in word 0 come back as pair flags 0x214, eight bits lower, joined with
    // 0x401. Bit 4 in word 2 adds 0x801 against a static body but not against a dynamic one; 12,
    // which is 4 and 8 together, adds it there too, even when set on the second object.
    const Case cases[] = {
        { "layers 31 and 31 ignored", eFILTER_OBJECT_RIGID_DYNAMIC, data(31, 1, 2), eFILTER_OBJECT_RIGID_STATIC, data(31, 2, 1), eFILTER_SUPPRESS, 0 },
        { "collisions disabled", eFILTER_OBJECT_RIGID_DYNAMIC, data(0, 1, 2 | 0x10), eFILTER_OBJECT_RIGID_STATIC, data(0, 2, 1), eFILTER_SUPPRESS, 0 },
        { "plain contact with reports", eFILTER_OBJECT_RIGID_DYNAMIC, data(0, 1, 2, 0x21400), eFILTER_OBJECT_RIGID_STATIC, data(0, 2, 1), eFILTER_DEFAULT, 0x214 | 0x401 },
        { "trigger", eFILTER_OBJECT_RIGID_DYNAMIC | eFILTER_OBJECT_TRIGGER, data(0, 1, 2), eFILTER_OBJECT_RIGID_STATIC, data(0, 2, 1), eFILTER_DEFAULT, 0x14 },
        { "continuous against static", eFILTER_OBJECT_RIGID_DYNAMIC, data(0, 1, 2 | 4), eFILTER_OBJECT_RIGID_STATIC, data(0, 2, 1), eFILTER_DEFAULT, 0x401 | 0x801 },
        { "continuous dynamic against dynamic", eFILTER_OBJECT_RIGID_DYNAMIC, data(0, 1, 2), eFILTER_OBJECT_RIGID_DYNAMIC, data(0, 2, 2 | 12), eFILTER_DEFAULT, 0x401 | 0x801 },
        { "continuous against static only", eFILTER_OBJECT_RIGID_DYNAMIC, data(0, 1, 2 | 4), eFILTER_OBJECT_RIGID_DYNAMIC, data(0, 2, 2), eFILTER_DEFAULT, 0x401 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint16_t pairFlags = 0;
        // The leading :: names the global shader, whatever the using-directive above brings in.
        EXPECT_EQ(::SimulationFilterShader(c.attributes0, c.data0, c.attributes1, c.data1, pairFlags), c.filter);
        // For a suppressed pair only the filter result counts; the 0 in those rows is not
        // compared.
        if (c.filter == eFILTER_DEFAULT)
        {
            EXPECT_EQ(pairFlags, c.pairFlags);
        }
        // A trigger pair is never solved.
        if ((c.attributes0 | c.attributes1) & eFILTER_OBJECT_TRIGGER)
        {
            EXPECT_EQ(pairFlags & eSOLVE_CONTACT, 0);
        }
    }
    LogCapture log;
    // 32 is the first number past the range: the answer is false and the error is logged.
    EXPECT_FALSE(manager.GetIgnoreLayerCollision(32, 0));
    EXPECT_TRUE(log.Contains("layer numbers must be between 0 and 31"));
}

TEST(PhysicsKitFailure, LogsOnceAndLeavesEveryOperationQuiet)
{
    EnsureEngineClassesRegistered();
    // Outside the fixture, because its SetUp would start a working kit first. The allocator is
    // declared before the start-up call so that it outlives everything that may hold it.
    FailingAllocator failing;
    LogCapture log;
    InitializePhysicsWithAllocator(failing);
    EXPECT_FALSE(IsPhysicsKitUp());
    EXPECT_EQ(GetPhysicsScene(), nullptr);
    // Counts the matches, since a plain search could not tell one message from two.
    int couldNotLoad = 0;
    for (const std::string& message : log.Messages())
        couldNotLoad += message.find("Couldn't load physics") != std::string::npos ? 1 : 0;
    EXPECT_EQ(couldNotLoad, 1);

    // The manager and the module go on without the kit.
    log.Clear();
    PhysicsManager manager(kMemPhysics);
    manager.Reset();
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    // Without the kit the zero is turned down silently and the offset stays 0.01, unlike the load
    // of a stored zero, which logs an error.
    manager.SetDefaultContactOffset(0.0f);
    CreatePhysicsScene(false);
    RecreatePhysicsSceneIfEmpty(manager);
    // Shut-down must also cope with a start-up that never finished.
    CleanupPhysics();
    EXPECT_EQ(GetPhysicsScene(), nullptr);
    EXPECT_EQ(manager.GetDefaultContactOffset(), 0.01f);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(PhysicsKitAdapters, KitReportsReachTheLogOnceEach)
{
    // The stream is called directly, so no kit has to be running.
    ErrorStream& stream = GetPhysicsErrorStream();
    LogCapture log;
    stream.reportError(PhysicsKit::ePERF_WARNING, "slow", "kit.cpp", 1);
    stream.reportError(PhysicsKit::eDEBUG_WARNING, "hint", "kit.cpp", 2);
    // Performance and debug warnings are dropped. Of the four reports only the debug info and the
    // invalid parameter arrive, the first as a plain log entry and the second as an error.
    EXPECT_TRUE(log.Messages().empty());
    stream.reportError(PhysicsKit::eDEBUG_INFO, "note", "kit.cpp", 3);
    stream.reportError(PhysicsKit::eINVALID_PARAMETER, "bad", "kit.cpp", 4);
    // Fatal on a mismatch, because the two lines below index into the list.
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Types()[0], kLogTypeLog);
    EXPECT_EQ(log.Types()[1], kLogTypeError);
}
