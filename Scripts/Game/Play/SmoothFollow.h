// Draws an object toward the character while the character is of the attracting kind and near: the
// pickups of that character drift into it.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Play/PlayerController.h"

namespace Game
{
    struct SmoothFollow : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SmoothFollow, OrvixEngine::TarmicBehaviour, "Game", "SmoothFollow")
        TARMIC_FIELD(PlayerController*, target, Tarmic::kFieldPublic)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)

        // The kind of character that draws objects to it.
        static constexpr int32_t kAttractingKind = 11;
        // Objects this far or farther stay where they are.
        static constexpr float kReach = 6.0f;
        // Share of the way covered per second.
        static constexpr float kRate = 10.0f;

        // The target becomes the play scene's character; without a controller it stays unset.
        void Start();
        void Update();
    };
}

TARMIC_EXTERN_TABLE(Game::SmoothFollow)
