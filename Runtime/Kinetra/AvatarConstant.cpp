// The avatar constant's serialized form, its upgrades of older stored versions and its check.
#include "Runtime/Kinetra/AvatarConstant.h"

#include "Runtime/Kinetra/Memory/BlobTransfer.h"

namespace kinetra
{
    namespace
    {
        // Version 1 had no root-motion data: it is the avatar skeleton itself, node for node.
        void BuildRootMotionFromAvatarSkeleton(AvatarConstant& constant, memory::Allocator* allocator)
        {
            // The avatar skeleton is the source of everything built here; without it, or without
            // an allocator, the root-motion fields stay as they were read.
            const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
            if (allocator == nullptr || skeleton == nullptr)
                return;
            // Same node and axes counts as the source, so the copy below fits entry for entry.
            Skeleton* rootSkeleton = CreateSkeleton(skeleton->m_Count, skeleton->m_AxesArray.m_Count, *allocator);
            if (rootSkeleton == nullptr)
            {
                ReportBlobReadFault("The root-motion skeleton of an old avatar could not be allocated");
                return;
            }
            // Linked as soon as it exists: if the pose cannot be allocated below, a root skeleton
            // without a pose remains, which CheckPose accepts.
            constant.m_RootMotionSkeleton.Set(rootSkeleton);
            CopySkeleton(*skeleton, *rootSkeleton);
            SkeletonPose* rootPose = CreateSkeletonPose(*rootSkeleton, *allocator);
            if (rootPose == nullptr)
            {
                ReportBlobReadFault("The root-motion pose of an old avatar could not be allocated");
                return;
            }
            constant.m_RootMotionSkeletonPose.Set(rootPose);
            // Without a stored avatar pose the root pose keeps what CreateSkeletonPose gave it.
            if (const SkeletonPose* pose = constant.m_AvatarSkeletonPose.Get())
                CopySkeletonPose(*pose, *rootPose);
            const uint32_t count = skeleton->m_Count;
            // A null result counts as a failure only when there are nodes to map; on that failure
            // the index array's data and count both stay as read.
            int32_t* indices = AllocateBlobElements<int32_t>(allocator, count);
            if (count != 0 && indices == nullptr)
                return;
            constant.m_RootMotionSkeletonIndexArray.m_Data.Set(indices);
            // The identity map: root-motion node i is avatar node i, so three nodes give 0, 1, 2.
            for (uint32_t i = 0; i < count; ++i)
                indices[i] = static_cast<int32_t>(i);
            constant.m_RootMotionSkeletonIndexArray.m_Count = count;
        }

        // Version 2 stored no usable reverse map: one entry per avatar node, rebuilt from the forward
        // map. Forward entries outside the avatar skeleton are left for the check to refuse.
        void RebuildHumanReverseIndex(AvatarConstant& constant, memory::Allocator* allocator)
        {
            // Without human nodes there is nothing to invert, and the stored reverse array is left
            // alone.
            const uint32_t humanCount = GetHumanNodeCount(constant.m_Human.Get());
            if (humanCount == 0)
                return;
            // The reverse map is indexed by avatar node, so its length is the avatar's node count
            // and not the human's.
            const uint32_t avatarCount = GetAvatarNodeCount(constant);
            int32_t* reverse = AllocateBlobElements<int32_t>(allocator, avatarCount);
            if (avatarCount != 0 && reverse == nullptr)
                return;
            constant.m_HumanSkeletonReverseIndexArray.m_Data.Set(reverse);
            const BlobArray<int32_t>& forward = constant.m_HumanSkeletonIndexArray;
            // At most one forward entry per human node is used, and none when the array has no
            // data. With 60 stored entries and 52 human nodes, 52 are inverted.
            const uint32_t forwardCount = forward.m_Data.IsNull() ? 0 : (forward.m_Count < humanCount ? forward.m_Count : humanCount);
            // Turns "human node h sits at avatar node a" round. A forward map { 2, 0 } gives
            // reverse[2] = 0 and reverse[0] = 1.
            InvertIndexMap(reverse, forward.begin(), forwardCount, avatarCount);
            constant.m_HumanSkeletonReverseIndexArray.m_Count = avatarCount;
        }
    }

