// Tests of the limb operations on a three-joint limb: the stretch near full reach, the two-bone
// solve at full, partial and no weight, unreachable goals, the degenerate limbs that have no bend
// axis or aim direction, and the hint with its dead zone and fade.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/JointAxes.h"
#include "Runtime/Kinetra/LimbIK.h"
#include "Runtime/Kinetra/Math/TrigApprox.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"
#include "tests/Runtime/Kinetra/HumanTestSupport.h"

using namespace kinetra;
using namespace kinetra::math;
using kinetra::test::ExpectNear4;
using kinetra::test::ExpectSameRotation;
using kinetra::test::IsFinitePose;

namespace
{
    // Node indices along the chain: node 0 is the root, and the fixture makes each node the child
    // of the one before it.
    constexpr int32_t A = 1, B = 2, C = 3;

    // An angle of 0 gives exactly (0, 0, 0, 1), which the tests of straight limbs compare against.
    float4 AboutZ(float angle) { return float4(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)); }

    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN, hence
    // the clamp. Both vectors need a length above zero.
    float AngleBetween(const float4& u, const float4& v)
    {
        const float c = Dot3(u, v) / (Length3(u) * Length3(v));
        return std::acos(c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c));
    }

    // Root, top A, middle B (bent about z), end C; B has a tangent frame with limits of ±2 radians.
    struct LimbFixture : public ::testing::Test
    {
        memory::KinetraAllocator allocator{ kMemAnimation };
        Skeleton* skeleton = nullptr;
        SkeletonPose* local = nullptr;
        SkeletonPose* global = nullptr;

        void SetUp() override
        {
            skeleton = CreateSkeleton(4, 1, allocator);
            for (int32_t i = 1; i < 4; ++i)
                skeleton->m_Node[static_cast<uint32_t>(i)].m_ParentId = i - 1;
            skeleton->m_Node[B].m_AxesId = 0;
            Axes& axes = skeleton->m_AxesArray[0];
            axes.m_Type = 1;
            axes.m_Limit.m_Min = float4(-2, -2, -2, 0);
            axes.m_Limit.m_Max = float4(2, 2, 2, 0);
            local = CreateSkeletonPose(*skeleton, allocator);
            global = CreateSkeletonPose(*skeleton, allocator);
            // This comes last because it writes the local pose and computes the global one, so
            // both must exist.
            SetLimb(float4(0, -1, 0, 0), float4(0, -1, 0, 0), AboutZ(0.6f));
        }
        void TearDown() override
        {
            DestroySkeletonPose(local, allocator);
            DestroySkeletonPose(global, allocator);
            DestroySkeleton(skeleton, allocator);
        }
        // Puts every node back to a known state, including rotations left by an earlier solve. The
        // root offset places A at (0.5, 2, 0); with the default limb B lies at (0.5, 1, 0) and C,
        // turned by 0.6 radians, near (1.065, 0.175, 0).
        void SetLimb(const float4& tB, const float4& tC, const float4& qB)
        {
            local->m_X[0] = xform();
            local->m_X[0].t = float4(0.5f, 2.0f, 0.0f, 0.0f);
            local->m_X[A] = xform();
            local->m_X[B] = xform();
            local->m_X[B].t = tB;
            local->m_X[B].q = qB;
            local->m_X[C] = xform();
            local->m_X[C].t = tC;
            Refresh();
        }
        void Refresh() { SkeletonPoseComputeGlobal(*skeleton, *local, *global); }
        float4 P(int32_t i) const { return global->m_X[static_cast<uint32_t>(i)].t; }
        // The sum of the two segments, not the distance from A to C, so bending does not change
        // it: the default limb gives 2 while its ends are about 1.91 apart.
        float Length() const { return Length3(Sub(P(B), P(A))) + Length3(Sub(P(C), P(B))); }
        // The first refresh lets the solver see local edits made since the last one. The second
        // recomputes the global pose from the local one, so the tests judge the local rotations
        // and not whatever the solver left in the global pose.
        void Solve(const float4& goal, float weight)
        {
            Refresh();
            SolveLimbIK(*skeleton, A, B, C, goal, weight, *local, *global);
            Refresh();
        }
    };
}

