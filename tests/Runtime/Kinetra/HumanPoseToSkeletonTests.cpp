// Tests of the body measures, the muscle transfer and the human pose to skeleton pose conversion on
// the builder's humanoid rig: body orientation, mass centres and the centre of mass with missing or
// massless bones, goal hints, missing-bone muscles, the muscle and finger assignment, the hips
// placement, scale, foot goals, the second pose, translation DoFs, and a built humanoid clip driving
// the rig.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/HumanBody.h"
#include "Runtime/Kinetra/HumanCurveNames.h"
#include "Runtime/Kinetra/HumanMuscles.h"
#include "Runtime/Kinetra/HumanRetarget.h"
#include "Runtime/Kinetra/JointAxes.h"
#include "tests/Runtime/Kinetra/HumanTestSupport.h"
#include "tools/KinetraBuilder/ClipBuilder.h"

using namespace kinetra;
using namespace kinetra::math;
using kinetra::test::ExpectNear4;
using kinetra::test::ExpectSameRotation;

namespace
{
    // Builds the quaternion from the half angle, in radians. The axis must have unit length, or
    // the result will not. A quarter turn about x gives about (0.7071, 0, 0, 0.7071).
    float4 RotationAboutAxis(const float4& axis, float angle)
    {
        const float s = std::sin(angle * 0.5f);
        return float4(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
    }

    // The test framework constructs a new fixture for each test, so a test may unmap bones, change
    // masses or set the scale without restoring them.
    class HumanBodyTest : public ::testing::Test, public test::HumanRigFixture
    {
    };
}

TEST_F(HumanBodyTest, TheReferenceStanceFacesForwardAndTurnsWithTheBody)
{
    ExpectNear4(ComputeBodyOrientation(*human, *global), QuatIdentity(), 1e-6f, "identity root");
    const float4 rootQ = QuatNormalize(float4(0.1f, 0.3f, -0.2f, 0.9f));
    human->m_RootX.q = rootQ;
    // The result is relative to the human's root rotation. With the bones still in the reference
    // stance, it is therefore the inverse of that rotation.
    ExpectSameRotation(ComputeBodyOrientation(*human, *global), QuatConj(rootQ), 1e-5f, "root rotation");
    const float4 r = QuatNormalize(float4(-0.4f, 0.2f, 0.5f, 0.7f));
    // Only the positions are turned and the bone rotations stay as they were. The result still
    // follows r, which shows that the orientation is derived from where the bones are.
    for (xform& x : global->m_X)
        x.t = QuatRotate(r, x.t);
    ExpectSameRotation(ComputeBodyOrientation(*human, *global), QuatNormalize(QuatMul(r, QuatConj(rootQ))), 1e-5f, "turned body");
}

TEST_F(HumanBodyTest, MassCentresAndTheCentreOfMassLeaveMissingBonesOut)
{
    const float4 spine = Global(7).t, chest = Global(8).t;
    // With a chest present, the spine's mass centre lies midway between the two bones. The foot
    // below has no such partner and uses its own position.
    ExpectNear4(GetBoneMassCentre(*human, *global, 7), Scale(Add(spine, chest), 0.5f), 1e-6f, "spine with chest");
    ExpectNear4(GetBoneMassCentre(*human, *global, 5), Global(5).t, 0.0f, "foot");
    human->m_HumanBoneIndex[8] = -1;
    // Without a chest, the spine's centre leans on bones 13 and 14 instead. The weights 0.1, 0.45
    // and 0.45 add up to 1, so the result stays a weighted average of positions.
    ExpectNear4(GetBoneMassCentre(*human, *global, 7), Add(Scale(spine, 0.1f), Scale(Add(Global(13).t, Global(14).t), 0.45f)), 1e-6f, "spine without chest");

    // All masses are cleared so that only the bones set below can contribute. The chest is still
    // unmapped from the step above.
    for (float& mass : human->m_HumanBoneMass)
        mass = 0.0f;
    human->m_HumanBoneMass[10] = 1.0f;
    human->m_HumanBoneMass[5] = 3.0f;
    human->m_HumanBoneMass[8] = 50.0f; // the chest is missing: neither its mass nor its place count
    // The expected centre is (1 · bone 10 + 3 · bone 5) / 4. Had the chest's 50 entered the
    // divisor, the result would shrink towards the origin.
    ExpectNear4(ComputeCentreOfMass(*human, *global), Scale(Add(Global(10).t, Scale(Global(5).t, 3.0f)), 0.25f), 1e-6f, "two bones");
    human->m_HumanBoneMass[10] = 0.0f;
    human->m_HumanBoneMass[5] = 0.0f;
    const float4 hips = Global(0).t;
    // With a total mass of zero there is nothing to divide by, so the hips position is returned
    // unchanged.
    ExpectNear4(ComputeCentreOfMass(*human, *global), hips, 0.0f, "no mass: the hips");
}

TEST_F(HumanBodyTest, GoalHintsAndOffsets)
{
    // The hints of the hand goals are the plain elbow positions, hence the zero tolerance. Foot
    // hints, checked next, are shifted from the knee.
    ExpectNear4(ComputeGoalHint(*human, *global, 2), Global(15).t, 0.0f, "left elbow");
    ExpectNear4(ComputeGoalHint(*human, *global, 3), Global(16).t, 0.0f, "right elbow");
    human->m_Scale = 2.0f;
    ExpectNear4(ComputeGoalHint(*human, *global, 0), Sub(Global(3).t, float4(0, 0.5f, 0, 0)), 1e-6f, "left knee against the foot's y");
    // A quarter turn about x takes the foot's y axis to z. The shift of 0.5 then moves from y to
    // z, which shows that it follows the foot's rotation and not the world's up direction.
    Global(6).q = RotationAboutAxis(float4(1, 0, 0, 0), 1.5707964f);
    ExpectNear4(ComputeGoalHint(*human, *global, 1), Sub(Global(4).t, float4(0, 0, 0.5f, 0)), 1e-6f, "right knee, foot turned");
    // Both feet share one offset, while the hand goal checked below has another: a quarter turn
    // about y.
    EXPECT_EQ(GetGoalOrientationOffset(1), GetGoalOrientationOffset(0));
    EXPECT_EQ(GetGoalOrientationOffset(0), float4(0.5f, -0.5f, 0.5f, 0.5f));
    EXPECT_EQ(GetGoalOrientationOffset(3), float4(0.0f, 0.70710677f, 0.0f, 0.70710677f));
}

TEST_F(HumanBodyTest, MusclesOfMissingBonesMoveToTheBonesThatCarryThem)
{
    struct Case
    {
        uint32_t missing;
        uint32_t from, to;
        float factor;
    };
    // Each row reads as missing bone, muscle that loses its value, muscle that receives it, and
    // the factor applied on the way. A missing neck (9), for example, hands muscle 6 to muscle 9
    // in full.
    const Case cases[] = {
        { 9, 6, 9, 1.0f }, { 9, 7, 10, 1.0f }, { 9, 8, 11, 1.0f },
        { 8, 3, 0, 1.0f }, { 8, 5, 2, 1.0f },
        { 11, 34, 36, 0.15f }, { 11, 35, 37, 0.28125f },
        { 12, 43, 45, 0.15f }, { 12, 44, 46, 0.28125f },
    };
    for (const Case& c : cases)
    {
        // A rig per case keeps the cases apart, since the unmapped bone and the moved muscles
        // would otherwise carry over into the next row.
        test::HumanRigFixture rig;
        rig.human->m_HumanBoneIndex[c.missing] = -1;
        HumanPose& p = rig.pose;
        p.m_DoFArray[c.from] = 1.0f;
        // The receiving muscle starts at 0.25 to tell adding from overwriting: with a factor of
        // 0.15 it has to end at 0.4.
        p.m_DoFArray[c.to] = 0.25f;
        p.m_DoFArray[20] = 0.5f;
        ApplyMissingBoneMuscles(*rig.human, p);
        EXPECT_FLOAT_EQ(p.m_DoFArray[c.to], 0.25f + c.factor) << c.missing << " " << c.from;
        // The giving muscle is cleared after the move, so its value is not counted twice.
        EXPECT_EQ(p.m_DoFArray[c.from], 0.0f) << c.missing << " " << c.from;
        EXPECT_EQ(p.m_DoFArray[20], 0.5f) << "muscles of present bones stay";
    }
    // Every bone present: nothing moves.
    pose.m_DoFArray[6] = 0.3f;
    ApplyMissingBoneMuscles(*human, pose);
    EXPECT_EQ(pose.m_DoFArray[6], 0.3f);
    EXPECT_EQ(pose.m_DoFArray[9], 0.0f);
}

TEST_F(HumanBodyTest, MusclesBecomeAxesValuesPerBoneAndPhalanx)
{
    // Each value encodes its own index: 0.23 can only be muscle 22. The expected vectors below
    // therefore show which muscle lands on which axis.
    for (uint32_t m = 0; m < kMuscleCount; ++m)
        pose.m_DoFArray[m] = 0.01f * static_cast<float>(m + 1);
    // The order is reversed: a bone's first muscle goes to z, its second to y and its third to x.
    // Bone 7 gets muscles 0, 1 and 2 as (0.03, 0.02, 0.01).
    ExpectNear4(GetBoneAxesValues(pose, 7), float4(0.03f, 0.02f, 0.01f, 0), 1e-7f, "spine: third, second, first");
    // An axis without a muscle stays 0 and the others keep their places: muscle 21 is on z and
    // muscle 22 on x.
    ExpectNear4(GetBoneAxesValues(pose, 3), float4(0.23f, 0.0f, 0.22f, 0), 1e-7f, "lower leg: no second muscle");
    ExpectNear4(GetBoneAxesValues(pose, 17), float4(0.0f, 0.43f, 0.42f, 0), 1e-7f, "hand");
    ExpectNear4(GetBoneAxesValues(pose, 0), float4(), 0.0f, "hips have none");
    for (uint32_t m = 0; m < kHandMuscleCount; ++m)
        pose.m_LeftHandPose.m_DoFArray[m] = 0.1f * static_cast<float>(m + 1);
    // Finger 1 owns hand muscles 4 to 7, here 0.5 to 0.8. Its proximal phalanx takes stretch on z
    // and spread on y, and the two outer phalanges take one stretch each.
    ExpectNear4(GetPhalanxAxesValues(pose.m_LeftHandPose, 1, 0), float4(0, 0.6f, 0.5f, 0), 1e-6f, "proximal: spread and stretch");
    ExpectNear4(GetPhalanxAxesValues(pose.m_LeftHandPose, 1, 1), float4(0, 0, 0.7f, 0), 1e-6f, "intermediate: no spread");
    ExpectNear4(GetPhalanxAxesValues(pose.m_LeftHandPose, 1, 2), float4(0, 0, 0.8f, 0), 1e-6f, "distal: no spread");

    // The skeleton: the hips and unmapped bones keep their rotations.
    const float4 marker = QuatNormalize(float4(0.3f, 0.1f, 0.0f, 0.9f));
    Local(0).q = marker;
    // The node index has to be fetched before the bone is unmapped, because the mapping is the way
    // to reach it. The node itself stays in the skeleton.
    const int32_t jaw = Node(23);
    human->m_HumanBoneIndex[23] = -1;
    local->m_X[static_cast<uint32_t>(jaw)].q = marker;
    SetSkeletonFromMuscles(*human, pose, *local);
    EXPECT_EQ(Local(0).q, marker);
    EXPECT_EQ(local->m_X[static_cast<uint32_t>(jaw)].q, marker);
    ExpectNear4(Local(7).q, AxesValuesToRotation(GetNodeAxes(skeleton(), Node(7)), GetBoneAxesValues(pose, 7)), 0.0f, "spine");
    // Hand bones are stored three to a finger, so index 4 is finger 1 (1 · 3) plus phalanx 1, the
    // intermediate one with the value 0.7.
    const int32_t phalanx = human->m_LeftHand->m_HandBoneIndex[4];
    ExpectNear4(local->m_X[static_cast<uint32_t>(phalanx)].q, AxesValuesToRotation(GetNodeAxes(skeleton(), phalanx), float4(0, 0, 0.7f, 0)), 0.0f, "finger");
}

TEST_F(HumanBodyTest, ZeroMusclesGiveTheReferencePoseWithTheHipsPlacedByTheCentreOfMass)
{
    HumanPose out;
    HumanPoseToSkeletonPose(*human, pose, nullptr, xform(), out, *local, *global);
    const SkeletonPose& reference = *human->m_SkeletonPose;
    // The loop starts at 1 because the hips are bone 0, and their transform is derived from the
    // centre of mass and not from muscles.
    for (uint32_t b = 1; b < kHumanBoneCount; ++b)
        ExpectSameRotation(Local(b).q, reference.m_X[static_cast<uint32_t>(Node(b))].q, 1e-6f, GetHumanBoneName(b));
    // The hips relative to the body frame, which stands at the centre of mass of the reference.
    test::HumanRigFixture referenceRig;
    // The conversion has overwritten this fixture's poses, so a second, untouched rig supplies the
    // reference positions.
    const float4 centre = ComputeCentreOfMass(*referenceRig.human, *referenceRig.global);
    ExpectNear4(Local(0).t, Sub(referenceRig.Global(0).t, centre), 1e-5f, "hips");
    ExpectNear4(Local(0).q, QuatIdentity(), 1e-6f, "hips rotation");
    // Skeleton node 0 carries the body frame and is not the hips bone, whose own local transform
    // is relative to that frame.
    EXPECT_EQ(local->m_X[0], out.m_RootX);
}

TEST_F(HumanBodyTest, RootGoalsScaleFeetAndTheSecondPose)
{
    human->m_Scale = 2.0f;
    const Axes* leftFoot = GetNodeAxes(skeleton(), Node(5));
    ASSERT_NE(leftFoot, nullptr);
    pose.m_RootX.t = float4(0.1f, 0.9f, 0.2f, 0);
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X.t = float4(0.3f, 0.1f, 0.4f, 0);
    xform root;
    root.t = float4(5, 0, 0, 0);
    root.q = RotationAboutAxis(float4(0, 1, 0, 0), 1.5707964f);
    HumanPose out;
    HumanPoseToSkeletonPose(*human, pose, nullptr, root, out, *local, *global);
    // The scale is applied before the placement. (0.1, 0.9, 0.2) doubles to (0.2, 1.8, 0.4), the
    // quarter turn about y makes it (0.4, 1.8, −0.2), and adding the root gives (5.4, 1.8, −0.2).
    ExpectNear4(out.m_RootX.t, Add(root.t, QuatRotate(root.q, float4(0.2f, 1.8f, 0.4f, 0))), 1e-5f, "root doubled, then placed");
    // Goals are scaled and placed by the same root, without the pose's own root translation in
    // between. Here that gives (5.8, 0.2, −0.6).
    const float4 placed = Add(root.t, QuatRotate(root.q, float4(0.6f, 0.2f, 0.8f, 0)));
    ExpectNear4(out.m_GoalArray[2].m_X.t, placed, 1e-5f, "hand goal");
    // A foot goal is moved back along its own x by the foot's length.
    ExpectNear4(out.m_GoalArray[0].m_X.t, Sub(placed, QuatRotate(root.q, float4(leftFoot->m_Length, 0, 0, 0))), 1e-5f, "foot goal");
    // The length is reached through the node's axes index. Setting it to 0 removes the shift, so
    // the foot goal has to land where the hand goal does.
    skeleton().m_AxesArray[static_cast<uint32_t>(skeleton().m_Node[static_cast<uint32_t>(Node(5))].m_AxesId)].m_Length = 0.0f;
    HumanPoseToSkeletonPose(*human, pose, nullptr, root, out, *local, *global);
    ExpectNear4(out.m_GoalArray[0].m_X.t, placed, 1e-5f, "foot of no length");

    // The second pose gives goals and muscles; the hips stay placed by the first pose's muscles.
    HumanPose first = pose;
    // Muscle 21 is the knee. The opposite signs in the two poses tell which of them ended up in
    // the skeleton.
    first.m_DoFArray[21] = 0.8f;
    HumanPose second = pose;
    second.m_DoFArray[21] = -0.4f;
    second.m_GoalArray[3].m_X.t = float4(-1, 0, 0, 0);
    HumanPose withSecond, firstOnly;
    HumanPoseToSkeletonPose(*human, first, nullptr, xform(), firstOnly, *local, *global);
    // Kept by value, because the next conversion writes into the same local pose.
    const xform hipsOfFirst = Local(0);
    HumanPoseToSkeletonPose(*human, first, &second, xform(), withSecond, *local, *global);
    // Exact equality shows that the second pose's knee has no influence on the hips, although the
    // knee itself follows the second pose below.
    EXPECT_EQ(Local(0), hipsOfFirst);
    EXPECT_EQ(withSecond.m_DoFArray[21], -0.4f);
    ExpectNear4(Local(3).q, AxesValuesToRotation(GetNodeAxes(skeleton(), Node(3)), GetBoneAxesValues(second, 3)), 0.0f, "knee from the second pose");
    ExpectNear4(withSecond.m_GoalArray[3].m_X.t, float4(-2, 0, 0, 0), 1e-6f, "goal from the second pose, scaled");
}

TEST_F(HumanBodyTest, TranslationDoFsOffsetTheirBonesWhenTheHumanHasThem)
{
    human->m_Scale = 2.0f;
    pose.m_TDoFArray[0] = float4(0.01f, 0.02f, 0.03f, 0);  // spine, from the hips
    pose.m_TDoFArray[2] = float4(0.0f, 0.05f, 0.0f, 0);    // neck, from the chest
    pose.m_TDoFArray[3] = float4(-0.02f, 0.0f, 0.0f, 0);   // left upper leg, from the hips
    const SkeletonPose& reference = *human->m_SkeletonPose;
    HumanPose out;
    HumanPoseToSkeletonPose(*human, pose, nullptr, xform(), out, *local, *global);
    // While the flag is off, the values in the pose are ignored and the bone keeps the reference
    // translation exactly.
    ExpectNear4(Local(7).t, reference.m_X[static_cast<uint32_t>(Node(7))].t, 0.0f, "no translation DoFs");
    human->m_HasTDoF = true;
    HumanPoseToSkeletonPose(*human, pose, nullptr, xform(), out, *local, *global);
    // The offset is multiplied by the human's scale before it is added to the reference: (0.01,
    // 0.02, 0.03) becomes (0.02, 0.04, 0.06).
    ExpectNear4(Local(7).t, Add(reference.m_X[static_cast<uint32_t>(Node(7))].t, float4(0.02f, 0.04f, 0.06f, 0)), 1e-6f, "spine");
    ExpectNear4(Local(9).t, Add(reference.m_X[static_cast<uint32_t>(Node(9))].t, float4(0.0f, 0.1f, 0.0f, 0)), 1e-6f, "neck");
    ExpectNear4(Local(1).t, Add(reference.m_X[static_cast<uint32_t>(Node(1))].t, float4(-0.04f, 0.0f, 0.0f, 0)), 1e-6f, "left upper leg");
    // Without a neck its entry is skipped and the others still apply.
    const int32_t neck = Node(9);
    human->m_HumanBoneIndex[9] = -1;
    HumanPoseToSkeletonPose(*human, pose, nullptr, xform(), out, *local, *global);
    // The previous conversion left this node 0.1 higher, so finding the reference value here also
    // shows that translations start from the reference pose on each call.
    ExpectNear4(local->m_X[static_cast<uint32_t>(neck)].t, reference.m_X[static_cast<uint32_t>(neck)].t, 0.0f, "neck skipped");
    ExpectNear4(Local(7).t, Add(reference.m_X[static_cast<uint32_t>(Node(7))].t, float4(0.02f, 0.04f, 0.06f, 0)), 1e-6f, "spine still");
}

TEST_F(HumanBodyTest, ABuiltHumanoidClipDrivesTheRigToTheRotationsOfItsMuscles)
{
    // Linear muscle curves from a to b over one second on the spine, a knee, an elbow, a shoulder
    // and a finger.
    struct Track
    {
        // The curve slot is a start offset plus a muscle index, with separate starts for body
        // muscles and left hand muscles.
        int32_t slot;
        float a, b;
    };
    const Track tracks[] = {
        { static_cast<int32_t>(kMuscleCurveStart + 0), -0.5f, 0.5f },
        { static_cast<int32_t>(kMuscleCurveStart + 2), 0.2f, 0.6f },
        { static_cast<int32_t>(kMuscleCurveStart + 21), -1.0f, 0.0f },
        { static_cast<int32_t>(kMuscleCurveStart + 39), 0.0f, -0.8f },
        { static_cast<int32_t>(kMuscleCurveStart + 36), 0.1f, 0.3f },
        { static_cast<int32_t>(kLeftHandCurveStart + 4), -0.6f, 0.6f },
    };
    builder::ClipDescription description;
    for (const Track& track : tracks)
    {
        Keyframe keys[2] = { Keyframe(0.0f, track.a), Keyframe(1.0f, track.b) };
        // Slopes equal to the change over one second make the cubic between the keys a straight
        // line. The value at time t is then a + (b − a) · t, which the expected numbers below rely
        // on.
        keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = track.b - track.a;
        builder::ClipCurveDescription curve;
        curve.curve.Assign(keys, keys + 2);
        curve.humanSlot = track.slot;
        description.curves.push_back(curve);
    }
    const builder::BuiltClip built = builder::BuildClipMuscleConstant(description, allocator);
    ASSERT_NE(built.constant, nullptr);
    const Clip& clip = *built.constant->m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, GetClipCurveCount(clip), allocator);
    ClipOutput* output = CreateClipOutput(clip, allocator);
    ASSERT_TRUE(memory != nullptr && output != nullptr);
    EvaluateClip(clip, ClipInput{ 0.25f }, *memory, *output);
    // The clip animates six muscles, so the pose is initialized first to give the rest a defined
    // value.
    InitHumanPose(pose);
    ClipValuesToHumanPose(*built.constant, output->m_Values, output->m_Count, pose);
    // The knee's track runs from −1 to 0, so at 0.25 it stands at −1 + 0.25 = −0.75. Checking it
    // here separates a clip error from a conversion error.
    EXPECT_NEAR(pose.m_DoFArray[21], -0.75f, 1e-5f);

