/*
 * Converts the muscle values of a human pose into local joint rotations, for the body through a
 * table of three muscles per bone and for the fingers by arithmetic on the slot.
 * ApplyMissingBoneMuscles has to run before SetSkeletonFromMuscles, which doesn't call it and
 * skips unmapped bones, so their motion would be lost.
 */
#include "Runtime/Kinetra/HumanMuscles.h"

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/JointAxes.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
    namespace
    {
        // First, second and third muscle of each human bone, -1 for none.
        const int8_t kBoneMuscles[kHumanBoneCount][3] = {
            { -1, -1, -1 }, { 18, 19, 20 }, { 26, 27, 28 }, { 21, -1, 22 }, { 29, -1, 30 }, { 23, 24, -1 },
            { 31, 32, -1 }, { 0, 1, 2 }, { 3, 4, 5 }, { 6, 7, 8 }, { 9, 10, 11 }, { 34, 35, -1 },
            { 43, 44, -1 }, { 36, 37, 38 }, { 45, 46, 47 }, { 39, -1, 40 }, { 48, -1, 49 }, { 41, 42, -1 },
            { 50, 51, -1 }, { 25, -1, -1 }, { 33, -1, -1 }, { 12, 13, -1 }, { 14, 15, -1 }, { 16, 17, -1 },
        };

        float Muscle(const HumanPose& pose, int8_t index) { return index < 0 ? 0.0f : pose.m_DoFArray[index]; }

        bool Missing(const Human& human, uint32_t bone) { return human.m_HumanBoneIndex[bone] < 0; }

        // Adds to the receiver and clears the source, so a repeated call moves nothing more. The
        // sum isn't clamped.
        void MoveMuscle(HumanPose& pose, uint32_t to, uint32_t from, float factor)
        {
            pose.m_DoFArray[to] += factor * pose.m_DoFArray[from];
            pose.m_DoFArray[from] = 0.0f;
        }
    }

    // The order is reversed, putting the first muscle in z. Bone 3 with muscles 21, -1, 22 gives
    // (value 22, 0, value 21, 0).
    float4 GetBoneAxesValues(const HumanPose& pose, uint32_t bone)
    {
        const int8_t* m = kBoneMuscles[bone];
        return float4(Muscle(pose, m[2]), Muscle(pose, m[1]), Muscle(pose, m[0]), 0.0f);
    }

    float4 GetPhalanxAxesValues(const HandPose& pose, uint32_t finger, uint32_t phalanx)
    {
        const float* m = pose.m_DoFArray + kFingerMuscleCount * finger;
        // Slot 1 of a finger is its spread, so the stretches sit in slots 0, 2 and 3. Finger 2
        // starts at slot 8, and its last phalanx reads slot 11.
        const float stretch = phalanx == 0 ? m[0] : (phalanx == 1 ? m[2] : m[3]);
        const float spread = phalanx == 0 ? m[1] : 0.0f;
        return float4(0.0f, spread, stretch, 0.0f);
    }

    void ApplyMissingBoneMuscles(const Human& human, HumanPose& pose)
    {
        if (Missing(human, 9))
        {
            for (uint32_t i = 0; i < 3; ++i)
                MoveMuscle(pose, 9 + i, 6 + i, 1.0f);
        }
        if (Missing(human, 8))
        {
            for (uint32_t i = 0; i < 3; ++i)
                MoveMuscle(pose, 0 + i, 3 + i, 1.0f);
        }
        // The shoulder's two muscles are scaled down for the upper arm: 0.8 in muscle 34 adds 0.12
        // to muscle 36.
        if (Missing(human, 11))
        {
            MoveMuscle(pose, 36, 34, 0.15f);
            MoveMuscle(pose, 37, 35, 0.28125f);
        }
        if (Missing(human, 12))
        {
            MoveMuscle(pose, 45, 43, 0.15f);
            MoveMuscle(pose, 46, 44, 0.28125f);
        }
    }

    void SetBoneFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, uint32_t bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node < 0)
            return;
        AxesToRotation(*human.m_Skeleton, local, GetBoneAxesValues(pose, bone), node);
    }

    void SetHandFromMuscles(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local)
    {
        for (uint32_t f = 0; f < kFingerCount; ++f)
        {
            for (uint32_t p = 0; p < kPhalangeCount; ++p)
            {
                // Nodes are stored finger by finger: finger 1, phalanx 2 is entry 5. Unmapped
                // phalanges keep their local rotation.
                const int32_t node = hand.m_HandBoneIndex[f * kPhalangeCount + p];
                if (node >= 0)
                    AxesToRotation(skeleton, local, GetPhalanxAxesValues(pose, f, p), node);
            }
        }
    }

    void SetSkeletonFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local)
    {
        // Starts at 1 because bone 0 has no muscles in the table.
        for (uint32_t b = 1; b < kHumanBoneCount; ++b)
            SetBoneFromMuscles(human, pose, local, b);
        const Skeleton& skeleton = *human.m_Skeleton;
        // Both the flag and the pointer are tested before the hand is dereferenced.
        if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
            SetHandFromMuscles(*human.m_LeftHand, skeleton, pose.m_LeftHandPose, local);
        if (human.m_HasRightHand && !human.m_RightHand.IsNull())
            SetHandFromMuscles(*human.m_RightHand, skeleton, pose.m_RightHandPose, local);
    }
}
