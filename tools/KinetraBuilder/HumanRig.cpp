/*
 * Describes a standing humanoid as a flat list of transforms, then gives a humanoid built from it
 * its joint frames. The two steps meet in the human bone numbering: bone b becomes transform b +
 * 1, because the character root takes index 0, and the frame step picks its special cases by the
 * same bone numbers. Finger transforms follow the bones and are tied to them by name.
 * SetHumanRigAxes works on a finished Human and writes into its skeleton, so the description has
 * to be built into a constant before it is called.
 */
#include "tools/KinetraBuilder/HumanRig.h"

#include <string>

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanNames.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
namespace builder
{
    namespace
    {
        // Sets the translation alone; everything else stays as xform() leaves it, so the whole
        // rest pose is made of offsets and its bends come from them too.
        xform At(float x, float y, float z)
        {
            xform local;
            local.t = float4(x, y, z, 0.0f);
            return local;
        }

        // Leaves the pre and post rotations alone, so a caller that wants them cleared resets the
        // Axes first. It does write the length, so a length of the caller's own has to be set
        // afterwards.
        void SetAxes(Axes& axes, const float4& minimum, const float4& maximum, uint32_t type)
        {
            axes.m_Limit.m_Min = minimum;
            axes.m_Limit.m_Max = maximum;
            axes.m_Type = type;
            axes.m_Length = 0.1f;
        }
    }

    AvatarDescription MakeHumanRigDescription()
    {
        // Parents in this table are human bone numbers and come earlier than their children. The
        // bent joints are in the z offsets: the knee goes 0.03 forward and the foot 0.03 back, so
        // the ankle ends below the hip again; the elbow does the same the other way.
        AvatarDescription avatar;
        struct Bone
        {
            int32_t parentBone;
            xform local;
        };
        // Human bone order; parent -1 is the character root.
        const Bone bones[kHumanBoneCount] = {
            { -1, At(0.0f, 1.0f, 0.0f) },       // Hips
            { 0, At(-0.1f, -0.05f, 0.0f) },     // LeftUpperLeg
            { 0, At(0.1f, -0.05f, 0.0f) },      // RightUpperLeg
            { 1, At(0.0f, -0.42f, 0.03f) },     // LeftLowerLeg
            { 2, At(0.0f, -0.42f, 0.03f) },     // RightLowerLeg
            { 3, At(0.0f, -0.42f, -0.03f) },    // LeftFoot
            { 4, At(0.0f, -0.42f, -0.03f) },    // RightFoot
            { 0, At(0.0f, 0.1f, 0.0f) },        // Spine
            { 7, At(0.0f, 0.15f, 0.0f) },       // Chest
            { 8, At(0.0f, 0.2f, 0.0f) },        // Neck
            { 9, At(0.0f, 0.1f, 0.0f) },        // Head
            { 8, At(-0.05f, 0.15f, 0.0f) },     // LeftShoulder
            { 8, At(0.05f, 0.15f, 0.0f) },      // RightShoulder
            { 11, At(-0.1f, 0.0f, 0.0f) },      // LeftUpperArm
            { 12, At(0.1f, 0.0f, 0.0f) },       // RightUpperArm
            { 13, At(-0.28f, 0.0f, -0.03f) },   // LeftLowerArm
            { 14, At(0.28f, 0.0f, -0.03f) },    // RightLowerArm
            { 15, At(-0.25f, 0.0f, 0.03f) },    // LeftHand
            { 16, At(0.25f, 0.0f, 0.03f) },     // RightHand
            { 5, At(0.0f, -0.05f, 0.12f) },     // LeftToes
            { 6, At(0.0f, -0.05f, 0.12f) },     // RightToes
            { 10, At(-0.03f, 0.05f, 0.08f) },   // LeftEye
            { 10, At(0.03f, 0.05f, 0.08f) },    // RightEye
            { 10, At(0.0f, -0.03f, 0.06f) },    // Jaw
        };
        avatar.transforms.push_back({ "Character", -1, xform() });
        for (uint32_t b = 0; b < kHumanBoneCount; ++b)
        {
            // Turns a bone number into a transform index. LeftToes has parent bone 5, so its
            // parent is transform 6, while the Hips (-1) hang from transform 0.
            const int32_t parent = bones[b].parentBone < 0 ? 0 : bones[b].parentBone + 1;
            avatar.transforms.push_back({ GetHumanBoneName(b), parent, bones[b].local });
            avatar.humanBones[b] = GetHumanBoneName(b);
        }
        for (int side = 0; side < 2; ++side)
        {
            const char* prefix = side == 0 ? "Left" : "Right";
            const float direction = side == 0 ? -1.0f : 1.0f;
            // The hands are bones 17 and 18, hence transforms 18 and 19. These indices hold only
            // while the root and the bones are added first and in table order.
            const int32_t handTransform = side == 0 ? 18 : 19;
            HandDescription& hand = side == 0 ? avatar.leftHand : avatar.rightHand;
            for (uint32_t f = 0; f < kFingerCount; ++f)
            {
                // Starts again at the hand for each finger; within a finger the parent moves down
                // one phalanx at a time.
                int32_t parent = handTransform;
                for (uint32_t p = 0; p < kPhalangeCount; ++p)
                {
                    const std::string name = std::string(prefix) + GetFingerName(f) + GetPhalangeName(p);
                    // The first phalanx spreads the fingers across the palm, from z = -0.04 for
                    // finger 0 to 0.04 for finger 4. The later ones just continue outwards, to -x
                    // on the left and +x on the right.
                    const xform local = p == 0 ? At(direction * 0.08f, 0.0f, 0.02f * static_cast<float>(f) - 0.04f) : At(direction * 0.03f, 0.0f, 0.0f);
                    avatar.transforms.push_back({ name, parent, local });
                    // Read after the push, so it is the index of the phalanx just added: the first
                    // left finger becomes 25, 26 and 27, with parents 18, 25 and 26.
                    parent = static_cast<int32_t>(avatar.transforms.size()) - 1;
                    hand.bones[f * kPhalangeCount + p] = name;
                }
            }
        }
        // Props no human bone names: a stick in the right hand, a hat, a holster and two markers.
        avatar.transforms.push_back({ "Stick", 19, At(0.05f, 0.0f, 0.3f) });
        // Prop parents are transform indices, not bone numbers: 11 is the Head (bone 10) and 1 the
        // Hips.
        avatar.transforms.push_back({ "Hat", 11, At(0.0f, 0.15f, 0.0f) });
        avatar.transforms.push_back({ "Holster", 1, At(0.15f, 0.0f, 0.0f) });
        avatar.transforms.push_back({ "MarkerA", 0, At(0.0f, 0.0f, 1.0f) });
        avatar.transforms.push_back({ "MarkerB", 0, At(0.0f, 0.0f, -1.0f) });
        avatar.human = true;
        avatar.hasLeftHand = true;
        avatar.hasRightHand = true;
        // Also a transform index: the Hips, not the character root at 0.
        avatar.rootMotionBone = 1;
        return avatar;
    }

