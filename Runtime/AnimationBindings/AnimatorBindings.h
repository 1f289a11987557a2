// Attaching an animator's abstract bindings to the objects below its game object, and writing the
// values its evaluation computed back into them every frame. Bound objects that are destroyed are
// cleared from the records, so later frames skip them.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Managers/IAnimationBinding.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class Transform;
struct AnimationSetBindings;

namespace kinetra
{
namespace memory
{
    class Allocator;
}
    struct AvatarConstant;
    struct ControllerConstant;
    struct SkeletonPose;
    struct ValueArray;
    struct ValueArrayMask;
}

// One transform of the hierarchy, in depth-first order from the root.
struct TransformEntry
{
    uint32_t pathHash;
    Transform* transform;
    // -1 when the avatar has no node of that path.
    int32_t node;
};

struct ExposedTransform
{
    Transform* transform;
    int32_t skeletonIndex;
    // The skeleton node of the skinned mesh's root bone; -1 when the child has none.
    int32_t rootBoneIndex;
};

struct AvatarSkeletonBindings
{
    uint32_t m_NodeCount = 0;
    // Per skeleton node, null when unbound.
    Transform** m_NodeTransforms = nullptr;
    uint32_t m_TransformChangeMask = 0;
    int32_t m_RootInstanceID = 0;
    uint32_t m_ExposedTransformCount = 0;
    ExposedTransform* m_ExposedTransforms = nullptr;
    kinetra::SkeletonPose* m_SkeletonPose = nullptr;
};

struct SkeletonValueMap
{
    // The set's default values, captured at bind time, and their mask.
    kinetra::ValueArray* m_Values = nullptr;
    kinetra::ValueArrayMask* m_ValueMask = nullptr;
    // Per skeleton node: position, rotation and scale value indices, -1 when none.
    uint32_t m_NodeCount = 0;
    int32_t (*m_NodeValueIndices)[3] = nullptr;
    // Per controller layer: its skeleton mask includes the avatar's root with a positive weight.
    uint32_t m_LayerCount = 0;
    uint8_t* m_LayerIncludesRoot = nullptr;
    const kinetra::AvatarConstant* m_Avatar = nullptr;
    const kinetra::ControllerConstant* m_Controller = nullptr;
    const AnimationSetBindings* m_AnimationSet = nullptr;
};

struct ControllerBindings
{
    // kind: the transform attribute (1 position, 2 rotation, 3 scale); targetObject: the transform.
    uint32_t m_BoundTransformCount = 0;
    BoundCurve* m_BoundTransforms = nullptr;
    uint32_t m_FloatBindingCount = 0;
    BoundCurve* m_FloatBindings = nullptr;
    uint32_t m_PPtrBindingCount = 0;
    BoundCurve* m_PPtrBindings = nullptr;
    uint32_t m_TransformChangeMask = 0;
    uint8_t m_HasRectTransform = 0;
    SkeletonValueMap* m_SkeletonValueMap = nullptr;
    uint8_t m_AllConstantsCurrent = 0;
    int32_t m_RootPositionIndex = -1;
    int32_t m_RootRotationIndex = -1;
    int32_t m_RootScaleIndex = -1;
    // The transform bindings the runtime evaluates (animated ones, then constants still to apply).
    uint32_t m_TransformBindingsToEvaluate = 0;
    // Optimized bindings only: per exposed transform, whether a scale binding reaches its node.
    uint32_t m_ExposedScaleFlagCount = 0;
    uint8_t* m_ExposedScaleFlags = nullptr;
};

typedef std::vector<TransformEntry, LabelAllocator<TransformEntry, kMemTempAlloc>> TransformEntryList;

// Appends the entry of the transform and recurses into its children in child order. Mode 1 finds
// nodes by the skeleton's node IDs, mode 0 by the avatar's list of node name IDs.
void CollectTransforms(Transform& transform, uint32_t state, const kinetra::AvatarConstant* avatar, TransformEntryList& list, int searchMode);

AvatarSkeletonBindings* CreateAvatarSkeletonBindings(Transform& root, const kinetra::AvatarConstant& avatar, kinetra::memory::Allocator& allocator);
AvatarSkeletonBindings* CreateExposedTransforms(Transform& root, const kinetra::AvatarConstant& avatar, kinetra::memory::Allocator& allocator);
void DestroyAvatarSkeletonBindings(AvatarSkeletonBindings* bindings, kinetra::memory::Allocator& allocator);

// avatar and controller may be null.
ControllerBindings* CreateControllerBindings(const AnimationSetBindings& set, Transform& root, const kinetra::AvatarConstant* avatar, const kinetra::ControllerConstant* controller, bool bindThroughHierarchy, kinetra::memory::Allocator& allocator);
// For an animator whose transforms are written from the skeleton pose: no transform is bound
// directly.
ControllerBindings* CreateControllerBindingsOptimized(const AnimationSetBindings& set, Transform& root, const kinetra::AvatarConstant& avatar, const kinetra::ControllerConstant* controller, const AvatarSkeletonBindings& skeleton, bool bindThroughHierarchy, kinetra::memory::Allocator& allocator);
void DestroyControllerBindings(ControllerBindings* bindings, kinetra::memory::Allocator& allocator);

// The animated transform count, extended to the last constant binding whose transform (or, with an
// avatar pose, the pose's node) differs from the constant by more than 1e-5 in a component.
// boundTransforms has one entry (null when unbound) per transform binding of the set.
uint32_t CountTransformBindingsToEvaluate(const AnimationSetBindings& set, Transform* const* boundTransforms, const kinetra::AvatarConstant* avatarPose);

void ApplyFloatValues(const ControllerBindings& bindings, const kinetra::ValueArray& values);
void ApplyPPtrValues(const ControllerBindings& bindings, const kinetra::ValueArray& values);

void WriteSkeletonPoseToTransforms(Transform* const* nodeTransforms, uint32_t nodeCount, const kinetra::SkeletonPose& pose, uint32_t firstNode);
void WriteSkeletonPoseThroughTransforms(Transform* const* nodeTransforms, uint32_t nodeCount, const kinetra::SkeletonPose& pose, const uint8_t* scaleFlags);
void WriteBoundTransforms(const ControllerBindings& bindings, const kinetra::ValueArray& values, const Transform& root);
void WriteRootTransform(const ControllerBindings& bindings, Transform& root, const kinetra::ValueArray& values, bool skipPositionAndRotation);
bool IsRootTransformAnimated(const ControllerBindings& bindings, bool scaleOnly);
