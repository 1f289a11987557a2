// Tests of human pose arithmetic: the mixer's sum and completion, override and additive layers
// under a mask, composition against difference, and mirroring.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/HumanPoseBlend.h"
#include "Runtime/Kinetra/Math/XformMath.h"

using namespace kinetra;

namespace
{
    // Compares component by component, so q and −q count as different. A tolerance of 0 asks for
    // equal values, which the tests use where a value has to be left alone.
    void ExpectBlendNear4(const float4& a, const float4& b, float tolerance, const char* what)
    {
        EXPECT_NEAR(a.x, b.x, tolerance) << what;
        EXPECT_NEAR(a.y, b.y, tolerance) << what;
        EXPECT_NEAR(a.z, b.z, tolerance) << what;
        EXPECT_NEAR(a.w, b.w, tolerance) << what;
    }

    // Rotations up to sign.
    void ExpectSameBlendRotation(const float4& a, const float4& b, float tolerance, const char* what)
    {
        // A rotation is the same for q and −q, so b is negated when the dot product shows it in
        // the opposite hemisphere. For example, (0, 0, 0, 1) against (0, 0, 0, −1) has a dot of −1
        // and then compares equal.
        ExpectBlendNear4(a, math::Dot4(a, b) < 0.0f ? math::Negate(b) : b, tolerance, what);
    }

    // Every part of the pose different, rotations unit length.
    HumanPose MakePose(float seed)
    {
        HumanPose pose;
        // With w fixed at 1 before normalizing, the quaternion can never have zero length, and its
        // w stays positive.
        auto turn = [](float a, float b, float c) { return math::QuatNormalize(float4(a, b, c, 1.0f)); };
        // The seed shifts the values so that two poses differ: seed 1 gives the root translation
        // (1, 2, −1), seed 2 gives (2, 3, −2).
        pose.m_RootX.t = float4(seed, 1.0f + seed, -seed, 0.0f);
        pose.m_RootX.q = turn(0.1f * seed, 0.3f, -0.2f);
        for (uint32_t k = 0; k < kGoalCount; ++k)
        {
            pose.m_GoalArray[k].m_X.t = float4(0.1f * k + seed, -0.2f * k, 0.3f, 0.0f);
            pose.m_GoalArray[k].m_X.q = turn(0.2f * k, -0.1f * seed, 0.4f);
            pose.m_GoalArray[k].m_WeightT = 0.5f;
            pose.m_GoalArray[k].m_HintT = float4(1.0f, 2.0f, 3.0f, 0.0f);
        }
        // A ramp plus the seed makes an index mix-up show in the value: with seed 1, muscle 5 is
        // 1.05 and muscle 4 is 1.04.
        for (uint32_t i = 0; i < kMuscleCount; ++i)
            pose.m_DoFArray[i] = 0.01f * static_cast<float>(i) + seed;
        for (uint32_t i = 0; i < kHandMuscleCount; ++i)
        {
            pose.m_LeftHandPose.m_DoFArray[i] = 0.02f * static_cast<float>(i);
            pose.m_RightHandPose.m_DoFArray[i] = -0.03f * static_cast<float>(i) + seed;
        }
        for (uint32_t k = 0; k < kTDoFCount; ++k)
            pose.m_TDoFArray[k] = float4(0.1f * k, seed, -0.1f * k, 0.0f);
        pose.m_LookAtWeight = float4(0.5f, 0.5f, 0.5f, 0.5f);
        return pose;
    }

