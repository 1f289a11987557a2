// The humanoid pose in muscle space: root, four limb goals, look-at, body and finger muscles and the
// translation degrees of freedom; its initialisation, its copies and the masked copy.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/HumanNames.h"
#include "Runtime/Kinetra/HumanPoseMask.h"
#include "Runtime/Kinetra/Math/Xform.h"

namespace kinetra
{
    enum : uint32_t
    {
        kGoalCount = 4,
        kHandMuscleCount = 20,
    };

    struct HumanGoal
    {
        xform m_X;
        float m_WeightT = 0.0f;
        float m_WeightR = 0.0f;
        float4 m_HintT;
        float m_HintWeightT = 0.0f;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "HumanGoal"; }
    };

    struct HandPose
    {
        xform m_GrabX;
        // Index 4 × finger + finger muscle.
        float m_DoFArray[kHandMuscleCount] = {};
        float m_Override = 0.0f;
        float m_CloseOpen = 0.0f;
        float m_InOut = 0.0f;
        float m_Grab = 0.0f;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "HandPose"; }
    };

    // Constructed as InitHumanPose leaves it.
    struct HumanPose
    {
        xform m_RootX;
        float4 m_LookAtPosition;
        float4 m_LookAtWeight;
        // Left foot, right foot, left hand, right hand.
        HumanGoal m_GoalArray[kGoalCount];
        HandPose m_LeftHandPose;
        HandPose m_RightHandPose;
        float m_DoFArray[kMuscleCount] = {};
        float4 m_TDoFArray[kTDoFCount];

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "HumanPose"; }
    };

    // Mask bits: 0 root, 1..52 muscles, 53..56 goals, 57 and 58 the hands, 59..65 the TDoFs.
    enum : uint32_t
    {
        kMaskRootIndex = 0,
        kMaskDoFStartIndex = 1,
        kMaskGoalStartIndex = kMaskDoFStartIndex + kMuscleCount,
        kMaskLeftHandIndex = kMaskGoalStartIndex + kGoalCount,
        kMaskRightHandIndex = kMaskLeftHandIndex + 1,
        kMaskTDoFStartIndex = kMaskRightHandIndex + 1,
        kMaskBitCount = kMaskTDoFStartIndex + kTDoFCount,
    };
    static_assert(kMaskBitCount == 66, "the human pose mask has 66 bits");

    void InitHandPose(HandPose& pose);
    void InitHumanPose(HumanPose& pose);
    // Transforms to identity, muscles and TDoFs to 0; look-at, goal weights and hints and the hands'
    // other fields stay.
    void ResetHumanPose(HumanPose& pose);
    void CopyHandPoseMuscles(const HandPose& source, HandPose& destination);
    // Root and goal transforms unless keepTransforms; always every muscle and TDoF. Look-at, goal
    // weights and hints and the hands' grab fields are never copied.
    void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool keepTransforms);
    // A set bit copies its part, a clear one resets it in the destination.
    void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);

    bool MaskGetBit(const HumanPoseMask& mask, uint32_t bit);
    void MaskSetBit(HumanPoseMask& mask, uint32_t bit, bool value);
    void InitFullHumanPoseMask(HumanPoseMask& mask);
    bool IsFullHumanPoseMask(const HumanPoseMask& mask);
    uint32_t MaskHasLeftFootGoal(const HumanPoseMask& mask);
    uint32_t MaskHasRightFootGoal(const HumanPoseMask& mask);
}
