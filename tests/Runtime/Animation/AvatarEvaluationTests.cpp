// Tests of the avatar glue on the 60-node human rig: a humanoid clip through the clip playable and
// the avatar stages against the humanoid functions called directly; the avatar constant's index
// maps; root motion integration; the value and skeleton pose transfers with their chain forms.
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationPlayables.h"
#include "Runtime/Animation/AvatarEvaluation.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ClipRootMotion.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanCurveNames.h"
#include "Runtime/Kinetra/HumanRetarget.h"
#include "Runtime/Kinetra/HumanTwist.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/MotionOutput.h"
#include "Runtime/Kinetra/RootMotion.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "tests/Runtime/Kinetra/HumanTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tools/KinetraBuilder/ClipBuilder.h"

using namespace kinetra;
using namespace kinetra::math;
using kinetra::test::ExpectNear4;
using kinetra::test::HumanRigFixture;

namespace
{
    // Can be called repeatedly: when the registry already holds a registration for the clip class
    // it returns early, so the class is not registered twice. Otherwise it registers the class and
    // then rebuilds the class tables. It must run before Object::Produce is asked for a clip.
    void EnsureAvatarClipClass()
    {
        EnsurePersistentManagerTestClasses();
        EnsureGameObjectTestEnvironment();
        const ClassRegistrationEntry* entry = ClassRegistry::Get().GetRegistrationEntry(AnimationClip::kClassID);
        if (entry != nullptr && entry->registration != nullptr)
            return;
        RegisterAnimationClipClass(ClassRegistry::Get());
        ClassRegistry::Get().BuildClassTables();
    }

    // Compares two poses node by node, translation and rotation but not scale, starting at
    // `first`. The size check has to come first because the loop indexes both arrays with the
    // count of `a`. A failed ASSERT here leaves this helper but not the calling test, which
    // carries on.
    void ExpectSamePose(const SkeletonPose& a, const SkeletonPose& b, uint32_t first, float tolerance, const char* what)
    {
        ASSERT_EQ(a.m_X.size(), b.m_X.size());
        for (uint32_t n = first; n < a.m_X.size(); ++n)
        {
            SCOPED_TRACE(n);
            ExpectNear4(a.m_X[n].t, b.m_X[n].t, tolerance, what);
            ExpectNear4(a.m_X[n].q, b.m_X[n].q, tolerance, what);
        }
    }
}