    // Compares the root, goal transforms, body and hand muscles and translation DoFs. The root
    // scale, goal weights, goal hints and look-at weight are not compared, so a test that depends
    // on them has to check them itself.
    void ExpectSameHumanPose(const HumanPose& a, const HumanPose& b, float tolerance)
    {
        ExpectBlendNear4(a.m_RootX.t, b.m_RootX.t, tolerance, "root t");
        ExpectSameBlendRotation(a.m_RootX.q, b.m_RootX.q, tolerance, "root q");
        for (uint32_t k = 0; k < kGoalCount; ++k)
        {
            ExpectBlendNear4(a.m_GoalArray[k].m_X.t, b.m_GoalArray[k].m_X.t, tolerance, "goal t");
            ExpectSameBlendRotation(a.m_GoalArray[k].m_X.q, b.m_GoalArray[k].m_X.q, tolerance, "goal q");
        }
        for (uint32_t i = 0; i < kMuscleCount; ++i)
            EXPECT_NEAR(a.m_DoFArray[i], b.m_DoFArray[i], tolerance) << "muscle " << i;
        for (uint32_t i = 0; i < kHandMuscleCount; ++i)
        {
            EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], tolerance);
            EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], tolerance);
        }
        for (uint32_t k = 0; k < kTDoFCount; ++k)
            ExpectBlendNear4(a.m_TDoFArray[k], b.m_TDoFArray[k], tolerance, "tdof");
    }
}

