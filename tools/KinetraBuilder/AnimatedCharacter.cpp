// The generic character: hierarchy, avatar, clips and controller.
#include "tools/KinetraBuilder/AnimatedCharacter.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/HumanCurveNames.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IAnimationBinding.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tools/KinetraBuilder/ClipBuilder.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

using namespace kinetra;

namespace
{
    // Each bone's binding pairs these two numbers with the hash of the bone's path. The curves' id
    // is that hash xor the attribute, so the binding and the id have to change together.
    const uint32_t kTransformClassID = 4;
    const uint32_t kPositionAttribute = 1;

    // Component c of bone b in clip k: a + slope t.
    void Line(const AnimatedCharacterSettings& settings, uint32_t k, uint32_t b, uint32_t c, float& a, float& slope)
    {
        const float amplitude = settings.amplitude;
        // The start value. With amplitude 1, bone 8, component 2 and clip 1 it is 0.1 * (8 % 7) +
        // 0.4 - 0.3 = 0.2. Bones 7 apart start at the same place and differ only in slope.
        a = amplitude * (0.1f * static_cast<float>(b % 7) + 0.2f * static_cast<float>(c) - 0.3f * static_cast<float>(k));
        // Dividing by the length keeps the way travelled over one clip the same for any length,
        // which must not be 0. The same bone 8, component 2 and clip 1 travels 1.5 - 0.8 + 0.08 =
        // 0.78, at slope 0.78 for a length of 1 and 0.39 for a length of 2.
        slope = amplitude * ((static_cast<float>(c) + 1.0f) * 0.5f - static_cast<float>(k) * 0.8f + 0.01f * static_cast<float>(b)) / settings.clipLength;
    }

    AnimationClip* MakeClip(const AnimatedCharacterSettings& settings, uint32_t k, const std::vector<std::string>& paths)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateNormal));
        if (clip == nullptr)
            return nullptr;
        clip->SetName(("Clip" + std::to_string(k)).c_str());
        builder::ClipDescription description;
        // Node 0, the root, gets no curve, so the bound curves move only the bones below it.
        for (uint32_t b = 1; b < paths.size(); ++b)
        {
            // One binding covers the three position curves pushed after it, so bindings and curve
            // groups stay in the same order.
            GenericBinding binding;
            binding.path = builder::HashName(paths[b]);
            binding.attribute = kPositionAttribute;
            binding.classID = kTransformClassID;
            for (uint32_t c = 0; c < 3; ++c)
            {
                float a = 0.0f, slope = 0.0f;
                Line(settings, k, b, c, a, slope);
                builder::ClipCurveDescription curve;
                // Both keys lie on the line and all slopes equal the line's own, so the cubic
                // between them is that straight line. A start of 0.2 and a slope of 0.78 over
                // length 1 give the keys 0.2 and 0.98.
                Keyframe keys[2] = { Keyframe(0.0f, a), Keyframe(settings.clipLength, a + slope * settings.clipLength) };
                keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = slope;
                curve.curve.Assign(keys, keys + 2);
                curve.id = binding.path ^ binding.attribute;
                // Marks y and z as belonging to the x before them, which makes the clip compiler
                // store the three together with consecutive numbers.
                curve.continuesGroup = c != 0;
                description.curves.push_back(curve);
            }
            clip->m_ClipBindingConstant.genericBindings.push_back(binding);
        }
        // The motion curves (translation, then rotation) come after the bound ones: they have no
        // binding, the clip's root motion reads them by their slots.
        for (uint32_t i = 0; settings.rootMotionSpeed != 0.0f && i < 7; ++i)
        {
            builder::ClipCurveDescription curve;
            // Only translation x moves: speed 2 over a length of 1.5 runs from 0 to 3.
            const float slope = i == 0 ? settings.rootMotionSpeed : 0.0f;
            // Curves 3 to 6 are a quaternion's x, y, z and w; w alone at 1 holds the rotation at
            // identity.
            const float start = i == 6 ? 1.0f : 0.0f;
            Keyframe keys[2] = { Keyframe(0.0f, start), Keyframe(settings.clipLength, start + slope * settings.clipLength) };
            keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = slope;
            curve.curve.Assign(keys, keys + 2);
            // The compiler enters the curve's final number in the clip's index array at this slot,
            // which is how a curve without a binding is found.
            curve.humanSlot = static_cast<int32_t>(kMotionCurveStart + i);
            // All seven form one group, so the six that stay constant are stored beside the moving
            // x.
            curve.continuesGroup = i != 0;
            description.curves.push_back(curve);
        }
        builder::BuiltClip built = builder::BuildClipMuscleConstant(description, clip->GetBlobAllocator());
        if (built.constant == nullptr)
            return clip;
        // The compiler does not set the loop flag, so it is set here, before the constant is
        // handed to the clip.
        built.constant->m_LoopTime = true;
        clip->SetMuscleClip(built.constant, built.byteSize);
        if (k == 0 && !settings.eventFunction.empty())
        {
            AnimationEvent event;
            event.time = 0.25f * settings.clipLength;
            event.functionName = settings.eventFunction;
            clip->m_Events.push_back(event);
        }
        return clip;
    }

    // Describes the full two-state machine first and then cuts it down when only Idle is wanted.
    // The clip indices 0 and 1 are places in the controller's clip list, so the Skating state
    // needs at least two clips.
    builder::ControllerDescription SkaterController(const AnimatedCharacterSettings& settings)
    {
        builder::ControllerDescription controller;
        controller.parameters = { { "skating", kValueTypeBool, 0.0f, 0, false } };
        builder::LayerDescription base;
        base.name = "Base";
        // Makes a looping state with a single transition, taken when "skating" meets the given
        // mode: true leads out of Idle, false leads out of Skating.
        auto state = [&](const char* name, uint32_t clip, const char* to, uint32_t mode) {
            builder::StateDescription s;
            s.name = name;
            s.loop = true;
            s.motion.clipIndex = clip;
            s.motion.duration = settings.clipLength;
            builder::TransitionDescription t;
            t.destination = to;
            t.conditions = { { mode, "skating", 0.0f } };
            t.duration = settings.transitionDuration;
            t.hasFixedDuration = true;
            s.transitions = { t };
            return s;
        };
        base.stateMachine.states = { state("Idle", 0, "Skating", kConditionTrue), state("Skating", 1, "Idle", kConditionFalse) };
        if (!settings.skatingState)
        {
            // Dropping the second state is not enough: Idle's transition names both the removed
            // state and the removed parameter, so it has to go as well.
            controller.parameters.clear();
            base.stateMachine.states.resize(1);
            base.stateMachine.states[0].transitions.clear();
        }
        // Added after the clear above, so the triggers are kept with or without the Skating state.
        for (const std::string& trigger : settings.triggers)
            controller.parameters.push_back({ trigger, kValueTypeTrigger, 0.0f, 0, false });
        base.stateMachine.defaultState = "Idle";
        controller.layers = { base };
        return controller;
    }
}