    HumanPose out;
    HumanPoseToSkeletonPose(*human, pose, nullptr, xform(), out, *local, *global);
    auto expectBone = [&](uint32_t bone, const float4& values) {
        ExpectSameRotation(Local(bone).q, AxesValuesToRotation(GetNodeAxes(skeleton(), Node(bone)), values), 2e-6f, GetHumanBoneName(bone));
    };
    // Muscle 0 gives −0.5 + 0.25 = −0.25 on z and muscle 2 gives 0.2 + 0.1 = 0.3 on x. Muscle 1
    // has no track and leaves y at 0.
    expectBone(7, float4(0.3f, 0.0f, -0.25f, 0));
    expectBone(3, float4(0.0f, 0.0f, -0.75f, 0));
    // Muscle 39 runs from 0 to −0.8, so a quarter of the way is −0.2.
    expectBone(15, float4(0.0f, 0.0f, -0.2f, 0));
    expectBone(13, float4(0.0f, 0.0f, 0.15f, 0));
    // Finger 1's first stretch drives its proximal phalanx.
    const int32_t phalanx = human->m_LeftHand->m_HandBoneIndex[3];
    // Hand muscle 4 runs from −0.6 to 0.6 and reaches −0.3 at a quarter of the way.
    ExpectSameRotation(local->m_X[static_cast<uint32_t>(phalanx)].q, AxesValuesToRotation(GetNodeAxes(skeleton(), phalanx), float4(0, 0, -0.3f, 0)), 2e-6f, "finger");
    // And the knee really bends: not the reference rotation.
    EXPECT_LT(std::fabs(Local(3).q.w), 0.99f);
}
