// What an object on the contact-target layer is to the character (its kind), with the effect and
// sounds of being hit. Every object on layer 10 carries one; the rink's props derive from it.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    // The kinds the character's contact handles.
    enum class ContactKind : int32_t
    {
        Obstacle = 0,
        Hole = 1,
        Goalie = 2,
        Enemy = 3,
        StumblingObstacle = 4,
        Scenery = 5,
    };

    struct ContactTarget : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ContactTarget, OrvixEngine::TarmicBehaviour, "Game", "ContactTarget")
        TARMIC_FIELD(int32_t, kind, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, hitEffect, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::AudioClip*>*, hitSounds, Tarmic::kFieldPublic)
        TARMIC_METHOD(SpawnHitEffect)
        TARMIC_METHOD(OnHit, Tarmic::kVirtual)

        // A copy of the hit effect under the target, at its origin; nothing without one.
        void SpawnHitEffect();
        // One of the hit sounds, drawn uniformly; nothing when there are none. Virtual for scripts:
        // props override it, so callers go through NotifyHit.
        void OnHit();
        // Runs the target's own OnHit, an override when its class has one.
        static void NotifyHit(ContactTarget* target);
    };
}

TARMIC_EXTERN_TABLE(Game::ContactTarget)
