// Human, hand, handle and collider records: defaults and serialized form.
#include "Runtime/Kinetra/Human.h"

#include "Runtime/Kinetra/HumanNames.h"
#include "Runtime/Kinetra/Memory/BlobTransfer.h"

namespace kinetra
{
    Hand::Hand()
    {
        InitHandBoneIndices(*this);
    }

    // The float, array and bool members have no initialisers of their own, so they are undefined
    // until InitHuman runs. Sharing that function means an existing record can be put back to the
    // same state as a new one.
    Human::Human()
    {
        InitHuman(*this);
    }

    // Node 0 is a valid skeleton index, so a missing finger bone needs -1 rather than zero. All 5
    // * 3 = 15 slots are filled.
    void InitHandBoneIndices(Hand& hand)
    {
        for (int32_t& index : hand.m_HandBoneIndex)
            index = -1;
    }

    void InitHuman(Human& human)
    {
        human.m_RootX = xform();
        human.m_Skeleton.Reset();
        human.m_SkeletonPose.Reset();
        human.m_LeftHand.Reset();
        human.m_RightHand.Reset();
        // Count and data are cleared together, so the array reads as empty and no stale count is
        // left beside a reset reference.
        human.m_Handles.m_Count = 0;
        human.m_Handles.m_Data.Reset();
        human.m_ColliderArray.m_Count = 0;
        human.m_ColliderArray.m_Data.Reset();
        for (uint32_t i = 0; i < kHumanBoneCount; ++i)
        {
            // A negative index is what marks a bone as unmapped; the body measures test for index
            // >= 0 before they use an optional bone.
            human.m_HumanBoneIndex[i] = -1;
            human.m_ColliderIndex[i] = -1;
            // Masses are stored as fractions of the default body, not as absolute weights. They
            // are set for unmapped bones too, so a sum over mapped bones alone can fall short of
            // 1.
            human.m_HumanBoneMass[i] = GetDefaultHumanBoneMass(i) / kDefaultHumanBoneMassSum;
        }
        human.m_Scale = 1.0f;
        human.m_ArmTwist = 0.5f;
        human.m_ForeArmTwist = 0.5f;
        human.m_UpperLegTwist = 0.5f;
        human.m_LegTwist = 0.5f;
        human.m_ArmStretch = 0.05f;
        human.m_LegStretch = 0.05f;
        human.m_FeetSpacing = 0.0f;
        // The hand flags are stored separately from the hand references, so code that attaches a
        // hand has to set both.
        human.m_HasLeftHand = false;
        human.m_HasRightHand = false;
        human.m_HasTDoF = false;
    }

    // One template body serves every transfer function, so the fields are listed once. A field
    // added to the struct takes no part in transfer until it is listed here as well.
    template<class TransferFunction>
    void Hand::Transfer(TransferFunction& transfer)
    {
        TransferStaticArray(transfer, m_HandBoneIndex, "m_HandBoneIndex");
    }

    template<class TransferFunction>
    void Handle::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }

    template<class TransferFunction>
    void Collider::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        // Only X has a separate minimum; Y and Z each carry a single maximum.
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }

    // The fields are visited in declaration order, and the name strings repeat the member names.
    // Keep list and struct in step when either changes.
    template<class TransferFunction>
    void Human::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_Skeleton, "m_Skeleton");
        transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(m_LeftHand, "m_LeftHand");
        transfer.Transfer(m_RightHand, "m_RightHand");
        TransferBlobArray(transfer, m_Handles, "m_Handles");
        TransferBlobArray(transfer, m_ColliderArray, "m_ColliderArray");
        TransferStaticArray(transfer, m_HumanBoneIndex, "m_HumanBoneIndex");
        TransferStaticArray(transfer, m_HumanBoneMass, "m_HumanBoneMass");
        TransferStaticArray(transfer, m_ColliderIndex, "m_ColliderIndex");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Transfer(m_HasTDoF, "m_HasTDoF");
        // Alignment comes once, after the three bool flags that end the record. A field added
        // below the flags would have to take this call into account.
        transfer.Align();
    }

    // The Transfer templates are defined in this source file and not in the header, so other
    // translation units depend on these instantiations to link. They have to stay below the
    // definitions.
    KINETRA_INSTANTIATE_TRANSFERS(Hand)
    KINETRA_INSTANTIATE_TRANSFERS(Handle)
    KINETRA_INSTANTIATE_TRANSFERS(Collider)
    KINETRA_INSTANTIATE_TRANSFERS(Human)

    Handle* CreateHandleArray(memory::Allocator& allocator, uint32_t count, size_t alignment)
    {
        return memory::ConstructArray<Handle>(allocator, count, alignment);
    }

    Collider* CreateColliderArray(memory::Allocator& allocator, uint32_t count, size_t alignment)
    {
        return memory::ConstructArray<Collider>(allocator, count, alignment);
    }

    uint32_t GetHumanNodeCount(const Human* human)
    {
        if (human == nullptr)
            return 0;
        // A human fresh from InitHuman has its skeleton reference reset, so a missing skeleton is
        // a normal state here and counts as 0 nodes.
        const Skeleton* skeleton = human->m_Skeleton.Get();
        return skeleton != nullptr ? skeleton->m_Count : 0;
    }
}