    // The human must already hold its skeleton, which is dereferenced at once. Bones without a
    // node and nodes without axes are skipped, so a partial human works too.
    void SetHumanRigAxes(Human& human)
    {
        Skeleton& skeleton = *human.m_Skeleton;
        const float4 symmetric(-1.0f, -1.0f, -1.0f, 0.0f);
        const float4 symmetricMax(1.0f, 1.0f, 1.0f, 0.0f);
        for (uint32_t b = 0; b < kHumanBoneCount; ++b)
        {
            const int32_t node = human.m_HumanBoneIndex[b];
            if (node < 0 || skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId < 0)
                continue;
            Axes& axes = skeleton.m_AxesArray[static_cast<uint32_t>(skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId)];
            // Clears what an earlier call or the build left, above all the pre and post rotations,
            // which SetAxes does not write.
            axes = Axes();
            SetAxes(axes, symmetric, symmetricMax, 1);
            // Lower legs and lower arms: z runs from -2.5 to 0, so they fold one way from the
            // straight pose and zero sits at the end of the range.
            if (b == 3 || b == 4 || b == 15 || b == 16)
                SetAxes(axes, float4(-0.5f, -1.0f, -2.5f, 0.0f), float4(0.5f, 1.0f, 0.0f, 0.0f), 1);
            // Turned frames whose zero pose is still the reference rotation (the identity).
            if (b == 1 || b == 2 || b == 13 || b == 14)
                axes.m_PreQ = axes.m_PostQ = float4(0.0f, 0.0f, 0.38268343f, 0.92387953f);
            // Has to follow SetAxes, which puts the length back to 0.1.
            if (b == 5 || b == 6)
                axes.m_Length = 0.08f;
            // The head looks along -y of its frame and the eyes along -x: both forward (+z) here.
            if (b == 10)
                axes.m_PreQ = axes.m_PostQ = float4(-0.70710677f, 0.0f, 0.0f, 0.70710677f);
            if (b == 21 || b == 22)
                axes.m_PreQ = axes.m_PostQ = float4(0.0f, 0.70710677f, 0.0f, 0.70710677f);
        }
        for (const OffsetPtr<Hand>* hand : { &human.m_LeftHand, &human.m_RightHand })
        {
            // An avatar without this hand has no finger nodes to set.
            if (hand->IsNull())
                continue;
            for (int32_t node : (*hand)->m_HandBoneIndex)
            {
                if (node < 0 || skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId < 0)
                    continue;
                Axes& axes = skeleton.m_AxesArray[static_cast<uint32_t>(skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId)];
                axes = Axes();
                // Phalanges curl much further one way than the other: z goes down to -1.5 but up
                // only to 0.3.
                SetAxes(axes, float4(-0.3f, -0.4f, -1.5f, 0.0f), float4(0.3f, 0.4f, 0.3f, 0.0f), 1);
            }
        }
    }
}
}
