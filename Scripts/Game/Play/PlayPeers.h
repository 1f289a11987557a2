// The scene components the character's contacts and its crush routine reach, with the members they
// read and call. Their own behaviour belongs to the rink's pieces and the run: the markers, the
// enemies and the vehicles with the rink, the game controller with the run of the game.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/SceneLoader.h"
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

    // The play scene's controller, as far as the character reaches it.
    struct GameController : SceneLoader
    {
        TARMIC_CLASS(GameController, SceneLoader, "Game", "GameController")
        // The character; the crossing skaters watch it.
        TARMIC_FIELD(PlayerController*, player, Tarmic::kFieldPublic)
        TARMIC_METHOD(UseCrashCamera)

        // Logs the switch; the cameras themselves come with the run of the game.
        void UseCrashCamera();
    };
}
