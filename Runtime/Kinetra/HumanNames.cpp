// The human name tables: one table of 88 texts in the order fingers, phalanges, finger muscles,
// human bones, body muscles.
#include "Runtime/Kinetra/HumanNames.h"

#include "Runtime/Kinetra/Human.h"

namespace kinetra
{
    namespace
    {
        // Each group starts where the one before it ends: 0, 5, 8, 12 and 36, with 88 as the
        // total. A changed count shifts all later groups.
        enum : uint32_t
        {
            kFingerNamesAt = 0,
            kPhalangeNamesAt = kFingerNamesAt + kFingerCount,
            kFingerMuscleNamesAt = kPhalangeNamesAt + kPhalangeCount,
            kHumanBoneNamesAt = kFingerMuscleNamesAt + kFingerMuscleCount,
            kMuscleNamesAt = kHumanBoneNamesAt + kHumanBoneCount,
            kNameCount = kMuscleNamesAt + kMuscleCount,
        };
        // Catches a changed count, but not a forgotten text: a short initialiser list would leave
        // null pointers at the end.
        static_assert(kNameCount == 88, "the human name table holds 88 texts");

        // The order within a group is the index used elsewhere. Finger muscles, for instance, have
        // the spread second, as GetPhalanxAxesValues expects.
        const char* const kHumanNames[kNameCount] = {
            "Thumb", "Index", "Middle", "Ring", "Little",
            "Proximal", "Intermediate", "Distal",
            "1 Stretched", "Spread", "2 Stretched", "3 Stretched",
            "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot",
            "Spine", "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm",
            "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye",
            "RightEye", "Jaw",
            "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back",
            "Chest Left-Right", "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right",
            "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
            "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close",
            "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
            "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out",
            "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back",
            "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
            "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out",
            "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up",
            "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
            "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up",
            "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back",
            "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out",
            "Right Hand Down-Up", "Right Hand In-Out",
        };

        // Human bone numbers, not skeleton nodes, in the order of m_TDoFArray and of the mask bits
        // from kMaskTDoFStartIndex on.
        const int32_t kTDoFBones[kTDoFCount] = { 7, 8, 9, 1, 2, 11, 12 };
        // Paired by position with the table above: entry 5 is bone 11, the left shoulder, with
        // parent 8, the chest.
        const int32_t kTDoFParentBones[kTDoFCount] = { 0, 7, 8, 0, 0, 8, 8 };

        // Bones 21 to 23, the eyes and jaw, weigh nothing. A changed mass needs the same change in
        // kDefaultHumanBoneMassSum.
        const float kDefaultBoneMasses[kHumanBoneCount] = {
            12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 24.0f, 1.0f, 4.0f, 0.5f,
            0.5f, 2.0f, 2.0f, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f,
        };
    }

    // An index past its group doesn't fail but reads the next group: GetFingerName(5) returns
    // "Proximal".
    const char* GetFingerName(uint32_t index) { return kHumanNames[kFingerNamesAt + index]; }
    const char* GetPhalangeName(uint32_t index) { return kHumanNames[kPhalangeNamesAt + index]; }
    const char* GetFingerMuscleName(uint32_t index) { return kHumanNames[kFingerMuscleNamesAt + index]; }
    // Bone 9 is text 12 + 9 = 21, "Neck".
    const char* GetHumanBoneName(uint32_t index) { return kHumanNames[kHumanBoneNamesAt + index]; }
    // Muscle 21 is text 36 + 21 = 57, "Left Lower Leg Stretch". This is the last group, so an
    // index of 52 or more reads outside the table.
    const char* GetMuscleName(uint32_t index) { return kHumanNames[kMuscleNamesAt + index]; }

    int32_t GetTDoFBone(uint32_t index)
    {
        // The index is unsigned, so a -1 passed in wraps to a large number and also yields -1.
        return index < kTDoFCount ? kTDoFBones[index] : -1;
    }

    int32_t GetTDoFParentBone(uint32_t index)
    {
        return index < kTDoFCount ? kTDoFParentBones[index] : -1;
    }

    // Valid for 0 to 23 only, unlike the two lookups above, which check their index.
    float GetDefaultHumanBoneMass(uint32_t index)
    {
        return kDefaultBoneMasses[index];
    }
}
