// The character as the play scene holds it, made of the game's behaviours in a running player: the
// skater scenarios and the HUD's share it.
#pragma once

#include "Scripts/Engine/GameObject.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"

namespace Game
{
    struct CharacterOutfit;
    struct PlayerController;
    struct TriggerEnterRelay;
    struct TriggerRelay;
}

namespace GamePlayer
{
    // A script game object, below the parent when one is given.
    OrvixEngine::GameObject* NewObject(const char* name, OrvixEngine::GameObject* parent);

    struct Skater
    {
        OrvixEngine::GameObject* object = nullptr;
        OrvixEngine::GameObject* body = nullptr;
        Game::PlayerController* player = nullptr;
        Game::TriggerEnterRelay* contacts = nullptr;
        Game::TriggerRelay* walls = nullptr;
        Game::CharacterOutfit* outfit = nullptr;
    };

    // Dress, when given, sets up its model before the frame (of 1/30 s) that runs its start.
    Skater MakeSkater(Player& player, void (*dress)(Skater&) = nullptr);
}
