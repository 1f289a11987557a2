// The sample controller and avatars shared by tests, fuzz seeds, benchmarks and the default data.
#include "tools/KinetraBuilder/ContentBuilder.h"

#include "Runtime/Kinetra/HumanNames.h"

namespace kinetra
{
namespace builder
{
    namespace
    {
        // A leaf, since that is the default of MotionDescription. A motion left fully default
        // keeps the index 0xFFFFFFFF and so stands for no clip.
        MotionDescription Clip(uint32_t index, float duration)
        {
            MotionDescription motion;
            motion.clipIndex = index;
            motion.duration = duration;
            return motion;
        }

        // Duration, offset and exit time keep the description's defaults (0.25, 0 and 0.9) unless
        // the caller changes them on the result. With no conditions and hasExitTime set, the exit
        // time alone drives the transition.
        TransitionDescription To(const std::string& destination, std::vector<ConditionDescription> conditions, bool hasExitTime = false)
        {
            TransitionDescription transition;
            transition.destination = destination;
            transition.conditions = std::move(conditions);
            transition.hasExitTime = hasExitTime;
            return transition;
        }

        xform SampleAt(float x, float y, float z)
        {
            xform local;
            local.t = float4(x, y, z, 0.0f);
            return local;
        }
    }

    // Builds each layer fully before copying it into the controller. Names and positions tie the
    // parts together: conditions and blend trees name parameters, transitions name states, and the
    // synced layer counts on the order of both the layers and the base states.
    ControllerDescription MakePlayerControllerDescription()
    {
        ControllerDescription controller;
        // Each row gives the float, int and bool defaults in that order, and the one matching the
        // type matters. Grounded starts true and Character starts at 2, which the fall and hit
        // transitions below test.
        controller.parameters = {
            { "Speed", kValueTypeFloat, 0.0f, 0, false },
            { "Direction", kValueTypeFloat, 0.0f, 0, false },
            { "Grounded", kValueTypeBool, 0.0f, 0, true },
            { "Jump", kValueTypeTrigger, 0.0f, 0, false },
            { "Hit", kValueTypeTrigger, 0.0f, 0, false },
            { "Character", kValueTypeInt, 0.0f, 2, false },
            { "Wave", kValueTypeBool, 0.0f, 0, false },
        };

        LayerDescription base;
        base.name = "Base Layer";
        StateDescription idle;
        idle.name = "Idle";
        idle.loop = true;
        idle.motion = Clip(0, 2.0f);
        // Idle and Run test the same 0.1 threshold in opposite directions, so the default Speed of
        // 0 keeps the controller in Idle.
        idle.transitions = { To("Run", { { kConditionGreater, "Speed", 0.1f } }), To("Jump", { { kConditionTrue, "Jump", 0.0f } }) };
        StateDescription run;
        run.name = "Run";
        run.loop = true;
        // Speed acts twice here: as the state's speed parameter and as the blend parameter of its
        // tree.
        run.speedParameter = "Speed";
        run.motion.leaf = false;
        run.motion.blendType = kBlendType1D;
        run.motion.parameter = "Speed";
        run.motion.children = { Clip(1, 1.0f), Clip(2, 0.8f), Clip(3, 0.6f) };
        // One threshold per child, in the same order and rising. A Speed of 0.25 lies halfway
        // between clips 1 and 2.
        run.motion.thresholds = { 0.0f, 0.5f, 1.0f };
        run.transitions = { To("Idle", { { kConditionLess, "Speed", 0.1f } }), To("Jump", { { kConditionTrue, "Jump", 0.0f } }) };
        StateDescription jump;
        jump.name = "Jump";
        jump.tag = "Air";
        jump.motion = Clip(4, 0.7f);
        jump.transitions = { To("Fall", {}, true) };
        // Replaces the default 0.9 on the copy held in the vector.
        jump.transitions[0].exitTime = 0.8f;
        StateDescription fall;
        fall.name = "Fall";
        fall.tag = "Air";
        fall.loop = true;
        fall.motion.leaf = false;
        fall.motion.blendType = kBlendType2DSimpleDirectional;
        fall.motion.parameter = "Direction";
        fall.motion.parameterY = "Speed";
        fall.motion.children = { Clip(5, 1.0f), Clip(6, 1.0f), Clip(7, 1.0f) };
        // One position per child: x is compared with Direction and y with Speed. The first sits at
        // the origin, the other two lie in different directions from it.
        fall.motion.positions = { Vector2f(0.0f, 0.0f), Vector2f(-1.0f, 1.0f), Vector2f(1.0f, 1.0f) };
        fall.transitions = { To("Idle", { { kConditionTrue, "Grounded", 0.0f } }) };
        StateDescription hit;
        hit.name = "Hit";
        hit.motion = Clip(8, 0.5f);
        hit.transitions = { To("Idle", {}, true) };
        // Copies the states, so later changes to the locals would be lost. This order is also the
        // one the synced layer's motions follow.
        base.stateMachine.states = { idle, run, jump, fall, hit };
        // Needs the Hit trigger and Character equal to 2; the default Character already meets the
        // second. The int parameter is compared with a threshold stored as a float.
        TransitionDescription anyHit = To("Hit", { { kConditionTrue, "Hit", 0.0f }, { kConditionEquals, "Character", 2.0f } });
        anyHit.interruptionSource = kInterruptionSourceThenDestination;
        base.stateMachine.anyStateTransitions = { anyHit };
        base.stateMachine.defaultState = "Idle";

        LayerDescription synced;
        synced.name = "Tired";
        // An index into controller.layers, so the base layer must stay first there. This layer's
        // own state machine stays empty.
        synced.syncedLayer = 0;
        synced.defaultWeight = 0.0f;
        synced.syncedLayerAffectsTiming = true;
        // One entry per base state, in order: idle, run, jump, fall, hit. Jump and fall have no
        // clip here, and run gets a single clip in place of the blend tree. Adding or moving a
        // base state means changing this list as well.
        synced.syncedMotions = { Clip(9, 2.0f), Clip(10, 1.2f), MotionDescription(), MotionDescription(), Clip(11, 0.5f) };

        LayerDescription additive;
        additive.name = "Upper Body";
        additive.blendingMode = kLayerBlendingAdditive;
        additive.defaultWeight = 1.0f;
        additive.ikPass = false;
        additive.bodyMask.word0 = 0x0000FF00u;
        // Paths leave out the root transform, as TransformPaths does, so they start at Hips and
        // not at Character.
        additive.skeletonMask = { { "Hips/Spine", 1.0f }, { "Hips/Spine/Chest", 1.0f }, { "Hips/Spine/Chest/Neck", 0.5f } };
        StateDescription empty;
        empty.name = "Empty";
        // Lets the layer rest without playing a clip until Wave turns true.
        empty.hasMotion = false;
        empty.transitions = { To("Wave", { { kConditionTrue, "Wave", 0.0f } }) };
        StateDescription wave;
        wave.name = "Wave";
        wave.motion.leaf = false;
        wave.motion.blendType = kBlendTypeDirect;
        wave.motion.children = { Clip(12, 1.0f), Clip(13, 1.0f) };
        // A direct tree takes one parameter per child instead of a shared one: Speed goes with
        // clip 12, Direction with clip 13.
        wave.motion.directParameters = { "Speed", "Direction" };
        wave.transitions = { To("Empty", { { kConditionFalse, "Wave", 0.0f } }) };
        additive.stateMachine.states = { empty, wave };
        additive.stateMachine.defaultState = "Empty";

        controller.layers = { base, synced, additive };
        return controller;
    }