TEST_F(LimbFixture, StretchGrowsTheLimbSmoothlyNearFullReach)
{
    struct Case
    {
        float reach, factor;
    };
    // With a stretch of 0.1 nothing changes up to a reach of 0.9, and the factor stops at 1.1. In
    // between, a reach of 1.037 puts the target at 2.074 from A, and a factor of 1.04689 makes the
    // limb 2.0938 long.
    const Case cases[] = { { 0.865f, 1.0f }, { 0.9f, 1.0f }, { 1.037f, 1.04689f }, { 1.1f, 1.1f }, { 1.4f, 1.1f } };
    for (const Case& c : cases)
    {
        // The stretch changes the local translations, so without a rebuild the next case would
        // start from a longer limb and Length would scale its target too.
        SetLimb(float4(0, -1, 0, 0), float4(0, -1, 0, 0), AboutZ(0.6f));
        const float4 target = Add(P(A), float4(c.reach * Length(), 0, 0, 0));
        StretchLimb(*skeleton, A, B, C, target, float4(0.1f, 0.1f, 0.1f, 0.1f), *local, *global);
        // Both segments start as (0, -1, 0), so the negated y is the stretch factor itself.
        EXPECT_NEAR(local->m_X[B].t.y, -c.factor, 5e-5f) << c.reach;
        EXPECT_NEAR(local->m_X[C].t.y, -c.factor, 5e-5f) << c.reach;
    }
    // A limb of no length has no reach to measure.
    SetLimb(float4(), float4(), AboutZ(0.0f));
    StretchLimb(*skeleton, A, B, C, float4(1, 0, 0, 0), float4(0.1f, 0.1f, 0.1f, 0.1f), *local, *global);
    EXPECT_TRUE(IsFinitePose(*local));
}

TEST_F(LimbFixture, FullWeightPutsTheEndOnAReachableGoal)
{
    // The distances from A lie between about 1.38 and 1.7, all within the limb's length of 2.
    const float4 goals[] = { float4(0.5f, 0.6f, 0.3f, 0), float4(1.6f, 1.2f, -0.4f, 0), float4(0.2f, 1.0f, 0.9f, 0), float4(0.5f, 0.3f, 0.0f, 0) };
    for (const float4& goal : goals)
    {
        SetLimb(float4(0, -1, 0, 0), float4(0, -1, 0, 0), AboutZ(0.6f));
        const float length = Length();
        Solve(goal, 1.0f);
        EXPECT_LT(Length3(Sub(P(C), goal)), 0.001f * length) << goal.x << " " << goal.y << " " << goal.z;
        EXPECT_TRUE(IsFinitePose(*local));
    }
}

TEST_F(LimbFixture, AnUnreachableGoalLeavesTheLimbStraightAndAimedAtIt)
{
    // The goal is (3, -1.5, 1) away from A, a distance of 3.5 against a limb of 2.
    const float4 goal(3.5f, 0.5f, 1.0f, 0);
    Solve(goal, 1.0f);
    EXPECT_LT(AngleBetween(Sub(P(B), P(A)), Sub(P(C), P(B))), 0.03f);
    EXPECT_LT(AngleBetween(Sub(P(C), P(A)), Sub(goal, P(A))), 1e-3f);
}

TEST_F(LimbFixture, ZeroAndPartialWeightsBlendTheMiddleLinearlyAndTheTopByTheFourthPower)
{
    const float4 goal(0.9f, 0.8f, 0.5f, 0);
    // Copies taken before any solve; they are the start of both blends checked below.
    const float4 rA = local->m_X[A].q;
    const float4 rB = local->m_X[B].q;
    Solve(goal, 0.0f);
    ExpectNear4(local->m_X[B].q, rB, 1e-6f, "middle at weight 0");
    ExpectSameRotation(local->m_X[A].q, rA, 1e-6f, "top at weight 0");

    SetLimb(float4(0, -1, 0, 0), float4(0, -1, 0, 0), AboutZ(0.6f));
    Solve(goal, 1.0f);
    const float4 fullB = local->m_X[B].q;

    SetLimb(float4(0, -1, 0, 0), float4(0, -1, 0, 0), AboutZ(0.6f));
    Solve(goal, 0.6f);
    const float4 partialB = local->m_X[B].q;
    // The full solution is aligned to the sign of the start, 0.6 of the difference is added and
    // the sum normalised. Without the alignment, opposite signs would blend the long way round.
    ExpectNear4(partialB, QuatNormalize(Add(rB, Scale(Sub(QuatAlign(rB, fullB), rB), 0.6f))), 1e-5f, "middle at weight 0.6");
    // The top: aimed from the partial middle, then 0.025669 of the way back to where it was.
    const float4 partialA = local->m_X[A].q;
    // Only the top goes back. The middle keeps its partial bend, so P(C) after the refresh is
    // where the end lies before the top is aimed.
    local->m_X[A].q = rA;
    Refresh();
    const float4 u = Sub(P(C), P(A));
    const float4 v = Sub(goal, P(A));
    // The cross product with the dot product plus both lengths multiplied, once normalised, is the
    // rotation taking u onto v. For perpendicular unit vectors the last lane is 0 + 1, which
    // normalises to a quarter turn.
    const float4 aim = QuatNormalize(float4(Cross(u, v).x, Cross(u, v).y, Cross(u, v).z, Dot3(u, v) + Length3(u) * Length3(v)));
    // The aim is a turn in global space and so multiplies from the left. The result can be
    // compared with a local rotation because the root is not rotated.
    const float4 aimed = QuatNormalize(QuatMul(aim, global->m_X[A].q));
    // The exact fourth power of 1 - 0.6 is 0.0256; the constant is what Pow4Approx gives for 0.4.
    const float4 expected = QuatNormalize(Add(aimed, Scale(Sub(QuatAlign(aimed, rA), aimed), 0.025669f)));
    ExpectSameRotation(partialA, expected, 1e-5f, "top at weight 0.6");
}

