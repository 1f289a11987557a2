// Avatar evaluation records and stages.
#include "Runtime/Animation/AvatarEvaluation.h"

#include <algorithm>
#include <new>

#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanBody.h"
#include "Runtime/Kinetra/HumanIK.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/HumanRetarget.h"
#include "Runtime/Kinetra/HumanTwist.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/MotionOutput.h"
#include "Runtime/Kinetra/RootMotion.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"
#include "Runtime/Kinetra/ValueArray.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        // Null is allowed, so the destroy functions can run on a record whose creation stopped
        // halfway.
        void Free(void* pointer, memory::Allocator& allocator)
        {
            if (pointer != nullptr)
                allocator.Deallocate(pointer);
        }

        // The array is changed only once the allocation has succeeded. A count of 0 is a success
        // that leaves the array null and empty, so callers must test the count before they use
        // begin().
        bool NewIndexArray(BlobArray<int32_t>& array, uint32_t count, memory::Allocator& allocator)
        {
            if (count == 0)
                return true;
            int32_t* data = memory::ConstructArray<int32_t>(allocator, count);
            if (data == nullptr)
                return false;
            array.m_Data.Set(data);
            array.m_Count = count;
            return true;
        }

        // Resets the pointer and the count together, so a second call on the same array finds
        // nothing to free.
        void FreeIndexArray(BlobArray<int32_t>& array, memory::Allocator& allocator)
        {
            if (!array.m_Data.IsNull())
                allocator.Deallocate(array.m_Data.Get());
            array.m_Data.Reset();
            array.m_Count = 0;
        }

        // The stages fetch their human through this. A non-null result means the human has a
        // skeleton with at least one node, so they can dereference m_Skeleton and use node 0
        // without further tests.
        const Human* HumanOf(const AvatarConstant& constant)
        {
            return IsHumanAvatar(constant) ? constant.m_Human.Get() : nullptr;
        }

        // a composed with the step d, the step's translation scaled first.
        xform ComposeStep(const xform& a, const xform& d, float translationScale)
        {
            xform r;
            // The step is scaled, then rotated into a's frame, then added. With a at (1, 0, 0), no
            // rotation and scale 2, a step of (0, 0, 3) at translationScale 0.5 ends at (1, 0, 3).
            r.t = Add(a.t, QuatRotate(a.q, Mul(a.s, Scale(d.t, translationScale))));
            // IntegrateRootMotion feeds the result back in as a on its next call, so without the
            // normalize the rounding errors of the quaternion would build up.
            r.q = QuatNormalize(QuatMul(a.q, d.q));
            r.s = Mul(a.s, d.s);
            return r;
        }

        // Goal transforms and hint positions stay as they are. Only the weights drop to zero,
        // which makes EvaluateHumanIK skip its solver unless a weight is raised again afterwards.
        void ClearGoalWeights(HumanPose& pose)
        {
            for (HumanGoal& goal : pose.m_GoalArray)
            {
                goal.m_WeightT = 0.0f;
                goal.m_WeightR = 0.0f;
                goal.m_HintWeightT = 0.0f;
            }
            pose.m_LookAtWeight = float4(0.0f, 0.0f, 0.0f, 0.0f);
        }

        // Moves the goal by the step d, expresses the result in the foot's own frame and divides
        // its distance from the foot by dt. With no step, an unrotated foot of scale 1 at the
        // origin, a goal at (0, 0, 0.1) and dt 0.02, the speed is 5.
        float FootSpeed(const xform& d, const HumanGoal& goal, const xform& foot, float dt)
        {
            // A frame without time has no speed; the division below needs dt to be non-zero.
            if (dt == 0.0f)
                return 0.0f;
            const float4 p = Add(d.t, QuatRotate(d.q, Mul(d.s, goal.m_X.t)));
            const float4 r = QuatRotate(QuatConj(foot.q), Sub(p, foot.t));
            const float4 l(r.x / foot.s.x, r.y / foot.s.y, r.z / foot.s.z, r.w / foot.s.w);
            return Length3(l) / dt;
        }
    }

    bool IsHumanAvatar(const AvatarConstant& constant)
    {
        const Human* human = constant.m_Human.Get();
        return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count != 0;
    }

    // The skeletons, poses and human are stored as the pointers given, not copied.
    // DestroyAvatarConstant does not free them, so they stay the caller's, also when this function
    // returns null.
    AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose, Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const xform& rootMotionBoneX, memory::Allocator& allocator)
    {
        AvatarConstant* constant = memory::Construct<AvatarConstant>(allocator);
        if (constant == nullptr)
            return nullptr;
        constant->m_AvatarSkeleton.Set(skeleton);
        constant->m_AvatarSkeletonPose.Set(skeletonPose);
        constant->m_DefaultPose.Set(defaultPose);
        constant->m_Human.Set(human);
        constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
        constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
        constant->m_RootMotionBoneX = rootMotionBoneX;
        const uint32_t avatarCount = skeleton != nullptr ? skeleton->m_Count : 0;
        bool ok = true;
        // The two branches exclude each other: any human, even one without a skeleton, rules out
        // the root motion map. When neither applies, the constant is still returned, with empty
        // index arrays.
        if (human != nullptr && !human->m_Skeleton.IsNull() && skeleton != nullptr)
        {
            const Skeleton& humanSkeleton = *human->m_Skeleton;
            // The first array has one entry per human node, the second one per avatar node. If the
            // second allocation fails, the first is already stored in the constant and is released
            // by the cleanup below.
            ok = NewIndexArray(constant->m_HumanSkeletonIndexArray, humanSkeleton.m_Count, allocator) && NewIndexArray(constant->m_HumanSkeletonReverseIndexArray, avatarCount, allocator);
            if (ok && humanSkeleton.m_Count != 0)
                BuildSkeletonIndexMap(constant->m_HumanSkeletonIndexArray.begin(), humanSkeleton, *skeleton);
            // Must follow the forward map, which it reads. If human nodes 0 and 1 map to avatar
            // nodes 3 and 1, the inverse holds 0 at entry 3 and 1 at entry 1.
            if (ok && avatarCount != 0)
                InvertIndexMap(constant->m_HumanSkeletonReverseIndexArray.begin(), constant->m_HumanSkeletonIndexArray.begin(), humanSkeleton.m_Count, avatarCount);
        }
        else if (human == nullptr && rootMotionBoneIndex >= 0 && rootMotionSkeleton != nullptr && skeleton != nullptr)
        {
            ok = NewIndexArray(constant->m_RootMotionSkeletonIndexArray, rootMotionSkeleton->m_Count, allocator);
            if (ok && rootMotionSkeleton->m_Count != 0)
                BuildSkeletonIndexMap(constant->m_RootMotionSkeletonIndexArray.begin(), *rootMotionSkeleton, *skeleton);
        }
        if (!ok)
        {
            DestroyAvatarConstant(constant, allocator);
            return nullptr;
        }
        return constant;
    }

    // Frees the three index arrays and the constant itself, nothing else that the constant points
    // to.
    void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
    {
        if (constant == nullptr)
            return;
        FreeIndexArray(constant->m_HumanSkeletonIndexArray, allocator);
        FreeIndexArray(constant->m_HumanSkeletonReverseIndexArray, allocator);
        FreeIndexArray(constant->m_RootMotionSkeletonIndexArray, allocator);
        allocator.Deallocate(constant);
    }

    AvatarInput* CreateAvatarInput(memory::Allocator& allocator)
    {
        return memory::Construct<AvatarInput>(allocator);
    }

    void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
    {
        Free(input, allocator);
    }

    // A workspace holds either all three poses or none, which is why the stages test only
    // m_Poses[0] before using the others. Without a usable human the workspace is valid but has
    // null poses; a null return means that an allocation failed.
    AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator)
    {
        AvatarWorkspace* workspace = memory::Construct<AvatarWorkspace>(allocator);
        if (workspace == nullptr || constant.m_AvatarSkeleton.IsNull() || !IsHumanAvatar(constant))
            return workspace;
        for (SkeletonPose*& pose : workspace->m_Poses)
        {
            pose = CreateSkeletonPose(*constant.m_Human->m_Skeleton, allocator);
            if (pose == nullptr)
            {
                // Poses not made yet are still null from the member initializers, and the destroy
                // loop passes those on too, so DestroySkeletonPose has to accept null.
                DestroyAvatarWorkspace(workspace, allocator);
                return nullptr;
            }
        }
        return workspace;
    }

    void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
    {
        if (workspace == nullptr)
            return;
        for (SkeletonPose* pose : workspace->m_Poses)
            DestroySkeletonPose(pose, allocator);
        allocator.Deallocate(workspace);
    }

    // m_Values and m_ValueMask stay null here; the controller bindings fill them later.
    AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool skipSkeletonPose, bool forceMotion, memory::Allocator& allocator)
    {
        AvatarOutput* output = memory::Construct<AvatarOutput>(allocator);
        if (output == nullptr)
            return nullptr;
        // Wider than IsHumanAvatar: a human with an empty skeleton still gets a motion output and
        // two human poses, although the human stages return early for it.
        const bool human = !constant.m_Human.IsNull();
        bool ok = true;
        // skipSkeletonPose has no effect with a human, because RetargetHumanToAvatar needs this
        // pose to write its result into.
        if (!constant.m_AvatarSkeleton.IsNull() && constant.m_AvatarSkeleton->m_Count != 0 && !(skipSkeletonPose && !human))
        {
            output->m_SkeletonPose = CreateSkeletonPose(*constant.m_AvatarSkeleton, allocator);
            ok = output->m_SkeletonPose != nullptr;
        }
        if (ok && (human || constant.m_RootMotionBoneIndex >= 0 || forceMotion))
        {
            output->m_MotionOutput = memory::Construct<MotionOutput>(allocator);
            ok = output->m_MotionOutput != nullptr;
        }
        if (ok && human)
        {
            output->m_HumanPose = memory::Construct<HumanPose>(allocator);
            output->m_SecondHumanPose = memory::Construct<HumanPose>(allocator);
            // Both poses are requested before the test; if just one was obtained,
            // DestroyAvatarOutput frees it and passes over the null one.
            ok = output->m_HumanPose != nullptr && output->m_SecondHumanPose != nullptr;
        }
        if (!ok)
        {
            DestroyAvatarOutput(output, allocator);
            return nullptr;
        }
        return output;
    }

    // Does not free m_Values or m_ValueMask: they were not allocated with this record, so their
    // release is up to whoever set them.
    void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
    {
        if (output == nullptr)
            return;
        DestroySkeletonPose(output->m_SkeletonPose, allocator);
        Free(output->m_MotionOutput, allocator);
        Free(output->m_HumanPose, allocator);
        Free(output->m_SecondHumanPose, allocator);
        allocator.Deallocate(output);
    }

    // Bindings, and excluded when given, are indexed by node, so they need an entry for every node
    // below the smallest of the three counts. Nodes before first and excluded nodes keep the
    // transform the pose already had.
    void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values, const SkeletonNodeBinding* bindings, SkeletonPose& pose, const bool* excluded, uint32_t first)
    {
        const uint32_t count = std::min(skeleton.m_Count, std::min(pose.m_X.size(), defaultPose.m_X.size()));
        for (uint32_t n = first; n < count; ++n)
        {
            if (excluded != nullptr && excluded[n])
                continue;
            const SkeletonNodeBinding& b = bindings[n];
            xform& x = pose.m_X[n];
            const xform& d = defaultPose.m_X[n];
            // Each channel falls back to the default pose by itself, for a negative index as well
            // as one past the end. With the binding {4, -1, 0}, three positions and two scales,
            // position and rotation come from the default pose and the scale from value 0.
            x.t = b.m_Position >= 0 && static_cast<uint32_t>(b.m_Position) < values.m_PositionValues.size() ? values.m_PositionValues[static_cast<uint32_t>(b.m_Position)] : d.t;
            x.q = b.m_Rotation >= 0 && static_cast<uint32_t>(b.m_Rotation) < values.m_QuaternionValues.size() ? values.m_QuaternionValues[static_cast<uint32_t>(b.m_Rotation)] : d.q;
            x.s = b.m_Scale >= 0 && static_cast<uint32_t>(b.m_Scale) < values.m_ScaleValues.size() ? values.m_ScaleValues[static_cast<uint32_t>(b.m_Scale)] : d.s;
        }
    }

    namespace
    {
        // The chain from node up to, not including, stop, root side first; its length.
        uint32_t Chain(const Skeleton& skeleton, int32_t node, int32_t stop, int32_t* out, uint32_t capacity)
        {
            uint32_t length = 0;
            // Walks from the node towards the root. With parents 5 to 3 to 1 to 0, node 5 and stop
            // 0, it collects 5, 3, 1, which the reverse turns into 1, 3, 5. A stop of -1 matches
            // no node, so the root is included.
            for (int32_t n = node; n >= 0 && n != stop && static_cast<uint32_t>(n) < skeleton.m_Count && length < capacity; n = skeleton.m_Node[static_cast<uint32_t>(n)].m_ParentId)
                out[length++] = n;
            std::reverse(out, out + length);
            return length;
        }

        // Size of the stack buffers in both chain functions. On a longer chain the walk ends after
        // 256 nodes, so those nearest the root are the ones not visited.
        constexpr uint32_t kMaxChain = 256;
    }

    // Same channel rules as ValuesToSkeletonPose, but nodes off the chain are not touched.
    void ChainValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values, const SkeletonNodeBinding* bindings, SkeletonPose& pose, int32_t node, int32_t stop)
    {
        int32_t chain[kMaxChain];
        const uint32_t length = Chain(skeleton, node, stop, chain, kMaxChain);
        for (uint32_t i = 0; i < length; ++i)
        {
            const uint32_t n = static_cast<uint32_t>(chain[i]);
            // Bounds differ from those of the walk: Chain checks against the skeleton, while the
            // poses may hold fewer nodes.
            if (n >= pose.m_X.size() || n >= defaultPose.m_X.size())
                continue;
            const SkeletonNodeBinding& b = bindings[n];
            const xform& d = defaultPose.m_X[n];
            xform& x = pose.m_X[n];
            x.t = b.m_Position >= 0 && static_cast<uint32_t>(b.m_Position) < values.m_PositionValues.size() ? values.m_PositionValues[static_cast<uint32_t>(b.m_Position)] : d.t;
            x.q = b.m_Rotation >= 0 && static_cast<uint32_t>(b.m_Rotation) < values.m_QuaternionValues.size() ? values.m_QuaternionValues[static_cast<uint32_t>(b.m_Rotation)] : d.q;
            x.s = b.m_Scale >= 0 && static_cast<uint32_t>(b.m_Scale) < values.m_ScaleValues.size() ? values.m_ScaleValues[static_cast<uint32_t>(b.m_Scale)] : d.s;
        }
    }

    namespace
    {
        // The reverse of reading a node: a channel that is unbound or out of range is dropped, and
        // there is no fallback value to write. Where two nodes share a value index, the one
        // written last wins.
        void NodeToValues(const xform& x, const SkeletonNodeBinding& b, ValueArray& values)
        {
            if (b.m_Position >= 0 && static_cast<uint32_t>(b.m_Position) < values.m_PositionValues.size())
                values.m_PositionValues[static_cast<uint32_t>(b.m_Position)] = x.t;
            if (b.m_Rotation >= 0 && static_cast<uint32_t>(b.m_Rotation) < values.m_QuaternionValues.size())
                values.m_QuaternionValues[static_cast<uint32_t>(b.m_Rotation)] = x.q;
            if (b.m_Scale >= 0 && static_cast<uint32_t>(b.m_Scale) < values.m_ScaleValues.size())
                values.m_ScaleValues[static_cast<uint32_t>(b.m_Scale)] = x.s;
        }
    }

    // Takes no exclusion list and no first node: the bound channels of every node held by both
    // skeleton and pose overwrite their values.
    void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonNodeBinding* bindings, ValueArray& values)
    {
        const uint32_t count = std::min(skeleton.m_Count, pose.m_X.size());
        for (uint32_t n = 0; n < count; ++n)
            NodeToValues(pose.m_X[n], bindings[n], values);
    }

    void ChainSkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonNodeBinding* bindings, ValueArray& values, int32_t node, int32_t stop)
    {
        int32_t chain[kMaxChain];
        const uint32_t length = Chain(skeleton, node, stop, chain, kMaxChain);
        for (uint32_t i = 0; i < length; ++i)
        {
            const uint32_t n = static_cast<uint32_t>(chain[i]);
            if (n < pose.m_X.size())
                NodeToValues(pose.m_X[n], bindings[n], values);
        }
    }

    // Corrects the root step so that the pivot, a point between the feet, does not drift, then
    // predicts the new root in m_RootX. memory.m_AvatarX is only read here; IntegrateRootMotion
    // moves it. It has to run later, as the other order would count the step twice in m_RootX.
    void EvaluateAvatarRootMotion(const AvatarConstant& constant, AvatarMemory& memory, AvatarWorkspace& workspace, AvatarOutput& output)
    {
        const Human* human = HumanOf(constant);
        if (human == nullptr || output.m_MotionOutput == nullptr || output.m_SecondHumanPose == nullptr)
            return;
        MotionOutput& motion = *output.m_MotionOutput;
        const HumanPose& pose = *output.m_SecondHumanPose;
        const float dt = motion.m_DeltaTime;
        xform d = DeltaXFromVelocity(motion);
        // Both speeds are measured with the uncorrected step, before the pivot correction below
        // changes d.
        const float left = FootSpeed(d, pose.m_GoalArray[0], motion.m_HumanLeftFootX, dt);
        const float right = FootSpeed(d, pose.m_GoalArray[1], motion.m_HumanRightFootX, dt);
        // The first evaluation has no earlier pivot to hold on to. The flag is only read here, not
        // cleared.
        if (!memory.m_FirstEval)
        {
            // The same point between the feet as last time, at the previous weight, but taken from
            // the current foot positions. Its distance from the stored pivot is the drift to undo,
            // so this must come before both are overwritten below.
            const float4 c = Add(motion.m_HumanLeftFootX.t, Scale(Sub(motion.m_HumanRightFootX.t, motion.m_HumanLeftFootX.t), memory.m_PivotWeight));
            float4 delta = Sub(memory.m_Pivot, c);
            // Height is left out, so the correction moves the root only in the horizontal plane.
            delta.y = 0.0f;
            d.t = Add(d.t, QuatRotate(d.q, Mul(d.s, delta)));
            // Written back to the velocity because IntegrateRootMotion rebuilds its step from
            // there; without it the correction would reach m_RootX but not m_AvatarX.
            SetVelocityFromDelta(motion, d.t);
        }
        const float sum = left + right;
        // The left foot's share of the speed, centred on zero, from -0.5 to 0.5. With left 3,
        // right 1 and a motion pivot weight of 1, k is 0.25 and the new weight 0.75, so the pivot
        // lies nearer the slower right foot. Two still feet, or a motion pivot weight of 0, give
        // the midpoint.
        const float k = sum > 0.0f ? std::clamp(left / sum, 0.0f, 1.0f) - 0.5f : 0.0f;
        memory.m_PivotWeight = 0.5f + k * motion.m_PivotWeight;
        memory.m_Pivot = Add(pose.m_GoalArray[0].m_X.t, Scale(Sub(pose.m_GoalArray[1].m_X.t, pose.m_GoalArray[0].m_X.t), memory.m_PivotWeight));
        workspace.m_RootX = ComposeStep(memory.m_AvatarX, d, human->m_Scale);
    }

    // Works without a human too, then with a translation scale of 1. The scale must match the one
    // used for m_RootX, or the predicted and the integrated root would differ.
    void IntegrateRootMotion(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory)
    {
        if (output.m_MotionOutput == nullptr)
            return;
        const xform d = DeltaXFromVelocity(*output.m_MotionOutput);
        const Human* human = HumanOf(constant);
        memory.m_AvatarX = ComposeStep(memory.m_AvatarX, d, human != nullptr ? human->m_Scale : 1.0f);
    }

    // Raises the foot's weights to 1, which makes EvaluateHumanIK solve for it. The offset is
    // added to the stored goal, so a second call on the same pose would shift the foot again.
    void EvaluateFootStep(bool left, const AvatarConstant& constant, AvatarMemory& memory, AvatarOutput& output)
    {
        const Human* human = HumanOf(constant);
        if (human == nullptr || output.m_SecondHumanPose == nullptr)
            return;
        HumanGoal& goal = output.m_SecondHumanPose->m_GoalArray[left ? 0 : 1];
        goal.m_WeightT = 1.0f;
        goal.m_WeightR = 1.0f;
        const float spacing = human->m_Scale * human->m_FeetSpacing;
        // The offset runs along the goal's local z axis. With scale 1, feet spacing 0.1 and no
        // rotation, the left foot moves by -0.1 and the right by 0.1. Clearing y afterwards keeps
        // a tilted foot at its height.
        float4 o = QuatRotate(goal.m_X.q, float4(0.0f, 0.0f, left ? -spacing : spacing, 0.0f));
        o.y = 0.0f;
        goal.m_X.t = Add(goal.m_X.t, Mul(memory.m_AvatarX.s, o));
    }

    void EvaluateHumanPose(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace, bool singlePose)
    {
        const Human* human = HumanOf(constant);
        if (human == nullptr || output.m_HumanPose == nullptr || output.m_SecondHumanPose == nullptr || workspace.m_Poses[0] == nullptr)
            return;
        HumanPose& p = *output.m_SecondHumanPose;
        const xform root = memory.m_AvatarX;
        HumanPose second;
        const HumanPose* secondPose = nullptr;
        // A single pose takes the place of the first human pose, and no second one is passed.
        // Otherwise a local copy serves as the second pose, since p itself goes into the same call
        // as a separate argument.
        if (singlePose)
            CopyHumanPose(*output.m_HumanPose, p, false);
        else
        {
            InitHumanPose(second);
            CopyHumanPose(second, p, false);
            secondPose = &second;
        }
        HumanPoseToSkeletonPose(*human, *output.m_HumanPose, secondPose, root, p, *workspace.m_Poses[0], *workspace.m_Poses[1]);
        // Must come before the foot steps, whose weights of 1 it would otherwise wipe out.
        ClearGoalWeights(p);
        if (input.m_IKOnFeet != 0)
        {
            EvaluateFootStep(true, constant, memory, output);
            EvaluateFootStep(false, constant, memory, output);
        }
    }

    void EvaluateHumanIK(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace, bool computeHints)
    {
        const Human* human = HumanOf(constant);
        if (human == nullptr || output.m_SecondHumanPose == nullptr || workspace.m_Poses[0] == nullptr)
            return;
        HumanPose& p = *output.m_SecondHumanPose;
        SkeletonPose& local = *workspace.m_Poses[0];
        SkeletonPose& global = *workspace.m_Poses[1];
        // The root node takes the root found with the human pose, so the global pose below starts
        // from the right place.
        local.m_X[0] = p.m_RootX;
        // A single positive weight on the look-at or on any goal is enough to run the solver. With
        // none, and no hints wanted, the global pose is not computed either.
        bool active = p.m_LookAtWeight.x > 0.0f || p.m_LookAtWeight.y > 0.0f || p.m_LookAtWeight.z > 0.0f || p.m_LookAtWeight.w > 0.0f;
        for (const HumanGoal& goal : p.m_GoalArray)
            active = active || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
        if (active || computeHints)
        {
            SkeletonPoseComputeGlobal(*human->m_Skeleton, local, global);
            if (computeHints)
            {
                // Hints are taken from the global pose before the solver runs, so they reflect the
                // animated limbs and not the solved ones.
                for (uint32_t g = 0; g < kGoalCount; ++g)
                    p.m_GoalArray[g].m_HintT = ComputeGoalHint(*human, global, g);
            }
            if (active)
                SolveHumanIK(*human, p, local, global, *workspace.m_Poses[2]);
        }
        // Stored even when the solver was skipped, so the memory holds the current foot goals
        // after every full run.
        memory.m_LeftFootX = p.m_GoalArray[0].m_X;
        memory.m_RightFootX = p.m_GoalArray[1].m_X;
        // Weights last for one pass; whoever wants IK on the next one has to set them again.
        ClearGoalWeights(p);
    }

    // Lays the human's local pose over the avatar's skeleton pose through the index map. Avatar
    // nodes between the root and the mapped human root have transforms of their own, so the human
    // root is converted by way of global space first.
    void RetargetHumanToAvatar(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace)
    {
        const Human* human = HumanOf(constant);
        if (human == nullptr || output.m_SkeletonPose == nullptr || workspace.m_Poses[0] == nullptr || constant.m_AvatarSkeleton.IsNull() || constant.m_AvatarSkeletonPose.IsNull() || constant.m_HumanSkeletonIndexArray.size() == 0)
            return;
        const Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton;
        const Skeleton& humanSkeleton = *human->m_Skeleton;
        SkeletonPose& pose = *output.m_SkeletonPose;
        SkeletonPose& humanPose = *workspace.m_Poses[1];
        // The avatar node that human node 0 maps to. Without a valid one there is nowhere to
        // attach the human, and the output pose stays untouched.
        const int32_t h = constant.m_HumanSkeletonIndexArray[0];
        if (h < 0 || static_cast<uint32_t>(h) >= pose.m_X.size())
            return;
        // Works on a copy in m_Poses[1], so the twist distribution and the root changes do not
        // reach m_Poses[0]. The global pose that EvaluateHumanIK left there is overwritten.
        CopySkeletonPose(*workspace.m_Poses[0], humanPose);
        DistributeLimbTwists(*human, humanPose, *workspace.m_Poses[2]);
        // Fills the whole pose first, so avatar nodes without a human counterpart keep the
        // avatar's own skeleton pose.
        CopySkeletonPose(*constant.m_AvatarSkeletonPose, pose);
        pose.m_X[0] = memory.m_AvatarX;
        SkeletonPoseComputeGlobalChain(avatarSkeleton, pose, pose, h, 0);
        SkeletonPoseComputeGlobalChain(humanSkeleton, humanPose, humanPose, 1, 1);
        // Node 1 is in global space at this point. Swapping the root beneath it and then
        // recomputing its local transform keeps node 1 in place while its parent moves to the
        // avatar's node.
        humanPose.m_X[0] = pose.m_X[static_cast<uint32_t>(h)];
        SkeletonPoseComputeLocalChain(avatarSkeleton, pose, pose, h, 0);
        SkeletonPoseComputeLocalChain(humanSkeleton, humanPose, humanPose, 1, 1);
        // Now that the avatar chain is local again, the human root takes the local transform of
        // node h. The copy below would otherwise write a global transform into a local pose.
        humanPose.m_X[0] = pose.m_X[static_cast<uint32_t>(h)];
        // Writes human node i to the avatar node its map entry names: with entry 2 holding 7,
        // human node 2 lands on avatar node 7.
        CopySkeletonPoseToIndices(humanPose, pose, humanSkeleton.m_Count, constant.m_HumanSkeletonIndexArray.begin());
    }