// Evaluates the same line that MakeClip turns into keys, so a change to Line reaches both. The
// time is neither clamped nor wrapped. Clip 0, bone 1, amplitude 1 and length 1 at t = 0.5 give x
// = 0.1 + 0.51 * 0.5 = 0.355, y = 0.805 and z = 1.255.
Vector3f AnimatedCharacterBonePosition(const AnimatedCharacterSettings& settings, uint32_t clip, uint32_t bone, float t)
{
    float v[3];
    for (uint32_t c = 0; c < 3; ++c)
    {
        float a = 0.0f, slope = 0.0f;
        Line(settings, clip, bone, c, a, slope);
        v[c] = a + slope * t;
    }
    return Vector3f(v[0], v[1], v[2]);
}

// Builds in order of dependence: hierarchy, avatar, clips, controller, then the animator that uses
// them all. Clips and assets are appended, so the character passed in should be new or already
// destroyed.
bool MakeAnimatedCharacter(const AnimatedCharacterSettings& settings, AnimatedCharacter& character)
{
    character.settings = settings;
    builder::AvatarDescription description = settings.humanoid ? builder::MakeHumanoidAvatarDescription() : builder::MakeGenericAvatarDescription(settings.boneCount);
    // Only the character's copy of the settings gets the real count; the caller's settings stay as
    // they were.
    if (settings.humanoid)
        character.settings.boneCount = static_cast<uint32_t>(description.transforms.size());
    // Uses the same test on the speed as MakeClip's motion curves, so a generic character has
    // either both the bone and the curves or neither.
    if (!settings.humanoid)
        description.rootMotionBone = settings.rootMotionSpeed != 0.0f ? 1 : -1;
    // Entry b has to be the path of node b, since MakeClip uses one index for both the path and
    // the bone's line.
    const std::vector<std::string> paths = builder::TransformPaths(description);

    character.root = CreateGameObject(settings.name.c_str(), "Transform", nullptr);
    if (character.root == nullptr)
    {
        ErrorString("The animated character cannot be made: the transform class is not registered");
        return false;
    }
    character.bones.assign(description.transforms.size(), nullptr);
    character.bones[0] = character.root;
    for (size_t i = 1; i < description.transforms.size(); ++i)
    {
        const builder::TransformDescription& t = description.transforms[i];
        GameObject* bone = CreateGameObject(t.name.c_str(), "Transform", nullptr);
        Transform* transform = static_cast<Transform*>(bone->GetTransformPtr());
        // The parent's object must exist by now, so the description has to list each parent before
        // its children.
        transform->SetParent(static_cast<Transform*>(character.bones[static_cast<size_t>(t.parent)]->GetTransformPtr()));
        transform->SetLocalPosition(Vector3f(t.local.t.x, t.local.t.y, t.local.t.z));
        character.bones[i] = bone;
    }

    character.avatar = static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreateNormal));
    character.controller = static_cast<AnimatorController*>(Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateNormal));
    if (character.avatar == nullptr || character.controller == nullptr)
    {
        ErrorString("The animated character cannot be made: the animation classes are not registered");
        return false;
    }
    character.avatar->SetName((settings.name + "Avatar").c_str());
    uint32_t avatarSize = 0;
    AvatarConstant* avatar = builder::BuildAvatarConstant(description, character.avatar->GetBlobAllocator(), &avatarSize);
    if (avatar == nullptr)
    {
        ErrorString("The animated character cannot be made: its avatar constant");
        return false;
    }
    character.avatar->SetAvatarConstant(avatar, avatarSize);
    // Clip bindings carry only path hashes; this table leads from a hash back to the path's text.
    for (const auto& [hash, path] : builder::BuildPathTable(description))
        character.avatar->GetTOS().emplace(hash, EngineString(path.c_str()));
    character.assets.push_back(character.avatar);

    for (uint32_t k = 0; k < settings.clipCount; ++k)
    {
        AnimationClip* clip = MakeClip(settings, k, paths);
        if (clip == nullptr)
            return false;
        character.clips.push_back(clip);
        character.assets.push_back(clip);
    }

    character.controller->SetName((settings.name + "Controller").c_str());
    uint32_t controllerSize = 0;
    ControllerConstant* controller = builder::BuildControllerConstant(SkaterController(settings), character.controller->GetBlobAllocator(), &controllerSize);
    if (controller == nullptr)
    {
        ErrorString("The animated character cannot be made: its controller constant");
        return false;
    }
    character.controller->SetControllerConstant(controller, controllerSize);
    // The order matters: a state's clipIndex picks its clip by place in this list.
    for (AnimationClip* clip : character.clips)
        character.controller->GetClipList().push_back(PPtr<AnimationClip>(clip));
    // These texts repeat the layer and state names of SkaterController, plain and with the layer
    // in front, so a renamed state has to be changed in both places.
    for (const char* name : { "Base", "Idle", "Skating", "Base.Idle", "Base.Skating" })
        character.controller->GetTOS().emplace(builder::HashName(name), EngineString(name));
    // Called once the constant, the clip list and the names are all in place.
    character.controller->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Stored after the clips it refers to, so the backward walk in DestroyAnimatedCharacter
    // destroys it before them.
    character.assets.push_back(character.controller);

    std::string error;
    character.animator = static_cast<Animator*>(AddComponent(*character.root, Animator::kClassID, nullptr, &error));
    if (character.animator == nullptr)
    {
        ErrorString("The animated character cannot be made: " + error);
        return false;
    }
    character.animator->SetHasTransformHierarchy(settings.hasTransformHierarchy);
    character.animator->SetAvatar(character.avatar);
    character.animator->SetRuntimeAnimatorController(character.controller);
    // Comes last, when the hierarchy flag, the avatar and the controller are all set.
    character.animator->Rebind();
    return true;
}

// Destroys only the root object, as the bones and the animator hang from it, and then the assets.
// An empty or already destroyed character passes through unchanged, because the root is checked
// for null and the lists are emptied.
void DestroyAnimatedCharacter(AnimatedCharacter& character)
{
    if (character.root != nullptr)
        DestroyObjectImmediately(character.root);
    character.root = nullptr;
    character.animator = nullptr;
    character.bones.clear();
    // Backwards, so that users go before what they use: the controller, the clips from last to
    // first, then the avatar.
    for (auto it = character.assets.rbegin(); it != character.assets.rend(); ++it)
        DestroyObjectImmediately(*it);
    character.assets.clear();
    character.clips.clear();
    character.avatar = nullptr;
    character.controller = nullptr;
}