TEST_F(LimbFixture, DegenerateLimbsStayFiniteAndKeepTheirRotations)
{
    struct Case
    {
        const char* name;
        float4 tB, tC, qB, goal;
        // No aim direction: the top keeps its rotation.
        bool keepsTop;
    };
    // In the last case the limb points down by 2 and the goal lies 3 above A: the cross product is
    // zero and -6 + 6 cancels, which leaves no aim quaternion to normalise. With the goal at the
    // top joint, the direction to it has no length.
    const Case cases[] = {
        { "straight limb, goal nearer", float4(0, -1, 0, 0), float4(0, -1, 0, 0), AboutZ(0.0f), float4(0.5f, 0.8f, 0.0f, 0), false },
        { "zero upper segment", float4(), float4(0, -1, 0, 0), AboutZ(0.6f), float4(1.0f, 1.5f, 0.2f, 0), false },
        { "zero lower segment", float4(0, -1, 0, 0), float4(), AboutZ(0.6f), float4(1.0f, 1.5f, 0.2f, 0), false },
        { "goal at the top joint", float4(0, -1, 0, 0), float4(0, -1, 0, 0), AboutZ(0.6f), float4(0.5f, 2.0f, 0.0f, 0), true },
        { "goal straight behind", float4(0, -1, 0, 0), float4(0, -1, 0, 0), AboutZ(0.0f), float4(0.5f, 5.0f, 0.0f, 0), true },
    };
    for (const Case& c : cases)
    {
        SetLimb(c.tB, c.tC, c.qB);
        const float4 rA = local->m_X[A].q;
        Solve(c.goal, 1.0f);
        EXPECT_TRUE(IsFinitePose(*local)) << c.name;
        EXPECT_TRUE(IsFinitePose(*global)) << c.name;
        // Exact comparison works because these cases were built by the same call. A straight limb
        // has no bend axis, so its middle must stay as it was.
        if (c.qB == AboutZ(0.0f))
            ExpectNear4(local->m_X[B].q, c.qB, 1e-6f, c.name);
        if (c.keepsTop)
            ExpectSameRotation(local->m_X[A].q, rA, 1e-6f, c.name);
    }
    // The hint on a limb whose ends meet.
    SetLimb(float4(0, -1, 0, 0), float4(0, 1, 0, 0), AboutZ(0.0f));
    // C folds back onto A here, so the axis the hint would turn about has no length.
    ApplyLimbHint(*skeleton, A, B, C, float4(0, 0, 1, 0), 1.0f, *local, *global, 0.05f);
    EXPECT_TRUE(IsFinitePose(*local));
}

TEST_F(LimbFixture, TheHintHasADeadZoneNearStraightAndFadesInOverIt)
{
    // B at distance d from the A-C axis; the threshold is 5 % of the limb's length.
    struct Case
    {
        float d;
        float expectedTurn;
    };
    // A quarter turn has a half-angle tangent of 1; half of that, 0.5, belongs to a turn of about
    // 0.927 radians. At d = 0.151717 the limb is 2.0229 long and the threshold 0.10114, so d is
    // 1.5 times the threshold.
    const float half = 2.0f * std::atan(0.5f);
    const Case cases[] = { { 0.09f, 0.0f }, { 0.151717f, half }, { 0.5f, 1.5707964f } };
    for (const Case& c : cases)
    {
        // The sideways parts cancel, so C stays straight below A and d is exactly the distance of
        // B from the axis.
        SetLimb(float4(c.d, -1, 0, 0), float4(-c.d, -1, 0, 0), AboutZ(0.0f));
        const float4 before = global->m_X[A].q;
        // The hint a quarter turn away from B about the axis.
        ApplyLimbHint(*skeleton, A, B, C, Add(P(A), float4(0, -1, 1, 0)), 1.0f, *local, *global, 0.05f);
        // There is no refresh after the hint, so this reads the global pose as ApplyLimbHint left
        // it.
        const float4 turn = QuatMul(global->m_X[A].q, QuatConj(before));
        // The absolute value of w makes both signs of the quaternion give the same angle, between
        // 0 and π.
        EXPECT_NEAR(2.0f * std::atan2(Length3(turn), std::fabs(turn.w)), c.expectedTurn, 2e-3f) << c.d;
        ExpectSameRotation(local->m_X[A].q, global->m_X[A].q, 1e-6f, "the local follows (the root is not turned)");
    }
}
