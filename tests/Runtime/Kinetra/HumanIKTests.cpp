// Tests of the humanoid IK pass on the builder's rig: the twist transfer and its tolerance, the twist
// distribution and its order, the look-at rotation and stages, the limb goals for positions, hints
// and rotations, and the degenerate inputs that must stay finite.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/HumanBody.h"
#include "Runtime/Kinetra/HumanIK.h"
#include "Runtime/Kinetra/HumanTwist.h"
#include "Runtime/Kinetra/JointAxes.h"
#include "tests/Runtime/Kinetra/HumanTestSupport.h"

using namespace kinetra;
using namespace kinetra::math;
using kinetra::test::ExpectNear4;
using kinetra::test::ExpectSameRotation;
using kinetra::test::IsFinitePose;

namespace
{
    float4 AboutAxis(const float4& axis, float angle)
    {
        const float s = std::sin(angle * 0.5f);
        return float4(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
    }
    const float4 kX(1, 0, 0, 0), kY(0, 1, 0, 0), kZ(0, 0, 1, 0);

    class HumanIKTest : public ::testing::Test, public test::HumanRigFixture
    {
    protected:
        // e's rotation relative to u's parent.
        float4 RelativeToUpperParent(uint32_t upper, uint32_t lower) { return QuatMul(Local(upper).q, Local(lower).q); }
        float LimbLength(uint32_t top, uint32_t mid, uint32_t end)
        {
            return Length3(Sub(Global(mid).t, Global(top).t)) + Length3(Sub(Global(end).t, Global(mid).t));
        }
        void Solve()
        {
            RefreshGlobal();
            SolveHumanIK(*human, pose, *local, *global, *work);
            RefreshGlobal();
        }
    };
}

TEST_F(HumanIKTest, EndTwistMovesIntoTheParentAboveTheTolerance)
{
    // The left forearm (15) and hand (17) have identity frames; the forearm starts untwisted.
    struct Case
    {
        float twist;
        int32_t iterations;
        bool moved;
    };
    const Case cases[] = { { 0.0008f, 1, false }, { 0.00095f, 1, true }, { -0.3f, 1, true }, { 0.4f, 0, false } };
    for (const Case& c : cases)
    {
        ResetToReference();
        Local(17).q = AboutAxis(kX, c.twist);
        TransferEndTwist(*human, *local, *work, 15, 17, 0.05f, c.iterations);
        if (c.moved)
        {
            ExpectNear4(Local(15).q, AboutAxis(kX, c.twist), 2e-6f, "the twist is in the forearm");
            ExpectNear4(Local(17).q, QuatIdentity(), 2e-6f, "the hand is untwisted");
        }
        else
        {
            ExpectNear4(Local(15).q, QuatIdentity(), 0.0f, "forearm untouched");
            ExpectNear4(Local(17).q, AboutAxis(kX, c.twist), 0.0f, "hand untouched");
        }
    }
    // No twist in a pure swing: nothing changes.
    ResetToReference();
    Local(17).q = AboutAxis(kZ, 0.5f);
    TransferEndTwist(*human, *local, *work, 15, 17, 0.05f, 1);
    ExpectNear4(Local(15).q, QuatIdentity(), 0.0f, "swing only");
    ExpectNear4(Local(17).q, AboutAxis(kZ, 0.5f), 0.0f, "swing only");
}

TEST_F(HumanIKTest, EulerFramesTransferTheirTwistToo)
{
    for (uint32_t bone : { 15u, 17u })
        skeleton().m_AxesArray[static_cast<uint32_t>(skeleton().m_Node[static_cast<uint32_t>(Node(bone))].m_AxesId)].m_Type = 3;
    Local(17).q = QuatMul(AboutAxis(kZ, 0.2f), AboutAxis(kX, 0.3f));
    const float4 relative = RelativeToUpperParent(15, 17);
    TransferEndTwist(*human, *local, *work, 15, 17, 0.05f, 1);
    ExpectSameRotation(RelativeToUpperParent(15, 17), relative, 1e-5f, "the hand keeps its orientation");
    EXPECT_NEAR(2.0f * std::atan2(Local(15).q.x, Local(15).q.w), 0.3f, 1e-2f) << "the twist moved up, to the accuracy of the Euler angles";
    EXPECT_NEAR(Local(15).q.y, 0.0f, 1e-6f);
    EXPECT_NEAR(Local(15).q.z, 0.0f, 1e-6f);
}

TEST_F(HumanIKTest, EndTwistWithSkewedFramesKeepsTheOrientationAndMovesOnlyTwist)
{
    Axes& forearm = skeleton().m_AxesArray[static_cast<uint32_t>(skeleton().m_Node[static_cast<uint32_t>(Node(16))].m_AxesId)];
    Axes& hand = skeleton().m_AxesArray[static_cast<uint32_t>(skeleton().m_Node[static_cast<uint32_t>(Node(18))].m_AxesId)];
    forearm.m_PreQ = QuatNormalize(float4(0.2f, -0.1f, 0.3f, 0.9f));
    forearm.m_PostQ = QuatNormalize(float4(-0.1f, 0.3f, 0.1f, 0.9f));
    hand.m_PreQ = QuatNormalize(float4(0.3f, 0.2f, -0.2f, 0.8f));
    hand.m_PostQ = QuatNormalize(float4(0.1f, -0.2f, 0.4f, 0.8f));
    Local(16).q = QuatNormalize(float4(0.1f, 0.2f, 0.1f, 0.95f));
    Local(18).q = QuatNormalize(float4(0.4f, -0.1f, 0.2f, 0.85f));
    const float4 startU = Local(16).q;
    const float4 startRelative = RelativeToUpperParent(16, 18);
    TransferEndTwist(*human, *local, *work, 16, 18, 0.05f, 1);
    ExpectSameRotation(RelativeToUpperParent(16, 18), startRelative, 1e-5f, "the hand keeps its orientation");
    const float4 change = QuatMul(QuatConj(startU), Local(16).q);
    const float4 axis = QuatRotate(forearm.m_PostQ, kX);
    EXPECT_NEAR(Length3(Cross(change, axis)), 0.0f, 1e-5f) << "the forearm turned about its twist axis only";
    EXPECT_GT(Length3(change), 1e-3f) << "and it did turn";
}

TEST_F(HumanIKTest, TwistDistributionSharesTheLowerTwistAndKeepsOrientations)
{
    Local(17).q = AboutAxis(kX, 0.4f);
    const float4 half(0.5f, 0.5f, 0.5f, 0.5f);
    DistributeTwist(*human, *local, *work, 15, 17, &half);
    ExpectNear4(Local(15).q, AboutAxis(kX, 0.2f), 2e-5f, "half the twist moved up");
    ExpectSameRotation(RelativeToUpperParent(15, 17), AboutAxis(kX, 0.4f), 1e-5f, "the hand keeps its orientation");
    const float4 none(0, 0, 0, 0);
    const float4 before = Local(15).q;
    DistributeTwist(*human, *local, *work, 15, 17, &none);
    ExpectSameRotation(Local(15).q, before, 2e-4f, "a factor of 0 only rebuilds the upper bone from its values");

    // The twist is measured from the hand frame's zero pose and about its own axis, whatever the
    // frame's sign: a hand frame turned a quarter about y, twisted 0.4 from its zero pose.
    Axes& handAxes = skeleton().m_AxesArray[static_cast<uint32_t>(skeleton().m_Node[static_cast<uint32_t>(Node(17))].m_AxesId)];
    const Axes rigHandAxes = handAxes;
    for (float sign : { 1.0f, -1.0f })
    {
        ResetToReference();
        handAxes.m_PreQ = handAxes.m_PostQ = AboutAxis(kY, 1.5707964f);
        handAxes.m_Sgn = float4(sign, 1, 1, 1);
        Local(17).q = AxesValuesToRotation(&handAxes, float4(sign * 0.4f, 0, 0, 0));
        const float4 relative = RelativeToUpperParent(15, 17);
        DistributeTwist(*human, *local, *work, 15, 17, &half);
        ExpectNear4(Local(15).q, AboutAxis(kX, 0.2f), 4e-4f, "half the frame's twist moved up");
        ExpectSameRotation(RelativeToUpperParent(15, 17), relative, 1e-5f, "the hand keeps its orientation");
    }
    handAxes = rigHandAxes;

    // The pass: every hand and foot keeps its orientation; the upper arm gains twist only because
    // the forearm pair before it has moved the hand's twist into the forearm.
    ResetToReference();
    Local(17).q = AboutAxis(kX, 0.4f);
    Local(6).q = AboutAxis(kY, 0.3f);
    RefreshGlobal();
    const float4 leftHand = Global(17).q, rightFoot = Global(6).q;
    DistributeLimbTwists(*human, *local, *work);
    RefreshGlobal();
    ExpectSameRotation(Global(17).q, leftHand, 1e-5f, "left hand");
    ExpectSameRotation(Global(6).q, rightFoot, 1e-5f, "right foot");
    EXPECT_GT(std::fabs(Local(13).q.x) + std::fabs(Local(13).q.y) + std::fabs(Local(13).q.z), 1e-3f) << "the upper arm took a share";
}

TEST_F(HumanIKTest, LookAtRotationCases)
{
    const float4 origin;
    const float4 target(1, 0, 0, 0);
    struct Case
    {
        float weight;
        float4 expected;
    };
    const Case cases[] = { { 1.0f, float4(0, 0, 0.70710677f, 0.70710677f) }, { 0.5f, float4(0, 0, 0.4472136f, 0.8944272f) }, { 0.0f, QuatIdentity() } };
    for (const Case& c : cases)
        ExpectNear4(ComputeLookAtRotation(origin, origin, QuatIdentity(), kY, target, float4(c.weight, c.weight, c.weight, c.weight)), c.expected, 1e-5f);
    // No defined rotation: a target at the look point, at the pivot, or exactly behind.
    const float4 one(1, 1, 1, 1);
    EXPECT_EQ(ComputeLookAtRotation(origin, origin, QuatIdentity(), kY, origin, one), QuatIdentity());
    EXPECT_EQ(ComputeLookAtRotation(float4(0, 2, 0, 0), origin, QuatIdentity(), kY, float4(0, 2, 0, 0), one), QuatIdentity());
    EXPECT_EQ(ComputeLookAtRotation(origin, origin, QuatIdentity(), kY, float4(0, 1, 0, 0), one), QuatIdentity());
}

TEST_F(HumanIKTest, LookAtStagesTurnTowardTheTargetOnlyWithWeight)
{
    pose.m_LookAtPosition = float4(2.0f, 1.7f, 2.0f, 0);
    pose.m_LookAtWeight = float4(0, -1, 0, 0);
    const SkeletonPose& reference = *human->m_SkeletonPose;
    Solve();
    for (uint32_t i = 0; i < local->m_X.m_Count; ++i)
        ExpectNear4(local->m_X[i].q, reference.m_X[i].q, 0.0f, "no weight, no change");

    // The head's look direction (-y of its axis frame, forward in the rig) before and after.
    auto lookError = [&]() {
        const float4 look = QuatRotate(ApplyAxesPostRotation(*human, Node(10), Global(10).q), float4(0, -1, 0, 0));
        const float4 toTarget = Sub(pose.m_LookAtPosition, Global(10).t);
        return std::acos(Dot3(look, toTarget) / (Length3(look) * Length3(toTarget)));
    };
    const float before = lookError();
    pose.m_LookAtWeight = float4(0, 1, 1, 1);
    Solve();
    EXPECT_LT(lookError(), 0.5f * before);
    EXPECT_NE(Local(7).q, reference.m_X[static_cast<uint32_t>(Node(7))].q) << "the spine took part";
    EXPECT_NE(Local(21).q, reference.m_X[static_cast<uint32_t>(Node(21))].q) << "the eyes turned";
    EXPECT_TRUE(IsFinitePose(*local));

    // A weight above 1 acts as 1; the clamp cone keeps a target far off the look direction finite.
    ResetToReference();
    pose.m_LookAtWeight = float4(0, 1, 1, 1);
    Solve();
    const float4 headAtOne = Local(10).q;
    ResetToReference();
    pose.m_LookAtWeight = float4(0, 3, 7, 2);
    Solve();
    ExpectNear4(Local(10).q, headAtOne, 0.0f, "weights above 1");
    ResetToReference();
    pose.m_LookAtWeight = float4(1, 1, 1, 1);
    pose.m_LookAtPosition = float4(0, 1.5f, -3.0f, 0);
    Solve();
    EXPECT_TRUE(IsFinitePose(*local));
}

TEST_F(HumanIKTest, DegenerateLookTargetsStayFinite)
{
    // The look origin (between the eyes), the head position, exactly behind the look direction.
    RefreshGlobal();
    const float4 eyes = Add(Global(10).t, Scale(Add(human->m_SkeletonPose->m_X[static_cast<uint32_t>(Node(21))].t, human->m_SkeletonPose->m_X[static_cast<uint32_t>(Node(22))].t), 0.5f));
    const float4 targets[] = { eyes, Global(10).t, Add(Global(10).t, float4(0, 5, 0, 0)), Global(7).t };
    for (const float4& target : targets)
    {
        ResetToReference();
        pose.m_LookAtPosition = target;
        pose.m_LookAtWeight = float4(1, 1, 1, 1);
        Solve();
        EXPECT_TRUE(IsFinitePose(*local)) << target.x << " " << target.y << " " << target.z;
        EXPECT_TRUE(IsFinitePose(*global));
    }
}

TEST_F(HumanIKTest, FootGoalsAreReachedWithinAThousandthOfTheLegLength)
{
    const float4 offsets[] = { float4(0.05f, 0.1f, 0.08f, 0), float4(-0.03f, 0.2f, -0.05f, 0), float4(0.0f, 0.01f, 0.0f, 0) };
    for (const float4& offset : offsets)
    {
        ResetToReference();
        const float leftLength = LimbLength(1, 3, 5), rightLength = LimbLength(2, 4, 6);
        for (uint32_t g = 0; g < 2; ++g)
        {
            pose.m_GoalArray[g].m_X.t = Add(Global(g == 0 ? 5 : 6).t, offset);
            pose.m_GoalArray[g].m_WeightT = 1.0f;
        }
        Solve();
        EXPECT_LT(Length3(Sub(Global(5).t, pose.m_GoalArray[0].m_X.t)), 0.001f * leftLength);
        EXPECT_LT(Length3(Sub(Global(6).t, pose.m_GoalArray[1].m_X.t)), 0.001f * rightLength);
    }
    // Out of reach: the leg straightens and points at the goal.
    ResetToReference();
    const float4 goal = Add(Global(1).t, float4(0.3f, -2.0f, 0.4f, 0));
    pose.m_GoalArray[0].m_X.t = goal;
    pose.m_GoalArray[0].m_WeightT = 1.0f;
    Solve();
    const float4 upper = Sub(Global(3).t, Global(1).t), lower = Sub(Global(5).t, Global(3).t), toGoal = Sub(goal, Global(1).t);
    EXPECT_GT(Dot3(upper, lower) / (Length3(upper) * Length3(lower)), 0.999f);
    EXPECT_GT(Dot3(Add(upper, lower), toGoal) / (Length3(Add(upper, lower)) * Length3(toGoal)), 0.99999f);
}

TEST_F(HumanIKTest, StraightLegsZeroSegmentsAndCoincidentGoalsStayFinite)
{
    struct Case
    {
        const char* name;
        float4 knee, foot, goalOffset;
    };
    const Case cases[] = {
        { "straight leg, goal nearer", float4(0, -0.42f, 0, 0), float4(0, -0.42f, 0, 0), float4(0, 0.2f, 0, 0) },
        { "straight leg, goal where the foot is", float4(0, -0.42f, 0, 0), float4(0, -0.42f, 0, 0), float4() },
        { "zero thigh", float4(), float4(0, -0.42f, 0, 0), float4(0.1f, 0.1f, 0, 0) },
        { "zero shin", float4(0, -0.42f, 0.03f, 0), float4(), float4(0.1f, 0.1f, 0, 0) },
        { "goal at the hip", float4(0, -0.42f, 0.03f, 0), float4(0, -0.42f, -0.03f, 0), float4(0, 0.84f, 0, 0) },
    };
    for (const Case& c : cases)
    {
        ResetToReference();
        for (uint32_t side = 0; side < 2; ++side)
        {
            Local(3 + side).t = c.knee;
            Local(5 + side).t = c.foot;
        }
        RefreshGlobal();
        for (uint32_t g = 0; g < 2; ++g)
        {
            pose.m_GoalArray[g].m_X.t = Add(Global(5 + g).t, c.goalOffset);
            pose.m_GoalArray[g].m_X.q = QuatNormalize(float4(0.1f, 0.2f, 0.0f, 0.9f));
            pose.m_GoalArray[g].m_WeightT = 1.0f;
            pose.m_GoalArray[g].m_WeightR = 1.0f;
            pose.m_GoalArray[g].m_HintT = Global(3 + g).t;
            pose.m_GoalArray[g].m_HintWeightT = 1.0f;
        }
        Solve();
        EXPECT_TRUE(IsFinitePose(*local)) << c.name;
        EXPECT_TRUE(IsFinitePose(*global)) << c.name;
    }
}

TEST_F(HumanIKTest, HintsAloneTurnTheKneeAndRotationGoalsSetTheEndFrame)
{
    // Hint only: the foot stays, the knee swings toward the hint. The rig's knee is within the dead
    // zone (3 cm off the hip-foot line, less than 5 % of the leg), so it is bent further first.
    pose.m_GoalArray[0].m_HintT = Add(Global(3).t, float4(0.5f, 0.0f, 0.0f, 0));
    pose.m_GoalArray[0].m_HintWeightT = 1.0f;
    const xform kneeInDeadZone = Local(1);
    Solve();
    EXPECT_EQ(Local(1), kneeInDeadZone);
    ResetToReference();
    Local(1).q = AboutAxis(kX, -0.3f);
    Local(3).q = AboutAxis(kX, 0.6f);
    RefreshGlobal();
    const float4 foot = Global(5).t;
    const float4 hint = Add(Global(3).t, float4(0.5f, 0.0f, 0.0f, 0));
    pose.m_GoalArray[0].m_HintT = hint;
    pose.m_GoalArray[0].m_HintWeightT = 0.5f;
    const float before = Length3(Sub(Global(3).t, hint));
    Solve();
    ExpectNear4(Global(5).t, foot, 1e-5f, "the foot stays");
    EXPECT_LT(Length3(Sub(Global(3).t, hint)), before);

    // Rotation at full weight: the end bone's axis frame takes the goal rotation, whichever sign
    // the goal quaternion has, and keeps it after its twist moved into the forearm.
    for (float sign : { 1.0f, -1.0f })
    {
        ResetToReference();
        const float4 goal = QuatNormalize(float4(0.3f, -0.2f, 0.4f, 0.8f));
        pose.m_GoalArray[0] = HumanGoal();
        pose.m_GoalArray[3].m_X.q = Scale(goal, sign);
        pose.m_GoalArray[3].m_WeightR = 1.0f;
        Solve();
        ExpectSameRotation(ApplyAxesPostRotation(*human, Node(18), Global(18).q), goal, 1e-5f, "right hand");
        EXPECT_GT(std::fabs(Local(16).q.x), 1e-3f) << "the forearm took the hand's twist";
    }
}

TEST_F(HumanIKTest, MissingLookBonesSkipTheirStagesAndTheConeHoldsTheHeadBack)
{
    pose.m_LookAtPosition = float4(1.5f, 2.2f, 1.0f, 0);
    const SkeletonPose& reference = *human->m_SkeletonPose;
    auto turnOf = [&](uint32_t bone) {
        const float4 q = local->m_X[static_cast<uint32_t>(Node(bone))].q;
        return 2.0f * std::atan2(Length3(q), std::fabs(q.w));
    };
    // Body stage with and without a chest: without one the spine takes the whole weight.
    pose.m_LookAtWeight = float4(0, 1, 0, 0);
    Solve();
    const float spineWithChest = turnOf(7);
    EXPECT_GT(turnOf(8), 0.0f);
    ResetToReference();
    const int32_t chest = Node(8);
    human->m_HumanBoneIndex[8] = -1;
    Solve();
    EXPECT_GT(turnOf(7), spineWithChest);
    EXPECT_EQ(local->m_X[static_cast<uint32_t>(chest)].q, reference.m_X[static_cast<uint32_t>(chest)].q) << "an unmapped chest stays";
    human->m_HumanBoneIndex[8] = chest;

    // Head stage without a neck: only the head turns.
    ResetToReference();
    const int32_t neck = Node(9);
    human->m_HumanBoneIndex[9] = -1;
    pose.m_LookAtWeight = float4(0, 0, 1, 0);
    Solve();
    EXPECT_EQ(local->m_X[static_cast<uint32_t>(neck)].q, reference.m_X[static_cast<uint32_t>(neck)].q);
    EXPECT_GT(turnOf(10), 0.05f);
    human->m_HumanBoneIndex[9] = neck;

    // One eye mapped: only it turns.
    ResetToReference();
    const int32_t rightEye = Node(22);
    human->m_HumanBoneIndex[22] = -1;
    pose.m_LookAtWeight = float4(0, 0, 0, 1);
    Solve();
    EXPECT_GT(turnOf(21), 0.05f);
    EXPECT_EQ(local->m_X[static_cast<uint32_t>(rightEye)].q, reference.m_X[static_cast<uint32_t>(rightEye)].q);
    human->m_HumanBoneIndex[22] = rightEye;

    // The cone: a full clamp weight pulls the target toward the current look, so the head turns
    // less than without it.
    ResetToReference();
    pose.m_LookAtWeight = float4(0, 0, 1, 0);
    Solve();
    const float unclamped = turnOf(10);
    ResetToReference();
    pose.m_LookAtWeight = float4(1, 0, 1, 0);
    Solve();
    EXPECT_LT(turnOf(10), unclamped);
    EXPECT_TRUE(IsFinitePose(*local));
}
