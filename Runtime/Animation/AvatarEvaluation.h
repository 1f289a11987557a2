// The animator's per-avatar evaluation records and the avatar stages of a frame: root motion and
// its integration, human pose to skeleton, feet, IK and retargeting onto the avatar's skeleton;
// with the moves of transforms between value arrays and skeleton poses.
#pragma once

#include <cstdint>

#include "Runtime/Animation/AnimationEvaluation.h"
#include "Runtime/Kinetra/Math/Xform.h"

namespace kinetra
{
    struct AvatarMemory;
    struct ClipMemory;
    struct ClipMuscleConstant;
    struct ClipOutput;
    struct Human;
    struct Skeleton;
    struct SkeletonPose;

    struct alignas(16) AvatarWorkspace
    {
        // Of the human skeleton; null without a human whose skeleton has nodes.
        SkeletonPose* m_Poses[3] = {};
        xform m_RootX;
        uint8_t m_FirstIKPass = 0;
        uint8_t m_RunIK = 0;
        uint8_t m_PoseMustBeWritten = 0;
    };

    // Three pose pointers, the root transform at 16, three bytes, padded to 16: 80 bytes with 32-bit
    // pointers.
    static_assert(sizeof(AvatarWorkspace) == ((((3 * sizeof(void*) + 15) / 16) * 16 + sizeof(xform) + 3 + 15) / 16) * 16, "avatar workspace layout");

    struct AvatarOutput
    {
        // Filled by the animator's controller bindings.
        ValueArray* m_Values = nullptr;
        ValueArrayMask* m_ValueMask = nullptr;
        SkeletonPose* m_SkeletonPose = nullptr;
        MotionOutput* m_MotionOutput = nullptr;
        HumanPose* m_HumanPose = nullptr;
        HumanPose* m_SecondHumanPose = nullptr;
    };

    // Six pointers: 24 bytes with 32-bit pointers.
    static_assert(sizeof(AvatarOutput) == 6 * sizeof(void*), "avatar output layout");

    // Per node: the value indices of its position, rotation and scale; -1 = not animated.
    struct SkeletonNodeBinding
    {
        int32_t m_Position = -1;
        int32_t m_Rotation = -1;
        int32_t m_Scale = -1;
    };

    // With a human: the index map from its skeleton into the avatar's and its inverse; without a
    // human but with a root motion bone, the map of the root motion skeleton. Null on refusal.
    AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose, Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const xform& rootMotionBoneX, memory::Allocator& allocator);
    void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);
    AvatarInput* CreateAvatarInput(memory::Allocator& allocator);
    void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
    AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator);
    void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
    // A skeleton pose of the avatar skeleton unless skipSkeletonPose and the avatar is not human; a
    // motion output when human, with a root motion bone, or forceMotion; two human poses when human.
    AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool skipSkeletonPose, bool forceMotion, memory::Allocator& allocator);
    void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);
    // Whether the avatar has a human whose skeleton has nodes: the stages run only then.
    bool IsHumanAvatar(const AvatarConstant& constant);

    // Every node from first on that is not excluded, from its bound values or the default pose.
    void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values, const SkeletonNodeBinding* bindings, SkeletonPose& pose, const bool* excluded, uint32_t first);
    // Along the parent chain from node up to, not including, stop; parents first.
    void ChainValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values, const SkeletonNodeBinding* bindings, SkeletonPose& pose, int32_t node, int32_t stop);
    void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonNodeBinding* bindings, ValueArray& values);
    void ChainSkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonNodeBinding* bindings, ValueArray& values, int32_t node, int32_t stop);

    void EvaluateAvatarRootMotion(const AvatarConstant& constant, AvatarMemory& memory, AvatarWorkspace& workspace, AvatarOutput& output);
    void IntegrateRootMotion(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory);
    void EvaluateHumanPose(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace, bool singlePose);
    void EvaluateFootStep(bool left, const AvatarConstant& constant, AvatarMemory& memory, AvatarOutput& output);
    void EvaluateHumanIK(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace, bool computeHints);
    void RetargetHumanToAvatar(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace);

namespace animator
{
    // The clip memories of the animator's clips (null for a clip without a muscle clip) and one
    // clip output for the largest of them. Apart from the director's bound curves of clip playback.
    struct ControllerBindings
    {
        ClipMemory** m_ClipMemories = nullptr;
        uint32_t m_ClipCount = 0;
        ClipOutput* m_ClipOutput = nullptr;
    };

    // boundCounts (one per clip, may be null) gives each memory's curve count when useBindingCounts.
    ControllerBindings* CreateControllerBindings(const ClipMuscleConstant* const* clips, const uint32_t* boundCounts, uint32_t count, bool useBindingCounts, memory::Allocator& allocator);
    void DestroyControllerBindings(ControllerBindings* bindings, memory::Allocator& allocator);
}
}
