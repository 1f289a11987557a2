// The avatar constant: a character rig's whole transform hierarchy with its poses, the optional
// humanoid description and the root-motion data, as one blob of plain records.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/Math/Xform.h"
#include "Runtime/Kinetra/Memory/OffsetPtr.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
    struct AvatarConstant
    {
        OffsetPtr<Skeleton> m_AvatarSkeleton;
        OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
        OffsetPtr<SkeletonPose> m_DefaultPose;
        BlobArray<uint32_t> m_SkeletonNameIDArray;
        OffsetPtr<Human> m_Human;
        BlobArray<int32_t> m_HumanSkeletonIndexArray;
        BlobArray<int32_t> m_HumanSkeletonReverseIndexArray;
        int32_t m_RootMotionBoneIndex = -1;
        xform m_RootMotionBoneX;
        OffsetPtr<Skeleton> m_RootMotionSkeleton;
        OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
        BlobArray<int32_t> m_RootMotionSkeletonIndexArray;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "AvatarConstant"; }
    };

    // The avatar skeleton's node count, 0 without one.
    uint32_t GetAvatarNodeCount(const AvatarConstant& constant);

    // Null when every index and count the evaluation relies on is within its array, otherwise the
    // first contradiction found, as text.
    const char* CheckAvatarConstant(const AvatarConstant& constant);
    // Null when the human can be evaluated as one (or there is none): every bone and index array
    // entry within its skeleton, the required bones present, each limb's bones one below the other.
    // Otherwise the first fault, and the avatar is to be animated as a generic one.
    const char* CheckHumanEvaluation(const AvatarConstant& constant);
}
