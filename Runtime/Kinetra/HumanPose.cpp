// Human pose records: their stored form, initialisation and copies.
#include "Runtime/Kinetra/HumanPose.h"

#include "Runtime/Kinetra/Memory/BlobTransfer.h"

namespace kinetra
{
    // Fields are passed in the order they are declared, each under its member name; a new member
    // has to be added here as well to be transferred.
    template<class TransferFunction>
    void HumanGoal::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
        transfer.Transfer(m_HintT, "m_HintT");
        transfer.Transfer(m_HintWeightT, "m_HintWeightT");
    }

    template<class TransferFunction>
    void HandPose::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }

    template<class TransferFunction>
    void HumanPose::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        TransferStaticArray(transfer, m_GoalArray, "m_GoalArray");
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
        TransferStaticArray(transfer, m_TDoFArray, "m_TDoFArray");
    }

    // The Transfer templates are defined in this source file, so they need explicit instantiation
    // for callers elsewhere.
    KINETRA_INSTANTIATE_TRANSFERS(HumanGoal)
    KINETRA_INSTANTIATE_TRANSFERS(HandPose)
    KINETRA_INSTANTIATE_TRANSFERS(HumanPose)

    void InitHandPose(HandPose& pose)
    {
        pose = HandPose();
    }

    // Resets every field, including the look-at and goal weights that ResetHumanPose keeps.
    void InitHumanPose(HumanPose& pose)
    {
        pose = HumanPose();
    }

    // Goal weights survive, so a goal whose weight is still above 0 would draw its limb toward the
    // identity transform if SolveHumanIK ran on this pose.
    void ResetHumanPose(HumanPose& pose)
    {
        pose.m_RootX = xform();
        for (HumanGoal& goal : pose.m_GoalArray)
            goal.m_X = xform();
        for (float& dof : pose.m_DoFArray)
            dof = 0.0f;
        for (uint32_t i = 0; i < kHandMuscleCount; ++i)
        {
            pose.m_LeftHandPose.m_DoFArray[i] = 0.0f;
            pose.m_RightHandPose.m_DoFArray[i] = 0.0f;
        }
        for (float4& tdof : pose.m_TDoFArray)
            tdof = float4();
    }

    // The source comes first here, while CopyHumanPose takes the destination first. Both are hand
    // poses, so the compiler may accept swapped arguments.
    void CopyHandPoseMuscles(const HandPose& source, HandPose& destination)
    {
        for (uint32_t i = 0; i < kHandMuscleCount; ++i)
            destination.m_DoFArray[i] = source.m_DoFArray[i];
    }

    void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool keepTransforms)
    {
        // When skipped, the destination keeps its own root and goal transforms and takes only the
        // muscles and TDoFs.
        if (!keepTransforms)
        {
            destination.m_RootX = source.m_RootX;
            for (uint32_t k = 0; k < kGoalCount; ++k)
                destination.m_GoalArray[k].m_X = source.m_GoalArray[k].m_X;
        }
        for (uint32_t i = 0; i < kMuscleCount; ++i)
            destination.m_DoFArray[i] = source.m_DoFArray[i];
        CopyHandPoseMuscles(source.m_LeftHandPose, destination.m_LeftHandPose);
        CopyHandPoseMuscles(source.m_RightHandPose, destination.m_RightHandPose);
        for (uint32_t k = 0; k < kTDoFCount; ++k)
            destination.m_TDoFArray[k] = source.m_TDoFArray[k];
    }

    void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
    {
        // A shortcut: the loops below would give the same result with every bit set, testing one
        // bit at a time.
        if (IsFullHumanPoseMask(mask))
        {
            CopyHumanPose(destination, source, false);
            return;
        }
        // Muscle i has bit 1 + i, so muscle 21 is governed by bit 22.
        for (uint32_t i = 0; i < kMuscleCount; ++i)
            destination.m_DoFArray[i] = MaskGetBit(mask, kMaskDoFStartIndex + i) ? source.m_DoFArray[i] : 0.0f;
        for (uint32_t i = 0; i < kHandMuscleCount; ++i)
        {
            // A single bit covers all 20 muscles of a hand.
            destination.m_LeftHandPose.m_DoFArray[i] = MaskGetBit(mask, kMaskLeftHandIndex) ? source.m_LeftHandPose.m_DoFArray[i] : 0.0f;
            destination.m_RightHandPose.m_DoFArray[i] = MaskGetBit(mask, kMaskRightHandIndex) ? source.m_RightHandPose.m_DoFArray[i] : 0.0f;
        }
        // Only the transform follows the mask; the destination's goal weights and hints stay for
        // set and clear bits alike.
        for (uint32_t k = 0; k < kGoalCount; ++k)
            destination.m_GoalArray[k].m_X = MaskGetBit(mask, kMaskGoalStartIndex + k) ? source.m_GoalArray[k].m_X : xform();
        destination.m_RootX = MaskGetBit(mask, kMaskRootIndex) ? source.m_RootX : xform();
        for (uint32_t k = 0; k < kTDoFCount; ++k)
            destination.m_TDoFArray[k] = MaskGetBit(mask, kMaskTDoFStartIndex + k) ? source.m_TDoFArray[k] : float4();
    }

    // Bit 64 is bit 0 of word2. The range test comes first, so a bit of 96 or more reads as clear
    // and never indexes past the three words.
    bool MaskGetBit(const HumanPoseMask& mask, uint32_t bit)
    {
        const uint32_t words[3] = {mask.word0, mask.word1, mask.word2};
        return bit < 96 && (words[bit / 32] & (1u << (bit % 32))) != 0;
    }

    void MaskSetBit(HumanPoseMask& mask, uint32_t bit, bool value)
    {
        // Pointers, so that the write below reaches the mask itself. Bits from 96 on are ignored.
        uint32_t* words[3] = {&mask.word0, &mask.word1, &mask.word2};
        if (bit >= 96)
            return;
        if (value)
            *words[bit / 32] |= 1u << (bit % 32);
        else
            *words[bit / 32] &= ~(1u << (bit % 32));
    }

    void InitFullHumanPoseMask(HumanPoseMask& mask)
    {
        mask.word0 = 0xFFFFFFFFu;
        mask.word1 = 0xFFFFFFFFu;
        // The first two words hold 64 of the 66 bits; 3 sets the remaining bits 64 and 65, the
        // last two TDoFs.
        mask.word2 = 3u;
    }

    // Compares word2 exactly, so a stray bit from 66 to 95 makes the mask count as not full.
    // CopyHumanPoseMasked then takes its slower path with the same result.
    bool IsFullHumanPoseMask(const HumanPoseMask& mask)
    {
        return mask.word2 == 3u && mask.word1 == 0xFFFFFFFFu && mask.word0 == 0xFFFFFFFFu;
    }

    // Goal 0 is the left foot, bit 53.
    uint32_t MaskHasLeftFootGoal(const HumanPoseMask& mask)
    {
        return MaskGetBit(mask, kMaskGoalStartIndex) ? 1u : 0u;
    }

    // Goal 1 is the right foot, bit 54.
    uint32_t MaskHasRightFootGoal(const HumanPoseMask& mask)
    {
        return MaskGetBit(mask, kMaskGoalStartIndex + 1) ? 1u : 0u;
    }
}