    // The order of these calls is the order of the stored fields, so moving, adding or removing
    // one changes the format and needs a new version with its own upgrade step. The upgrades stand
    // last because they build on the skeleton, pose and index fields read before them.
    template<class TransferFunction>
    void AvatarConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(m_DefaultPose, "m_DefaultPose");
        TransferBlobArray(transfer, m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
        transfer.Transfer(m_Human, "m_Human");
        TransferBlobArray(transfer, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray");
        TransferBlobArray(transfer, m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.Transfer(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        TransferBlobArray(transfer, m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray");
        transfer.Align();
        // Other transfers discard this branch at compile time, so they need neither a stored
        // version nor a blob allocator.
        if constexpr (TransferFunction::IsConvertingRead())
        {
            // Data of version 1 passes through both steps, data of version 2 only through the
            // second. An avatar without a root-motion bone gets no root-motion skeleton.
            if (transfer.IsStoredVersionAtMost(1) && m_RootMotionBoneIndex != -1)
                BuildRootMotionFromAvatarSkeleton(*this, transfer.GetBlobAllocator());
            if (transfer.IsStoredVersionAtMost(2))
                RebuildHumanReverseIndex(*this, transfer.GetBlobAllocator());
        }
    }

    // The body of Transfer is visible only in this source file, so the instantiations have to be
    // made here.
    KINETRA_INSTANTIATE_TRANSFERS(AvatarConstant)

    uint32_t GetAvatarNodeCount(const AvatarConstant& constant)
    {
        const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
        return skeleton != nullptr ? skeleton->m_Count : 0;
    }

    namespace
    {
        // -1 stands for "none". With a count of 5 the values -1 to 4 pass; with a count of 0
        // nothing but -1 does.
        bool IsIndexOrNone(int32_t index, uint32_t count)
        {
            return index == -1 || (index >= 0 && static_cast<uint32_t>(index) < count);
        }

        // Storage is tested first because the loop reads through the array's data pointer.
        bool AreIndicesOrNone(const BlobArray<int32_t>& indices, uint32_t count)
        {
            if (!HasStorage(indices))
                return false;
            for (int32_t index : indices)
            {
                if (!IsIndexOrNone(index, count))
                    return false;
            }
            return true;
        }

        // Parents stand before their children, node 0 is a root, axes indices name axes.
        const char* CheckSkeleton(const Skeleton* skeleton)
        {
            // A missing skeleton is no fault: the human and the root motion are optional, and
            // GetAvatarNodeCount then gives 0, which limits indices into the avatar to -1.
            if (skeleton == nullptr)
                return nullptr;
            // Nodes and IDs are bare pointers that share m_Count, so both must be there as soon as
            // the count is not 0.
            if (skeleton->m_Count != 0 && (skeleton->m_Node.IsNull() || skeleton->m_ID.IsNull()))
                return "a skeleton lacks its nodes or IDs";
            if (!HasStorage(skeleton->m_AxesArray))
                return "a skeleton lacks its axes";
            for (uint32_t i = 0; i < skeleton->m_Count; ++i)
            {
                const Node& node = skeleton->m_Node[i];
                // For node 3 the parent may be -1 to 2; for node 0 only -1 is left. As each parent
                // index is lower than its child's, a walk up the parents must end, and
                // IsDescendant depends on that.
                if (node.m_ParentId < -1 || node.m_ParentId >= static_cast<int32_t>(i))
                    return "a skeleton node's parent does not stand before it";
                if (!IsIndexOrNone(node.m_AxesId, skeleton->m_AxesArray.m_Count))
                    return "a skeleton node's axes index is not one of the skeleton's axes";
            }
            return nullptr;
        }

        // A missing pose passes. A pose without a skeleton is compared with 0 nodes, so it passes
        // only when it has no transforms.
        const char* CheckPose(const SkeletonPose* pose, const Skeleton* skeleton)
        {
            if (pose == nullptr)
                return nullptr;
            const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
            if (!HasStorage(pose->m_X) || pose->m_X.m_Count != nodes)
                return "a pose has not one transform per node of its skeleton";
            return nullptr;
        }

        // A missing hand passes here; CheckHumanEvaluation separately refuses a hand that is
        // flagged but absent.
        const char* CheckHand(const Hand* hand, uint32_t humanCount)
        {
            if (hand == nullptr)
                return nullptr;
            for (int32_t index : hand->m_HandBoneIndex)
            {
                if (!IsIndexOrNone(index, humanCount))
                    return "a hand bone is not a node of the human skeleton";
            }
            return nullptr;
        }

        // Covers the human's skeleton, pose, handles and colliders. The bone indices and the hands
        // are left to CheckHumanEvaluation, whose faults rule out humanoid evaluation but not the
        // avatar itself.
        const char* CheckHuman(const Human* human)
        {
            if (human == nullptr)
                return nullptr;
            const Skeleton* skeleton = human->m_Skeleton.Get();
            // The skeleton goes first because the pose is measured against its node count.
            if (const char* fault = CheckSkeleton(skeleton))
                return fault;
            if (const char* fault = CheckPose(human->m_SkeletonPose.Get(), skeleton))
                return fault;
            if (!HasStorage(human->m_Handles) || !HasStorage(human->m_ColliderArray))
                return "a human lacks its handles or colliders";
            // Each human bone has one collider slot, and -1 there means the bone has no collider.
            for (uint32_t i = 0; i < kHumanBoneCount; ++i)
            {
                if (!IsIndexOrNone(human->m_ColliderIndex[i], human->m_ColliderArray.m_Count))
                    return "a human bone's collider is not one of the human's colliders";
            }
            for (const Handle& handle : human->m_Handles)
            {
                // The index is compared as unsigned, so "no parent" is the value with all bits
                // set; anything else must name a human bone.
                if (handle.m_ParentHumanIndex != 0xFFFFFFFFu && handle.m_ParentHumanIndex >= kHumanBoneCount)
                    return "a handle's parent is not a human bone";
            }
            return nullptr;
        }

        // Climbs from the node's parent towards the root, so a node is not its own descendant.
        // With parents { -1, 0, 1 }, node 2 climbs to 1 and then 0, and is found below 0. The node
        // must be a valid index, and the skeleton must have passed CheckSkeleton or the climb
        // might not end.
        bool IsDescendant(const Skeleton& skeleton, int32_t node, int32_t ancestor)
        {
            for (int32_t i = skeleton.m_Node[static_cast<uint32_t>(node)].m_ParentId; i >= 0; i = skeleton.m_Node[static_cast<uint32_t>(i)].m_ParentId)
            {
                if (i == ancestor)
                    return true;
            }
            return false;
        }

        // Hips, spine, head and the three bones of each limb.
        const uint32_t kRequiredHumanBones[] = { 0, 1, 2, 3, 4, 5, 6, 7, 10, 13, 14, 15, 16, 17, 18 };
        // Top, middle and end bone of each limb, each below the one before.
        const uint32_t kLimbChains[4][3] = { { 1, 3, 5 }, { 2, 4, 6 }, { 13, 15, 17 }, { 14, 16, 18 } };
    }

    // Skeletons are checked before whatever is measured against them: their node counts are the
    // bounds for poses and index arrays. The texts are literals, so the caller has nothing to
    // free.
    const char* CheckAvatarConstant(const AvatarConstant& constant)
    {
        const Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
        if (const char* fault = CheckSkeleton(avatarSkeleton))
            return fault;
        if (const char* fault = CheckPose(constant.m_AvatarSkeletonPose.Get(), avatarSkeleton))
            return fault;
        // The default pose belongs to the same skeleton, so both poses need the same number of
        // transforms.
        if (const char* fault = CheckPose(constant.m_DefaultPose.Get(), avatarSkeleton))
            return fault;
        if (!HasStorage(constant.m_SkeletonNameIDArray))
            return "the skeleton name IDs lack their storage";
        const Human* human = constant.m_Human.Get();
        if (const char* fault = CheckHuman(human))
            return fault;
        const uint32_t avatarCount = GetAvatarNodeCount(constant);
        // Only the storage is tested here. The entries are tested in CheckHumanEvaluation, so a
        // bad human map does not make the whole avatar fail.
        if (!HasStorage(constant.m_HumanSkeletonIndexArray) || !HasStorage(constant.m_HumanSkeletonReverseIndexArray))
            return "the human index arrays lack their storage";
        // -1 passes and means that the avatar has no root-motion bone.
        if (!IsIndexOrNone(constant.m_RootMotionBoneIndex, avatarCount))
            return "the root-motion bone is not a node of the avatar skeleton";
        // The root-motion skeleton has a node count of its own, and its pose is measured against
        // that count, not the avatar's.
        const Skeleton* rootSkeleton = constant.m_RootMotionSkeleton.Get();
        if (const char* fault = CheckSkeleton(rootSkeleton))
            return fault;
        if (const char* fault = CheckPose(constant.m_RootMotionSkeletonPose.Get(), rootSkeleton))
            return fault;
        // The entries point into the avatar skeleton, so the avatar's node count is the bound.
        if (!AreIndicesOrNone(constant.m_RootMotionSkeletonIndexArray, avatarCount))
            return "a root-motion node maps to no node of the avatar skeleton";
        return nullptr;
    }

    // On a constant that passed CheckAvatarConstant: parents stand before their children.
    const char* CheckHumanEvaluation(const AvatarConstant& constant)
    {
        const Human* human = constant.m_Human.Get();
        // A count of 0 ends the check without a fault, as there is no human to evaluate.
        const uint32_t humanCount = GetHumanNodeCount(human);
        if (humanCount == 0)
            return nullptr;
        // All bone indices are range-checked before the required bones and the limb chains below
        // use them.
        for (uint32_t i = 0; i < kHumanBoneCount; ++i)
        {
            if (!IsIndexOrNone(human->m_HumanBoneIndex[i], humanCount))
                return "a human bone is not a node of the human skeleton";
        }
        // CheckPose lets a missing pose pass, but a human cannot be evaluated without one, so it
        // is asked for here.
        if (human->m_SkeletonPose.IsNull())
            return "a human lacks its reference pose";
        // After the range check a negative index can only be -1, a missing bone. Bones outside the
        // required list may be missing.
        for (uint32_t bone : kRequiredHumanBones)
        {
            if (human->m_HumanBoneIndex[bone] < 0)
                return "a required human bone is missing";
        }
        const Skeleton& skeleton = *human->m_Skeleton;
        // Two links are tested per limb: for { 1, 3, 5 }, bone 3 below bone 1 and bone 5 below
        // bone 3. Other nodes may lie between them. All chain bones are in the required list, so
        // their indices are not negative here.
        for (const uint32_t* chain : kLimbChains)
        {
            if (!IsDescendant(skeleton, human->m_HumanBoneIndex[chain[1]], human->m_HumanBoneIndex[chain[0]]) || !IsDescendant(skeleton, human->m_HumanBoneIndex[chain[2]], human->m_HumanBoneIndex[chain[1]]))
                return "a limb's bones do not hang one below the other";
        }
        if (const char* fault = CheckHand(human->m_LeftHand.Get(), humanCount))
            return fault;
        if (const char* fault = CheckHand(human->m_RightHand.Get(), humanCount))
            return fault;
        // CheckHand accepts a null hand, so the flags are compared with the stored hands
        // separately.
        if ((human->m_HasLeftHand && human->m_LeftHand.IsNull()) || (human->m_HasRightHand && human->m_RightHand.IsNull()))
            return "a human hand is flagged but not stored";
        // The human pose is written into the avatar's through this array: every human node needs
        // its avatar node.
        if (constant.m_HumanSkeletonIndexArray.m_Count != humanCount || !AreIndicesOrNone(constant.m_HumanSkeletonIndexArray, GetAvatarNodeCount(constant)))
            return "a human node maps to no node of the avatar skeleton";
        // AreIndicesOrNone lets -1 pass, so a second pass refuses it: here each human node needs a
        // target.
        for (int32_t index : constant.m_HumanSkeletonIndexArray)
        {
            if (index < 0)
                return "a human node maps to no node of the avatar skeleton";
        }
        // In this direction -1 is allowed, since an avatar node may have no human counterpart.
        if (!AreIndicesOrNone(constant.m_HumanSkeletonReverseIndexArray, humanCount))
            return "an avatar node maps to no node of the human skeleton";
        return nullptr;
    }
}
