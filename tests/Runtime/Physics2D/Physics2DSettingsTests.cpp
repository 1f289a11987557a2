// Tests of the 2D settings and the world's module: the stored form with its older names, the
// rename and the clamps, the layer matrix's range error, and the body angle's twist rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DSettingsTransfer.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The settings as an older or damaged file stores them, written apart from the class's walk.
    struct StoredPhysics2DSettings
    {
        // Steers which names Transfer writes: 1 selects the m_Raycasts... names and any other
        // value the m_Queries... ones.
        int16_t version = 2;
        Vector2f m_Gravity{ 0.0f, -3.0f };
        PhysicsMaterial2DReference m_DefaultMaterial;
        int32_t m_VelocityIterations = 8;
        int32_t m_PositionIterations = 3;
        // Parallel to the names array in Transfer: index 0 is m_VelocityThreshold, 1 is
        // m_MaxLinearCorrection and 5 is m_MinPenetrationForPenalty. Tests set values by index, so
        // both arrays must keep the same order.
        float floats[11] = { 1.0f, 0.2f, 8.0f, 100.0f, 360.0f, 0.01f, 0.2f, 0.75f, 0.5f, 0.01f, 2.0f };
        bool hitTriggers = true;
        bool startInColliders = true;
        bool changeStops = false;
        // Independent of version, because the callback setting's rename is tested within version 2
        // as well.
        bool oldCallbackName = false;
        std::vector<uint32_t> m_LayerCollisionMatrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            static const char* const names[11] = { "m_VelocityThreshold", "m_MaxLinearCorrection", "m_MaxAngularCorrection",
                "m_MaxTranslationSpeed", "m_MaxRotationSpeed", "m_MinPenetrationForPenalty", "m_BaumgarteScale",
                "m_BaumgarteTimeOfImpactScale", "m_TimeToSleep", "m_LinearSleepTolerance", "m_AngularSleepTolerance" };
            // Both the bytes and the type tree that Load builds come from this one walk, so the
            // version, names and order they carry agree.
            transfer.SetVersion(version);
            transfer.Transfer(m_Gravity, "m_Gravity", 0x200000);
            transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
            transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
            transfer.Transfer(m_PositionIterations, "m_PositionIterations");
            for (int i = 0; i < 11; ++i)
                transfer.Transfer(floats[i], names[i]);
            transfer.Transfer(hitTriggers, version == 1 ? "m_RaycastsHitTriggers" : "m_QueriesHitTriggers");
            transfer.Transfer(startInColliders, version == 1 ? "m_RaycastsStartInColliders" : "m_QueriesStartInColliders");
            transfer.Transfer(changeStops, oldCallbackName ? "m_DeleteStopsCallbacks" : "m_ChangeStopsCallbacks");
            // Closes the run of bools so that the vector after them starts aligned.
            transfer.Align();
            transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
        }
        static const char* GetTypeString() { return "Physics2DSettings"; }
    };

    class Physics2DSettingsTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            EnsurePhysicsTestEnvironment();
        }
        // Every test starts with a fresh 2D module; the world exists from here until CleanupClass.
        void SetUp() override { Physics2DSettings::InitializeClass(); }
        // The module test has already called CleanupClass in its body, so there this is a second
        // call and must do no harm.
        void TearDown() override { Physics2DSettings::CleanupClass(); }

        // Loads the stored form as the loader does: a converting read, then the consistency check.
        static void Load(StoredPhysics2DSettings& stored, Physics2DSettings& settings)
        {
            // The bytes and the tree describe the same stored object. The read then matches the
            // tree's fields to those the settings ask for, which is where old names are resolved.
            // The clamps are applied afterwards by CheckConsistency, so checking values before
            // that call would show the raw ones.
            const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
            TypeTree tree;
            DescribeObject(stored, tree);
            EXPECT_FALSE(ConvertObjectBytes(settings, tree, bytes).outOfBounds);
            settings.CheckConsistency();
        }
    };
}

TEST_F(Physics2DSettingsTest, StoredFormLoadsOlderNamesTheRenameAndClampsIterations)
{
    struct Case
    {
        int16_t version;
        bool oldCallbackName;
        int32_t storedIterations;
        int32_t iterations;
    };
    // The first row covers the version 1 query names and the second the old callback name.
    // Iterations below 1 are raised to 1, so 0 and -5 both load as 1, while 1 and 12 pass
    // unchanged.
    const Case cases[] = {
        { 1, false, 0, 1 },
        { 2, true, -5, 1 },
        { 2, false, 1, 1 },
        { 2, false, 12, 12 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.storedIterations);
        StoredPhysics2DSettings stored;
        stored.version = c.version;
        stored.oldCallbackName = c.oldCallbackName;
        stored.m_VelocityIterations = c.storedIterations;
        stored.m_PositionIterations = c.storedIterations;
        // The three bools are the reverse of the struct's own defaults, so the checks below depend
        // on these values travelling under the chosen names.
        stored.hitTriggers = false;
        stored.startInColliders = false;
        stored.changeStops = true;
        Physics2DSettings settings(kMemPhysics);
        settings.Reset();
        Load(stored, settings);
        EXPECT_EQ(settings.GetVelocityIterations(), c.iterations);
        EXPECT_EQ(settings.GetPositionIterations(), c.iterations);
        EXPECT_FALSE(settings.GetQueriesHitTriggers());
        EXPECT_FALSE(settings.GetQueriesStartInColliders());
        EXPECT_TRUE(settings.GetChangeStopsCallbacks());
        EXPECT_EQ(settings.GetGravity().y, -3.0f);
    }
}