// Evaluates one clip at time 0.25 by two routes and compares them at three points: the sampled
// muscle value, the human skeleton pose before twist distribution, and the final avatar rotations
// after it.
TEST(AvatarEvaluation, HumanoidClipThroughThePlayableAndTheStagesMatchesTheHumanFunctions)
{
    EnsureAvatarClipClass();
    HumanRigFixture rig;
    memory::KinetraAllocator allocator(kMemAnimation);
    const AvatarConstant& avatar = *rig.avatar;
    ASSERT_TRUE(IsHumanAvatar(avatar));

    // Linear muscle curves on the spine, a knee, an elbow, a shoulder and a finger.
    struct Track
    {
        int32_t slot;
        float a, b;
    };
    // Each row is a curve slot with its value at 0 s and at 1 s. At the sampled time of 0.25 the
    // third row, for example, gives -1.0 + 0.25 * 1.0 = -0.75. The non-zero values keep the
    // comparison from being one of two rest poses.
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
        // The keys are one second apart, so b - a is the slope of the straight line between them.
        // With that slope at both ends the cubic segment becomes linear, and intermediate values
        // can be worked out by hand.
        keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = track.b - track.a;
        builder::ClipCurveDescription curve;
        curve.curve.Assign(keys, keys + 2);
        curve.humanSlot = track.slot;
        description.curves.push_back(curve);
    }
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateNormal));
    // The muscle constant is built in the clip's own blob allocator, so its memory is tied to the
    // clip. Both routes read it, which is why the clip is destroyed last.
    const builder::BuiltClip built = builder::BuildClipMuscleConstant(description, clip->GetBlobAllocator());
    ASSERT_NE(built.constant, nullptr);
    clip->SetMuscleClip(built.constant, built.byteSize);

    // Through the playable: a human evaluation without values.
    ValueArrayConstant* values = CreateValueArrayConstant(kValueTypeFloat, 0, allocator);
    // The value constant was created with a count of zero, so the evaluation carries no generic
    // float values and the human pose is what gets compared.
    ValueArray* defaults = CreateValueArray(*values, allocator);
    AnimationEvaluationConstant constant;
    constant.m_ValueConstant = values;
    constant.m_DefaultValues = defaults;
    constant.m_Avatar = &avatar;
    constant.m_IsHuman = true;
    constant.m_HasSecondHumanPose = true;
    AnimationPlayableBindings bindings;
    bindings.m_Constant = &constant;
    AnimationClipPlayable* playable = AnimationPlayable::Create<AnimationClipPlayable>(allocator);
    playable->SetClip(clip);
    // Has to equal the time put in motionInput for the direct route further down, otherwise the
    // two results describe different moments of the clip.
    playable->SetTime(0.25f);
    AllocateMemoryRecursive(playable, &bindings);
    AvatarInput frame;
    frame.m_DeltaTime = 0.1f;
    AnimationEvaluationInput input;
    input.m_FrameInput = &frame;
    InitFullHumanPoseMask(input.m_HumanPoseMask);
    AnimationEvaluationOutput* evaluation = CreateEvaluationOutput(*values, false, true, false, allocator);
    ASSERT_NE(evaluation, nullptr);
    // Evaluation is bracketed: prepare the output, let the playable write into it, then finish it.
    // The human poses are read from it after the last of these calls.
    PrepareEvaluationOutput(constant, *evaluation);
    playable->Evaluate(constant, input, *evaluation);
    FinishEvaluationOutput(constant, input, *evaluation);

    // The stages, on the avatar output the animator fills from the evaluation.
    AvatarMemory* memory = CreateAvatarMemory(allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(avatar, allocator);
    AvatarOutput* output = CreateAvatarOutput(avatar, false, false, allocator);
    ASSERT_TRUE(memory != nullptr && workspace != nullptr && output != nullptr);
    ASSERT_NE(workspace->m_Poses[2], nullptr);
    ASSERT_TRUE(output->m_SkeletonPose != nullptr && output->m_HumanPose != nullptr && output->m_MotionOutput != nullptr);
    InitHumanPose(*output->m_HumanPose);
    InitHumanPose(*output->m_SecondHumanPose);
    // Hands the playable's result to the stages. From here on the stages work on the avatar
    // output's own poses, and the evaluation is read again just for the muscle comparison.
    CopyHumanPose(*output->m_HumanPose, *evaluation->m_HumanPose, false);
    CopyHumanPose(*output->m_SecondHumanPose, *evaluation->m_SecondHumanPose, false);
    AvatarInput stages;
    // The three stages run in this order and communicate through the same output, memory and
    // workspace. The first poses the human skeleton, the second handles IK, and the last writes
    // the avatar's skeleton pose from the human one.
    EvaluateHumanPose(avatar, stages, *output, *memory, *workspace, true);
    EvaluateHumanIK(avatar, *output, *memory, *workspace, false);
    RetargetHumanToAvatar(avatar, *output, *memory, *workspace);

    // Directly: sample the clip, take its pose, pose the skeleton, distribute the twists.
    const ClipMuscleConstant& muscle = *built.constant;
    ClipMemory* clipMemory = CreateClipMemory(*muscle.m_Clip, GetClipCurveCount(*muscle.m_Clip), allocator);
    ClipOutput* clipOutput = CreateClipOutput(*muscle.m_Clip, allocator);
    ClipMotionInput motionInput;
    motionInput.m_Time = 0.25f;
    MotionOutput motion;
    ResetMotionOutput(motion);
    HumanPose pose;
    InitHumanPose(pose);
    float fraction = 0.0f;
    float whole = 0.0f;
    EvaluateClip(*muscle.m_Clip, ClipInput{ ClipTimeOf(muscle, motionInput, 0.25f, fraction, whole) }, *clipMemory, *clipOutput);
    // EvaluateClip must already have run, since the next call reads the curve values it left in
    // clipOutput. That call also takes the motion prepared here and fills `pose`, the input to the
    // skeleton posing below.
    SamplePreviousClipMotion(muscle, motionInput, motion, *clipMemory);
    EvaluateHumanClipRootMotion(muscle, motionInput, clipOutput->m_Values, clipOutput->m_Count, motion, pose, *clipMemory);
    EXPECT_NEAR(evaluation->m_HumanPose->m_DoFArray[21], pose.m_DoFArray[21], 1e-6f);
    // Without this check the comparison above could pass with both values at zero, which would
    // show nothing about the clip having been sampled.
    EXPECT_NE(pose.m_DoFArray[21], 0.0f);
    HumanPose out;
    HumanPoseToSkeletonPose(*rig.human, pose, nullptr, xform(), out, *rig.local, *rig.global);
    // This comparison must stay ahead of DistributeLimbTwists, which changes rig.local in place.
    // The workspace pose matches the undistributed skeleton, while the avatar output checked
    // afterwards matches the distributed one.
    ExpectSamePose(*workspace->m_Poses[0], *rig.local, 0, 1e-5f, "human skeleton pose");
    DistributeLimbTwists(*rig.human, *rig.local, *rig.work);
    // Below the hips the avatar's pose is the human's, node for node through the index map.
    const Skeleton& humanSkeleton = rig.skeleton();
    for (uint32_t n = 2; n < humanSkeleton.m_Count; ++n)
    {
        SCOPED_TRACE(n);
        // Maps a human node to its avatar node. The ASSERT that follows protects the cast to
        // unsigned: an unmapped -1 would turn into an index far beyond the pose array.
        const int32_t a = avatar.m_HumanSkeletonIndexArray[n];
        ASSERT_GE(a, 0);
        ExpectNear4(output->m_SkeletonPose->m_X[static_cast<uint32_t>(a)].q, rig.local->m_X[n].q, 1e-5f, "retargeted");
    }

    DestroyClipOutput(clipOutput, allocator);
    DestroyClipMemory(clipMemory, allocator);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarMemory(memory, allocator);
    DestroyEvaluationOutput(evaluation, allocator);
    // The playable's memory is released while the graph still exists, and the graph goes before
    // the default values and the value constant its evaluation constant points to.
    ReleaseRecursive(playable);
    playable->DestroyGraph(allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(values, allocator);
    DestroyObjectImmediately(clip);
}

TEST(AvatarEvaluation, AvatarConstantIndexMapsAndRootMotionIntegration)
{
    HumanRigFixture rig;
    memory::KinetraAllocator allocator(kMemAnimation);
    AvatarConstant& built = *rig.avatar;
    // Rebuilds a constant from the rig's own parts, with a human but with no root motion skeleton
    // and a bone index of -1. The rig's existing constant then serves as the expected result for
    // the index map.
    AvatarConstant* constant = CreateAvatarConstant(built.m_AvatarSkeleton.Get(), built.m_AvatarSkeletonPose.Get(), built.m_DefaultPose.Get(), rig.human, nullptr, -1, xform(), allocator);
    ASSERT_NE(constant, nullptr);
    ASSERT_EQ(constant->m_HumanSkeletonIndexArray.size(), rig.skeleton().m_Count);
    // The two maps differ in size: the forward one has an entry per human node, the reverse one an
    // entry per avatar node.
    ASSERT_EQ(constant->m_HumanSkeletonReverseIndexArray.size(), built.m_AvatarSkeleton->m_Count);
    for (uint32_t n = 0; n < rig.skeleton().m_Count; ++n)
    {
        const int32_t a = constant->m_HumanSkeletonIndexArray[n];
        EXPECT_EQ(a, built.m_HumanSkeletonIndexArray[n]) << n;
        ASSERT_GE(a, 0);
        // Checks the round trip: going from human node n to avatar node a and back must give n
        // again, so no two human nodes can share an avatar node.
        EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray[static_cast<uint32_t>(a)], static_cast<int32_t>(n));
    }
    // No root motion skeleton was passed, so its map stays empty.
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexArray.size(), 0u);
    DestroyAvatarConstant(constant, allocator);
    // Destroying a null constant has to be accepted without effect.
    DestroyAvatarConstant(nullptr, allocator);

    // Generic with a root motion bone: only the root motion map.
    AvatarConstant* generic = CreateAvatarConstant(built.m_AvatarSkeleton.Get(), built.m_AvatarSkeletonPose.Get(), built.m_DefaultPose.Get(), nullptr, rig.human->m_Skeleton.Get(), 1, xform(), allocator);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->m_HumanSkeletonIndexArray.size(), 0u);
    EXPECT_EQ(generic->m_RootMotionSkeletonIndexArray.size(), rig.skeleton().m_Count);
    EXPECT_FALSE(IsHumanAvatar(*generic));
    AvatarOutput* output = CreateAvatarOutput(*generic, true, false, allocator);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->m_SkeletonPose, nullptr) << "skipped for a generic avatar";
    ASSERT_NE(output->m_MotionOutput, nullptr) << "a root motion bone asks for motion";
    // The generic constant was created without a human, so there is no human pose to allocate.
    EXPECT_EQ(output->m_HumanPose, nullptr);
    // A step of 0.5 along its own x, turned a quarter about y: along -z in the world.
    AvatarMemory memory;
    // The quaternion (0, sin 45°, 0, cos 45°), a 90 degree turn about y, which carries the local x
    // axis onto -z.
    memory.m_AvatarX.q = float4(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    MotionOutput& motion = *output->m_MotionOutput;
    ResetMotionOutput(motion);
    // With a time step of one second, velocity and displacement have the same number: 0.5 along
    // local x becomes a move of 0.5.
    motion.m_DeltaTime = 1.0f;
    motion.m_Velocity = float4(0.5f, 0.0f, 0.0f, 0.0f);
    // Reads m_AvatarX for the current rotation and updates its translation in place. The local
    // step (0.5, 0, 0) is rotated to (0, 0, -0.5) and added to a start position at the origin.
    IntegrateRootMotion(*generic, *output, memory);
    ExpectNear4(memory.m_AvatarX.t, float4(0.0f, 0.0f, -0.5f, 0.0f), 1e-5f, "integrated");
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarConstant(generic, allocator);
}

