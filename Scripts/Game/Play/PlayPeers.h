// The scene components the character's contacts and its crush routine reach, with the members they
// read and call: the tutorial markers here, the enemies, the vehicles and the game controller in
// their own files.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/Game/Rink/MovingSoundSource.h"

namespace Game
{
    struct PlayerController;

    // A tutorial marker on layer 11: kind 0 or 1.
    struct MarkerBehaviour : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(MarkerBehaviour, OrvixEngine::TarmicBehaviour, "Game", "MarkerBehaviour")
        TARMIC_FIELD(int32_t, kind, Tarmic::kFieldPublic)
    };
}

TARMIC_EXTERN_TABLE(Game::MarkerBehaviour)