namespace animator
{
    // With a count of 0 the record comes back empty, without memories or an output. Null means
    // that an allocation failed, and everything made before that has been freed.
    ControllerBindings* CreateControllerBindings(const ClipMuscleConstant* const* clips, const uint32_t* boundCounts, uint32_t count, bool useBindingCounts, memory::Allocator& allocator)
    {
        ControllerBindings* bindings = memory::Construct<ControllerBindings>(allocator);
        if (bindings == nullptr || count == 0)
            return bindings;
        bindings->m_ClipMemories = memory::ConstructArray<ClipMemory*>(allocator, count);
        bool ok = bindings->m_ClipMemories != nullptr;
        // Set only once the array exists, because DestroyControllerBindings walks this many
        // entries.
        if (ok)
            bindings->m_ClipCount = count;
        uint32_t largest = 0;
        for (uint32_t i = 0; ok && i < count; ++i)
        {
            const ClipMuscleConstant* muscle = clips[i];
            // A clip without data keeps its place in the array, so memory i still belongs to clip
            // i. Its entry is never written, so ConstructArray has to have left it null.
            if (muscle == nullptr || muscle->m_Clip.IsNull())
                continue;
            const uint32_t own = GetClipCurveCount(*muscle->m_Clip);
            const uint32_t curves = useBindingCounts && boundCounts != nullptr ? boundCounts[i] : own;
            // The shared output has to fit both counts. A clip with 10 curves of its own and 4
            // bound ones gets a memory for 4 but raises largest to 10.
            largest = std::max(largest, std::max(curves, own));
            bindings->m_ClipMemories[i] = CreateClipMemory(*muscle->m_Clip, curves, allocator);
            ok = bindings->m_ClipMemories[i] != nullptr;
        }
        if (ok)
        {
            bindings->m_ClipOutput = CreateClipOutputForCount(largest, allocator);
            ok = bindings->m_ClipOutput != nullptr;
        }
        if (!ok)
        {
            DestroyControllerBindings(bindings, allocator);
            return nullptr;
        }
        return bindings;
    }

    // The memories go before the array that holds their pointers. After a failed creation some
    // entries are still null and are passed on as they are.
    void DestroyControllerBindings(ControllerBindings* bindings, memory::Allocator& allocator)
    {
        if (bindings == nullptr)
            return;
        for (uint32_t i = 0; i < bindings->m_ClipCount; ++i)
            DestroyClipMemory(bindings->m_ClipMemories[i], allocator);
        Free(bindings->m_ClipMemories, allocator);
        DestroyClipOutput(bindings->m_ClipOutput, allocator);
        allocator.Deallocate(bindings);
    }
}
}