// Node positions move between a value array and a skeleton pose, first for the whole skeleton and
// then along one parent chain. Tolerances are zero because values should be copied, not computed.
TEST(AvatarEvaluation, ValuesAndSkeletonPosesTransferBothWays)
{
    HumanRigFixture rig;
    memory::KinetraAllocator allocator(kMemAnimation);
    const Skeleton& skeleton = rig.skeleton();
    const uint32_t count = skeleton.m_Count;
    ValueArrayConstant* positions = CreateValueArrayConstant(kValueTypePosition, count, allocator);
    ValueArray* values = CreateValueArray(*positions, allocator);
    ASSERT_NE(values, nullptr);
    // Bindings left at their default count as unbound. Odd nodes stay that way and are expected to
    // fall back to the reference pose.
    std::vector<SkeletonNodeBinding> bindings(count);
    // Every other node's position is animated.
    for (uint32_t n = 0; n < count; n += 2)
    {
        bindings[n].m_Position = static_cast<int32_t>(n);
        // The node number goes into x, so a value that lands on the wrong node shows up in the
        // checks.
        values->m_PositionValues[n] = float4(static_cast<float>(n), 1.0f, 2.0f, 0.0f);
    }
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    const SkeletonPose& reference = *rig.human->m_SkeletonPose;
    // Indexed by node, so the array must be at least as long as the skeleton's node count.
    bool excluded[256] = {};
    excluded[4] = true;
    // The final argument is the first node to write. Node 2 is bound and receives (2, 1, 2), node
    // 3 is unbound and takes the reference, and nodes 4 and 0 are bound but skipped, so they keep
    // the zeros of the new pose.
    ValuesToSkeletonPose(skeleton, reference, *values, bindings.data(), *pose, excluded, 1);
    ExpectNear4(pose->m_X[2].t, float4(2.0f, 1.0f, 2.0f, 0.0f), 0.0f, "bound");
    ExpectNear4(pose->m_X[3].t, reference.m_X[3].t, 0.0f, "default");
    ExpectNear4(pose->m_X[4].t, float4(0, 0, 0, 0), 0.0f, "excluded");
    ExpectNear4(pose->m_X[0].t, float4(0, 0, 0, 0), 0.0f, "before the first node");

    // The chain form touches only the chain, and back.
    const int32_t leaf = static_cast<int32_t>(count - 1);
    // A second new pose, so nodes the chain form leaves alone can be recognised by their zero
    // translation.
    SkeletonPose* chain = CreateSkeletonPose(skeleton, allocator);
    ChainValuesToSkeletonPose(skeleton, reference, *values, bindings.data(), *chain, leaf, 0);
    uint32_t touched = 0;
    // Repeats the expected walk independently, from the leaf through m_ParentId up to but not
    // including node 0, the stop node passed above.
    for (int32_t n = leaf; n > 0; n = skeleton.m_Node[static_cast<uint32_t>(n)].m_ParentId)
    {
        ++touched;
        const float4 expected = n % 2 == 0 ? values->m_PositionValues[static_cast<uint32_t>(n)] : reference.m_X[static_cast<uint32_t>(n)].t;
        ExpectNear4(chain->m_X[static_cast<uint32_t>(n)].t, expected, 0.0f, "chain");
    }
    // Makes sure the chain has at least two nodes, so that the parent walk itself is exercised.
    EXPECT_GT(touched, 1u);
    // Node 0 is bound to the value (0, 1, 2), so a zero translation here shows that the stop node
    // was not written.
    ExpectNear4(chain->m_X[0].t, float4(0, 0, 0, 0), 0.0f, "the stop node stays");
    for (uint32_t n = 0; n < count; ++n)
        chain->m_X[n].t = float4(-static_cast<float>(n), 0.0f, 0.0f, 0.0f);
    ChainSkeletonPoseToValues(skeleton, *chain, bindings.data(), *values, leaf, 0);
    EXPECT_EQ(values->m_PositionValues[0].x, 0.0f) << "the stop node is not written";
    // The full form copies bound nodes back without a chain limit. Node 2 held 2 in the values and
    // -2 in the pose, so reading -2 shows the pose overwrote the value.
    SkeletonPoseToValues(skeleton, *chain, bindings.data(), *values);
    EXPECT_EQ(values->m_PositionValues[2].x, -2.0f);
    DestroySkeletonPose(chain, allocator);
    DestroySkeletonPose(pose, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(positions, allocator);
}

// A controller's bindings hold a separate memory per clip but a single output, so that output has
// to be big enough for the clip with the most curves, whichever way the memories are sized.
TEST(AvatarEvaluation, ControllerBindingsGiveEachClipItsMemoryAndOneSharedOutput)
{
    memory::KinetraAllocator allocator(kMemAnimation);
    // Holds the built muscle constants for the whole test. They are not freed one by one, and they
    // outlive the bindings made from them in the loop.
    memory::ChainedAllocator clips(16 * 1024);
    builder::ClipDescription small;
    builder::ClipDescription large;
    // Curve c runs from 0 to c over one second. The large clip receives five curves and the small
    // one the first two, which gives the clips different sizes.
    for (int c = 0; c < 5; ++c)
    {
        Keyframe keys[2] = { Keyframe(0.0f, 0.0f), Keyframe(1.0f, static_cast<float>(c)) };
        builder::ClipCurveDescription curve;
        curve.curve.Assign(keys, keys + 2);
        large.curves.push_back(curve);
        if (c < 2)
            small.curves.push_back(curve);
    }
    // The full build result is kept, not just the constant, because its curveNumbers are needed to
    // find a curve in the output later.
    const builder::BuiltClip largeClip = builder::BuildClipMuscleConstant(large, clips);
    const ClipMuscleConstant* constants[3] = { builder::BuildClipMuscleConstant(small, clips).constant, nullptr, largeClip.constant };
    ASSERT_TRUE(constants[0] != nullptr && constants[2] != nullptr);
    // Bound counts per clip, lower than the real curve counts of 2 and 5. The shared output must
    // still report 5 values with and without useCounts.
    const uint32_t bound[3] = { 1, 0, 3 };
    for (bool useCounts : { false, true })
    {
        SCOPED_TRACE(useCounts);
        animator::ControllerBindings* bindings = animator::CreateControllerBindings(constants, bound, 3, useCounts, allocator);
        ASSERT_NE(bindings, nullptr);
        ASSERT_EQ(bindings->m_ClipCount, 3u);
        EXPECT_NE(bindings->m_ClipMemories[0], nullptr);
        EXPECT_EQ(bindings->m_ClipMemories[1], nullptr) << "a clip without a muscle clip";
        EXPECT_NE(bindings->m_ClipMemories[2], nullptr);
        ASSERT_NE(bindings->m_ClipOutput, nullptr);
        EXPECT_EQ(bindings->m_ClipOutput->m_Count, 5u);
        // The shared output serves the largest clip.
        EvaluateClip(*constants[2]->m_Clip, ClipInput{ 1.0f }, *bindings->m_ClipMemories[2], *bindings->m_ClipOutput);
        // curveNumbers translates the order of description into the position in the built clip.
        // The fifth curve, c = 4, ends at 4 when sampled at one second.
        EXPECT_NEAR(bindings->m_ClipOutput->m_Values[largeClip.curveNumbers[4]], 4.0f, 1e-5f);
        animator::DestroyControllerBindings(bindings, allocator);
    }
    // As with the avatar constant, destroying null bindings must be accepted.
    animator::DestroyControllerBindings(nullptr, allocator);
}