TEST_F(Physics2DSettingsTest, FloatsAreHeldToTheirRangesAndNonFiniteOnesTakeTheDefault)
{
    struct Case
    {
        float minPenetration;
        float linearCorrection;
        float velocityThreshold;
        float expectedPenetration;
        float expectedCorrection;
        float expectedThreshold;
    };
    // Every ordered comparison with NaN is false, so a plain range clamp can let it through;
    // non-finite values need a test of their own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The first row exceeds the upper limits of penetration (1) and threshold (1000000), while a
    // correction of 3 is still in range. The second lies below the shared lower limit of 0.0001.
    // In the third, infinity takes the default 0.2 and not the upper limit.
    const Case cases[] = {
        { 3.0f, 3.0f, 5e6f, 1.0f, 3.0f, 1000000.0f },
        { 0.0f, -1.0f, 0.00001f, 0.0001f, 0.0001f, 0.0001f },
        { nan, inf, nan, 0.01f, 0.2f, 1.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.minPenetration);
        StoredPhysics2DSettings stored;
        stored.floats[5] = c.minPenetration;
        stored.floats[1] = c.linearCorrection;
        stored.floats[0] = c.velocityThreshold;
        Physics2DSettings settings(kMemPhysics);
        settings.Reset();
        Load(stored, settings);
        // Exact comparison works because each expected value is a limit, a default or the stored
        // number itself, with no arithmetic in between.
        EXPECT_EQ(settings.GetMinPenetrationForPenalty(), c.expectedPenetration);
        EXPECT_EQ(settings.GetMaxLinearCorrection(), c.expectedCorrection);
        EXPECT_EQ(settings.GetVelocityThreshold(), c.expectedThreshold);
    }
}

TEST_F(Physics2DSettingsTest, LayerMatrixAnswersAndRefusesLayersOutOfRange)
{
    Physics2DSettings settings(kMemPhysics);
    settings.Reset();
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(3, 5));
    // Set as (3, 5) and read as (5, 3): the matrix is symmetric, so the order of the layers does
    // not matter.
    settings.SetIgnoreLayerCollision(3, 5, true);
    EXPECT_TRUE(settings.GetIgnoreLayerCollision(5, 3));
    // Must exist before the failing call to catch its message. Layer 32 is the first one out of
    // range, and the answer for it is false.
    LogCapture log;
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(3, 32));
    EXPECT_TRUE(log.Contains("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));

    // The matrix survives the binary round trip.
    const std::vector<uint8_t> bytes = WriteObjectBytes(settings);
    Physics2DSettings read(kMemPhysics);
    // Starts from defaults, where layers 3 and 5 collide, so an ignored pair after the read can
    // only have come from the bytes.
    read.Reset();
    // Ending exactly at the size shows that the read consumes everything the write produced.
    EXPECT_EQ(ReadObjectBytes<BinaryReadTransfer>(read, bytes).endPosition, bytes.size());
    EXPECT_TRUE(read.GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(read.GetIgnoreLayerCollision(3, 4));
}

TEST_F(Physics2DSettingsTest, ModuleOwnsOneWorldAndItsHooksStepIt)
{
    // The world and its ground body exist before any manager is installed; installing the manager
    // only adds the hooks.
    EXPECT_NE(GetPhysics2DWorld(), nullptr);
    EXPECT_NE(GetGroundBody2D(), nullptr);
    InstallPhysics2DManager();
    ASSERT_NE(GetIPhysics2D(), nullptr);
    // With no bodies the step still runs and changes nothing.
    GetIPhysics2D()->FixedUpdate();
    GetIPhysics2D()->Update();
    EXPECT_NE(GetGroundBody2D(), nullptr);
    // The hooks go first and the world after them, so no hook is left that could step a world
    // already freed.
    RemovePhysics2DManager();
    EXPECT_EQ(GetIPhysics2D(), nullptr);
    Physics2DSettings::CleanupClass();
    EXPECT_EQ(GetPhysics2DWorld(), nullptr);
}

TEST(Physics2DTwistTest, TiltedTwistedTransformTakesTheBodyAngleAboutWorldZ)
{
    // Degrees to radians: 30 becomes about 0.5236.
    const float tilt = 30.0f * 0.017453292f;
    const Quaternionf tilted = AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), tilt);
    // The body angle replaces the twist instead of adding to it, so all three starts must end at
    // 0.5.
    for (float startTwist : { 0.0f, 1.3f, -2.5f })
    {
        SCOPED_TRACE(startTwist);
        // The twist is on the left, so the tilt is applied first and the tilted result is then
        // turned about world Z.
        const Quaternionf start = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), startTwist) * tilted;
        const Quaternionf result = ApplyBodyAngleToRotation(start, 0.5f);
        // q and -q are the same rotation, so the sign is chosen to make w positive. For a plain
        // 0.5 twist stored as w = -0.969, z = -0.247, the formula below would otherwise give about
        // -5.78.
        const float w = result.w < 0.0f ? -result.w : result.w;
        const float z = result.w < 0.0f ? -result.z : result.z;
        EXPECT_NEAR(2.0f * std::atan2(z, w), 0.5f, 1e-5f);
        // The local Z axis stays 30 degrees from world Z: its z component is cos(30).
        const float localZz = 1.0f - 2.0f * (result.x * result.x + result.y * result.y);
        // A 30 degree tilt gives x² + y² = sin²(15°) = 0.067, and 1 - 2 * 0.067 is 0.866. A twist
        // about world Z leaves that sum alone.
        EXPECT_NEAR(localZz, std::cos(tilt), 1e-5f);
    }
}
