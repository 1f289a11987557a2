// A generic character for tests, benchmarks and the default data: a bone hierarchy shaped like the
// content builder's generic avatar below a root that carries an Animator, its Avatar, a skater's
// controller (Idle and Skating, each looping a clip, turned by the bool "skating") and the clips.
// Every clip moves each bone's local position along a straight line over its length, so a sample
// at any time is known exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

class AnimationClip;
class Animator;
class AnimatorController;
class Avatar;
class GameObject;
class Object;

struct AnimatedCharacterSettings
{
    std::string name = "Character";
    uint32_t boneCount = 30;
    // Idle's and Skating's clips; more clips are made but only these two are played.
    uint32_t clipCount = 2;
    float clipLength = 1.0f;
    float transitionDuration = 0.25f;
    // False: Idle alone, looping clip 0, and no parameter but the triggers.
    bool skatingState = true;
    // Trigger parameters the controller also has, which no transition reads.
    std::vector<std::string> triggers;
    // An event calling this method at a quarter of clip 0 (none when empty).
    std::string eventFunction;
    bool hasTransformHierarchy = true;
    // Root motion along x at this speed (units a second) through bone 1 as the avatar's root motion
    // bone; 0: no root motion bone and no motion curves.
    float rootMotionSpeed = 0.0f;
    // The content builder's humanoid (all 24 bones and both hands) in place of the generic chain;
    // boneCount is then the humanoid's transform count.
    bool humanoid = false;
    // How far the lines reach: a small amplitude keeps the default level's character in place.
    float amplitude = 1.0f;
};

struct AnimatedCharacter
{
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    Avatar* avatar = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<AnimationClip*> clips;
    // Per avatar node (node 0 is the root).
    std::vector<GameObject*> bones;
    // The avatar, the controller and the clips, in the order a level file stores them.
    std::vector<Object*> assets;
    AnimatedCharacterSettings settings;
};

// Needs the animation classes registered. False, logged, when a part cannot be made (what was
// made stays in character for DestroyAnimatedCharacter).
bool MakeAnimatedCharacter(const AnimatedCharacterSettings& settings, AnimatedCharacter& character);
void DestroyAnimatedCharacter(AnimatedCharacter& character);

// Bone b's local position in clip k at clip time t (in [0, length]).
Vector3f AnimatedCharacterBonePosition(const AnimatedCharacterSettings& settings, uint32_t clip, uint32_t bone, float t);
