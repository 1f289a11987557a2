// Small descriptions of controllers and avatars from which the content builder makes kinetra
// constants: for tests, fuzz seeds and the default data, never for the player.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/Math/Xform.h"

namespace kinetra
{
namespace builder
{
    struct ParameterDescription
    {
        std::string name;
        uint32_t type = kValueTypeFloat;
        float defaultFloat = 0.0f;
        int32_t defaultInt = 0;
        bool defaultBool = false;
    };

    struct ConditionDescription
    {
        uint32_t mode = kConditionTrue;
        std::string parameter;
        float threshold = 0.0f;
    };

    // A destination is a state's name, or "#n" for selector state n.
    struct TransitionDescription
    {
        std::string destination;
        std::vector<ConditionDescription> conditions;
        float duration = 0.25f;
        float offset = 0.0f;
        float exitTime = 0.9f;
        bool hasExitTime = false;
        bool hasFixedDuration = false;
        int32_t interruptionSource = kInterruptionNone;
        bool orderedInterruption = true;
        bool canTransitionToSelf = false;
    };

    // A blend tree node: a leaf plays clip clipIndex; an inner node blends its children.
    struct MotionDescription
    {
        bool leaf = true;
        uint32_t clipIndex = 0xFFFFFFFFu;
        float duration = 1.0f;
        float cycleOffset = 0.0f;
        bool mirror = false;
        uint32_t blendType = kBlendType1D;
        std::string parameter;
        std::string parameterY;
        std::vector<MotionDescription> children;
        std::vector<float> thresholds;
        std::vector<Vector2f> positions;
        std::vector<std::string> directParameters;
    };

    struct StateDescription
    {
        std::string name;
        std::string tag;
        float speed = 1.0f;
        float cycleOffset = 0.0f;
        std::string speedParameter;
        std::string mirrorParameter;
        std::string cycleOffsetParameter;
        bool loop = false;
        bool mirror = false;
        bool ikOnFeet = true;
        bool writeDefaultValues = true;
        // The motion of the owning layer; none when hasMotion is false.
        bool hasMotion = true;
        MotionDescription motion;
        std::vector<TransitionDescription> transitions;
    };

    struct SelectorTransitionDescription
    {
        std::string destination;
        std::vector<ConditionDescription> conditions;
    };

    struct SelectorDescription
    {
        std::string fullPath;
        bool isEntry = true;
        std::vector<SelectorTransitionDescription> transitions;
    };

    struct StateMachineDescription
    {
        std::vector<StateDescription> states;
        std::vector<TransitionDescription> anyStateTransitions;
        std::vector<SelectorDescription> selectors;
        std::string defaultState;
    };

    struct SkeletonMaskEntry
    {
        std::string path;
        float weight = 1.0f;
    };

    // A layer owns its state machine, or (syncedLayer >= 0) plays the state machine of that layer
    // with a motion set of its own: syncedMotions holds one motion per state of that machine (a
    // leaf without a clip for none).
    struct LayerDescription
    {
        std::string name;
        StateMachineDescription stateMachine;
        int32_t syncedLayer = -1;
        std::vector<MotionDescription> syncedMotions;
        int32_t blendingMode = kLayerBlendingOverride;
        float defaultWeight = 1.0f;
        bool ikPass = true;
        bool syncedLayerAffectsTiming = false;
        HumanPoseMask bodyMask;
        std::vector<SkeletonMaskEntry> skeletonMask;
    };

    struct ControllerDescription
    {
        std::vector<ParameterDescription> parameters;
        std::vector<LayerDescription> layers;
    };

    struct TransformDescription
    {
        std::string name;
        // Index of the parent transform, -1 for the root (transform 0).
        int32_t parent = -1;
        xform local;
    };

    struct HandDescription
    {
        // Finger f, phalanx p at f * 3 + p: the transform's name, empty when missing.
        std::array<std::string, kHandBoneCount> bones;
    };

    struct AvatarDescription
    {
        std::vector<TransformDescription> transforms;
        int32_t rootMotionBone = -1;
        bool human = false;
        // Human bone index to transform name.
        std::map<uint32_t, std::string> humanBones;
        bool hasLeftHand = false;
        bool hasRightHand = false;
        HandDescription leftHand;
        HandDescription rightHand;
    };
}
}
