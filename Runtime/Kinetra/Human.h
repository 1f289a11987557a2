// The humanoid description of an avatar: 24 human bones mapped onto a human skeleton, two hands of
// 15 finger bones, handles and body colliders, masses and retargeting parameters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Kinetra/Math/Xform.h"
#include "Runtime/Kinetra/Memory/OffsetPtr.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
namespace memory
{
    class Allocator;
}

    enum : uint32_t
    {
        kHumanBoneCount = 24,
        kFingerCount = 5,
        kPhalangeCount = 3,
        kHandBoneCount = kFingerCount * kPhalangeCount,
    };

    struct Hand
    {
        // Finger f, phalanx p at f * 3 + p: the node in the human skeleton, -1 when missing.
        int32_t m_HandBoneIndex[kHandBoneCount];

        Hand();
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "Hand"; }
    };

    struct Handle
    {
        xform m_X;
        uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
        uint32_t m_ID = 0xFFFFFFFFu;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "Handle"; }
    };

    // The fields after m_Type start at zero, so a collider whose stored data lacks them is defined.
    struct Collider
    {
        xform m_X;
        uint32_t m_Type = 1;
        uint32_t m_XMotionType = 0;
        uint32_t m_YMotionType = 0;
        uint32_t m_ZMotionType = 0;
        float m_MinLimitX = 0.0f;
        float m_MaxLimitX = 0.0f;
        float m_MaxLimitY = 0.0f;
        float m_MaxLimitZ = 0.0f;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "Collider"; }
    };

    struct Human
    {
        xform m_RootX;
        OffsetPtr<Skeleton> m_Skeleton;
        OffsetPtr<SkeletonPose> m_SkeletonPose;
        OffsetPtr<Hand> m_LeftHand;
        OffsetPtr<Hand> m_RightHand;
        BlobArray<Handle> m_Handles;
        BlobArray<Collider> m_ColliderArray;
        int32_t m_HumanBoneIndex[kHumanBoneCount];
        float m_HumanBoneMass[kHumanBoneCount];
        int32_t m_ColliderIndex[kHumanBoneCount];
        float m_Scale;
        float m_ArmTwist;
        float m_ForeArmTwist;
        float m_UpperLegTwist;
        float m_LegTwist;
        float m_ArmStretch;
        float m_LegStretch;
        float m_FeetSpacing;
        bool m_HasLeftHand;
        bool m_HasRightHand;
        bool m_HasTDoF;

        // The defaults of InitHuman.
        Human();
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "Human"; }
    };

    // Identity root, no references, bones and colliders -1, the default masses normalised to sum 1,
    // scale 1, twists 0.5, stretches 0.05, no feet spacing, every flag false.
    void InitHuman(Human& human);
    void InitHandBoneIndices(Hand& hand);

    Handle* CreateHandleArray(memory::Allocator& allocator, uint32_t count, size_t alignment);
    Collider* CreateColliderArray(memory::Allocator& allocator, uint32_t count, size_t alignment);

    // The human's skeleton node count, 0 without a human or skeleton.
    uint32_t GetHumanNodeCount(const Human* human);
}