    // Bones 1 to 3 hang from the root and bone i from bone i - 3 after that, so bone 7 follows 4,
    // which follows 1. A count of 0 gives an empty avatar.
    AvatarDescription MakeGenericAvatarDescription(uint32_t boneCount)
    {
        AvatarDescription avatar;
        for (uint32_t i = 0; i < boneCount; ++i)
        {
            TransformDescription transform;
            transform.name = i == 0 ? "Root" : "Bone" + std::to_string(i);
            // Three chains hang from the root; each bone hangs from the bone three before it.
            transform.parent = i == 0 ? -1 : (i <= 3 ? 0 : static_cast<int32_t>(i) - 3);
            transform.local = SampleAt(0.1f * static_cast<float>(i % 3), 0.25f, 0.0f);
            // A turn of 45 degrees about z, on the root too. Turns add up along a chain: bone 7
            // ends 180 degrees round after four of them.
            transform.local.q = float4(0.0f, 0.0f, 0.38268343f, 0.92387953f);
            avatar.transforms.push_back(transform);
        }
        // Transform 1 exists only from two bones up; smaller avatars get no root-motion bone.
        avatar.rootMotionBone = boneCount > 1 ? 1 : -1;
        return avatar;
    }

    // Same indexing as the human rig: root at 0, bone b at b + 1, then the phalanges, then the
    // prop. Offsets are simple distinct values, not body proportions.
    AvatarDescription MakeHumanoidAvatarDescription()
    {
        AvatarDescription avatar;
        // Human bone parents in the human bone order (-1: the avatar root).
        const int32_t boneParents[kHumanBoneCount] = { -1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8, 8, 11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10 };
        avatar.transforms.push_back({ "Character", -1, xform() });
        for (uint32_t b = 0; b < kHumanBoneCount; ++b)
        {
            // Bone 19 has parent bone 5, so transform 20 gets parent 6.
            const int32_t parent = boneParents[b] < 0 ? 0 : boneParents[b] + 1;
            avatar.transforms.push_back({ GetHumanBoneName(b), parent, SampleAt(0.0f, 0.1f * static_cast<float>(b + 1), 0.0f) });
            avatar.humanBones[b] = GetHumanBoneName(b);
        }
        // Fingers hang from the hands (transforms 18 and 19): proximal, intermediate, distal.
        for (int side = 0; side < 2; ++side)
        {
            const char* prefix = side == 0 ? "Left" : "Right";
            const int32_t handTransform = side == 0 ? 18 : 19;
            HandDescription& hand = side == 0 ? avatar.leftHand : avatar.rightHand;
            for (uint32_t f = 0; f < kFingerCount; ++f)
            {
                int32_t parent = handTransform;
                for (uint32_t p = 0; p < kPhalangeCount; ++p)
                {
                    const std::string name = std::string(prefix) + GetFingerName(f) + GetPhalangeName(p);
                    avatar.transforms.push_back({ name, parent, SampleAt(0.02f * static_cast<float>(f), 0.03f, 0.0f) });
                    parent = static_cast<int32_t>(avatar.transforms.size()) - 1;
                    // Finger 1, phalanx 2 goes to slot 5. The slot holds the name, which must
                    // match the transform's exactly.
                    hand.bones[f * kPhalangeCount + p] = name;
                }
            }
        }
        // A prop below the right hand that no human bone names.
        avatar.transforms.push_back({ "Stick", 19, SampleAt(0.0f, 0.0f, 0.5f) });
        avatar.human = true;
        avatar.hasLeftHand = true;
        avatar.hasRightHand = true;
        // The Hips, as a transform index.
        avatar.rootMotionBone = 1;
        return avatar;
    }
}
}
