// The rink's moving opponents: an enemy that glides round a closed patrol path until the run stops
// it for a duel, and the crossing skater that waits at the side and skates across once the
// character comes near. Both are contact targets; their motion comes from the tween engine.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Tween/TweenPath.h"

namespace Game
{
    struct PlayerController;

    struct EnemyController : ContactTarget
    {
        TARMIC_CLASS(EnemyController, ContactTarget, "Game", "EnemyController")
        TARMIC_FIELD(OrvixEngine::Animator*, animator, Tarmic::kFieldPublic)
        // Its nodes' local positions are offsets from where the enemy stands; the last repeats the
        // first. Null for an enemy that never patrols.
        TARMIC_FIELD(TweenPath*, pathSource, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, speed, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, randomStart, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::Vector3>*, path, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, shortPathWarned, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(BuildPath)
        TARMIC_METHOD(MoveOn)
        TARMIC_METHOD(StopMoving)

        void Construct();
        // The model sits at the enemy's origin, unturned.
        void Start();
        // The loop in world coordinates from where the enemy stands, begun at a random node when
        // asked; the enemy is placed at its first point.
        void BuildPath();
        // Round the loop from its first point at the speed, facing along it; an enemy whose path has
        // fewer than two points stays idle (with one warning).
        void MoveOn();
        void StopMoving();
        Tarmic::Array<OrvixEngine::Vector3>* Path() { return path; }

    protected:
        void SetMoving(bool moving);
    };

    // Faces across the rink, and once the character is within the trigger distance along the
    // track it skates to the mirror side of the centre line.
    struct AnimatedProp : EnemyController
    {
        TARMIC_CLASS(AnimatedProp, EnemyController, "Game", "AnimatedProp")
        TARMIC_FIELD(float, triggerDistance, Tarmic::kFieldPublic)
        TARMIC_FIELD(PlayerController*, player, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, triggered, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(FaceAcross)
        TARMIC_METHOD(FindPlayer)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(Arrive)
        TARMIC_METHOD(ResetTrigger)

        void Construct();
        void Start();
        void FaceAcross();
        // The current game controller's character; the skater stands idle.
        void FindPlayer();
        void Update();
        // The crossing's end.
        void Arrive();
        void ResetTrigger() { triggered = false; }
    };
}

TARMIC_EXTERN_TABLE(Game::EnemyController)
TARMIC_EXTERN_TABLE(Game::AnimatedProp)