TEST(HumanPoseBlend, SumCompletesTowardsTheIdentity)
{
    // The sum starts from a filled pose, so the zeros checked below can only come from
    // ClearHumanPoseSum.
    HumanPose sum = MakePose(3.0f);
    HumanPose identity;
    ClearHumanPoseSum(sum);
    // A cleared sum holds the zero quaternion and not the identity. Weighted inputs are
    // accumulated onto it, and an identity there would pull every result towards no rotation.
    EXPECT_EQ(sum.m_RootX.q, float4(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(sum.m_DoFArray[10], 0.0f);
    EXPECT_EQ(sum.m_GoalArray[1].m_WeightT, 0.5f) << "goal weights are not part of the sum";
    AddHumanPoseWeighted(sum, identity, 0.5f);
    // The second argument is the total of the weights added. The missing 1 − 0.5 goes to w, so the
    // half-weighted identity (0, 0, 0, 0.5) ends as (0, 0, 0, 1).
    FinishHumanPoseSum(sum, 0.5f);
    EXPECT_EQ(sum.m_RootX.q, float4(0.0f, 0.0f, 0.0f, 1.0f)) << "0.5 from the input, 0.5 added to w";

    // q and −q from two inputs of one weight each: q, and nothing added at a total above 1.
    const HumanPose pose = MakePose(1.0f);
    HumanPose negated = pose;
    // Only the root quaternion changes sign. The pose still means the same rotation, while its
    // scalars match those of the first input.
    negated.m_RootX.q = math::Negate(pose.m_RootX.q);
    ClearHumanPoseSum(sum);
    AddHumanPoseWeighted(sum, pose, 0.75f);
    // The sum has to align this input's sign with what it already holds: 0.75q and −0.75q would
    // otherwise cancel to a zero quaternion that has no direction to normalize.
    AddHumanPoseWeighted(sum, negated, 0.75f);
    FinishHumanPoseSum(sum, 1.5f);
    // The plain comparison is deliberate here, because the result has to keep the sign of the
    // first input too.
    ExpectBlendNear4(sum.m_RootX.q, pose.m_RootX.q, 1e-6f, "aligned sum");
    // Scalars are not divided by the total weight. Muscle 3 is 1.03 in the pose and 1.545 in the
    // finished sum, while the rotation is normalized.
    EXPECT_FLOAT_EQ(sum.m_DoFArray[3], 1.5f * pose.m_DoFArray[3]);
    EXPECT_FLOAT_EQ(sum.m_TDoFArray[2].x, 1.5f * pose.m_TDoFArray[2].x);
}

TEST(HumanPoseBlend, LayersFollowTheMask)
{
    const HumanPose source = MakePose(2.0f);
    const HumanPose original = MakePose(1.0f);

    // Override at 1 with only bit 57: the left hand's finger muscles and nothing else.
    HumanPoseMask leftHand;
    MaskSetBit(leftHand, kMaskLeftHandIndex, true);
    HumanPose destination = original;
    BlendHumanPoseOverride(destination, source, 1.0f, leftHand);
    EXPECT_EQ(destination.m_LeftHandPose.m_DoFArray[7], source.m_LeftHandPose.m_DoFArray[7]);
    // The right hand has its own mask bit: the source holds 1.79 at this muscle and the
    // destination has to keep 0.79.
    EXPECT_EQ(destination.m_RightHandPose.m_DoFArray[7], original.m_RightHandPose.m_DoFArray[7]);
    EXPECT_EQ(destination.m_RootX, original.m_RootX);
    EXPECT_EQ(destination.m_DoFArray[0], original.m_DoFArray[0]);

    // Override at 0.5 over the full mask: halfway scalars and transforms.
    HumanPoseMask full;
    InitFullHumanPoseMask(full);
    destination = original;
    BlendHumanPoseOverride(destination, source, 0.5f, full);
    // Muscle 5 is 1.05 in the original and 2.05 in the source, so half of each gives 1.55.
    EXPECT_FLOAT_EQ(destination.m_DoFArray[5], 0.5f * (original.m_DoFArray[5] + source.m_DoFArray[5]));
    EXPECT_FLOAT_EQ(destination.m_RootX.t.x, 1.5f);
    // The expected rotation is a normalized linear blend, not a spherical one. Both root
    // quaternions have a positive dot product, so no sign has to be flipped before the Lerp.
    ExpectBlendNear4(destination.m_RootX.q, math::QuatNormalize(math::Lerp(original.m_RootX.q, source.m_RootX.q, 0.5f)), 1e-6f, "halfway root");
    EXPECT_EQ(destination.m_GoalArray[2].m_HintT, original.m_GoalArray[2].m_HintT);

    // Additive at 0 returns at once; at 1 it rotates the source's translation into the destination.
    destination = original;
    BlendHumanPoseAdditive(destination, source, 0.0f, full);
    // The zero tolerance demands an untouched pose, which also lets the next call start from the
    // original without another copy.
    ExpectSameHumanPose(destination, original, 0.0f);
    BlendHumanPoseAdditive(destination, source, 1.0f, full);
    ExpectBlendNear4(destination.m_RootX.t, math::Add(original.m_RootX.t, math::QuatRotate(original.m_RootX.q, source.m_RootX.t)), 1e-5f, "additive root");
    // The source rotation is the right-hand factor, so it acts in the destination's own frame.
    // Swapping the factors would give a different rotation.
    ExpectBlendNear4(destination.m_RootX.q, math::QuatNormalize(math::QuatMul(original.m_RootX.q, source.m_RootX.q)), 1e-6f, "additive rotation");
    // Translation DoFs are simply added, without the rotation applied to the root translation: 1 +
    // 2 gives 3.
    EXPECT_FLOAT_EQ(destination.m_TDoFArray[1].y, original.m_TDoFArray[1].y + source.m_TDoFArray[1].y);

    // Reset by a mask holding the root and one muscle.
    HumanPoseMask some;
    // For the reset, the mask names the parts to keep. Everything outside it goes to its neutral
    // value: 0 for muscles, the default transform for goals, zero for translation DoFs.
    MaskSetBit(some, kMaskRootIndex, true);
    MaskSetBit(some, kMaskDoFStartIndex + 4, true);
    destination = original;
    ResetHumanPoseByMask(destination, some);
    EXPECT_EQ(destination.m_RootX, original.m_RootX);
    EXPECT_EQ(destination.m_DoFArray[4], original.m_DoFArray[4]);
    EXPECT_EQ(destination.m_DoFArray[5], 0.0f);
    EXPECT_EQ(destination.m_GoalArray[0].m_X, xform());
    EXPECT_EQ(destination.m_TDoFArray[6], float4());
}

TEST(HumanPoseBlend, ArithmeticRoundTrips)
{
    const HumanPose a = MakePose(1.0f);
    const HumanPose b = MakePose(-0.5f);
    // a − a is the identity pose; a ∘ (b − a)... checked as b = a ∘ (b relative to a).
    HumanPose zero;
    SubtractHumanPose(zero, a, a);
    // The neutral element depends on the part: the identity for rotations, zero for translations
    // and muscles, and one for scale.
    ExpectBlendNear4(zero.m_RootX.q, float4(0.0f, 0.0f, 0.0f, 1.0f), 1e-6f, "a - a rotation");
    ExpectBlendNear4(zero.m_GoalArray[3].m_X.t, float4(), 1e-6f, "a - a translation");
    EXPECT_EQ(zero.m_RootX.s, float4(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(zero.m_DoFArray[20], 0.0f);
    HumanPose back;
    ComposeHumanPose(back, a, zero);
    ExpectSameHumanPose(back, a, 1e-5f);

    HumanPose difference;
    // The second operand is the base, so this is b relative to a. Muscle 0 gives −0.5 − 1 = −1.5,
    // and composing onto a returns it to −0.5.
    SubtractHumanPose(difference, b, a);
    // The output is also the second operand, so ComposeHumanPose must read each value before
    // overwriting it.
    ComposeHumanPose(difference, a, difference);
    ExpectSameHumanPose(difference, b, 1e-5f);

    HumanPose weighted;
    WeightHumanPose(weighted, a, 0.0f);
    // A weight of 0 gives a usable pose with the identity rotation, unlike a cleared sum, whose
    // quaternion is zero.
    EXPECT_EQ(weighted.m_RootX.q, float4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(weighted.m_DoFArray[9], 0.0f);
    WeightHumanPose(weighted, a, 1.0f);
    ExpectSameHumanPose(weighted, a, 1e-6f);
}

TEST(HumanPoseBlend, MirrorSwapsSidesAndTwiceIsTheIdentity)
{
    const HumanPose pose = MakePose(0.7f);
    HumanPose mirrored = pose;
    MirrorHumanPose(mirrored);
    // Sides exchanged: left arm 34 with right arm 43, left leg 18 with right leg 26.
    EXPECT_EQ(mirrored.m_DoFArray[34], pose.m_DoFArray[43]);
    EXPECT_EQ(mirrored.m_DoFArray[26], pose.m_DoFArray[18]);
    // Left-right values change sign, front-back ones keep it.
    EXPECT_EQ(mirrored.m_DoFArray[0], pose.m_DoFArray[0]);
    // Muscle 1 has no partner on the other side. It stays in its slot and only flips its sign,
    // from 0.71 to −0.71.
    EXPECT_EQ(mirrored.m_DoFArray[1], -pose.m_DoFArray[1]);
    EXPECT_EQ(mirrored.m_DoFArray[17], -pose.m_DoFArray[17]);
    EXPECT_EQ(mirrored.m_LeftHandPose.m_DoFArray[3], pose.m_RightHandPose.m_DoFArray[3]);
    EXPECT_EQ(mirrored.m_RootX.t.x, -pose.m_RootX.t.x);
    // Mirroring across the plane x = 0 keeps the rotation about x and reverses those about y and
    // z, so only q.y and q.z change sign.
    EXPECT_EQ(mirrored.m_RootX.q, float4(pose.m_RootX.q.x, -pose.m_RootX.q.y, -pose.m_RootX.q.z, pose.m_RootX.q.w));
    // Goals trade places and are reflected as well: goal 1 has x = 0.8, so goal 0 ends with −0.8.
    EXPECT_EQ(mirrored.m_GoalArray[0].m_X.t.x, -pose.m_GoalArray[1].m_X.t.x);
    EXPECT_EQ(mirrored.m_GoalArray[0].m_WeightT, pose.m_GoalArray[0].m_WeightT) << "weights stay with their goal";
    // Translation DoFs 3 and 4 are a left and right pair, handled like the goals: x = 0.4 on entry
    // 4 becomes −0.4 on entry 3.
    EXPECT_EQ(mirrored.m_TDoFArray[3].x, -pose.m_TDoFArray[4].x);
    MirrorHumanPose(mirrored);
    ExpectSameHumanPose(mirrored, pose, 1e-6f);
}
