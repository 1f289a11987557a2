// The play scene's controller with every scene reference it holds, made of the game's behaviours in
// a running player: the controller's scenarios and the run's share it.
#pragma once

#include <string>

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Menus/PositionFollower.h"
#include "Scripts/Game/Play/GameController.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/SkaterFixture.h"

namespace GamePlayer
{
    // The controller's references in declaration order.
    extern const char* const kControllerReferences[];
    extern const int kControllerReferenceCount;

    constexpr double kControllerFrame = 1.0 / 30.0;

    struct ControllerScene
    {
        Skater skater;
        OrvixEngine::GameObject* root = nullptr;
        OrvixEngine::GameObject* leftPanel = nullptr;
        Game::GameController* game = nullptr;
        OrvixEngine::Camera* cameras[4] = {};
        Game::PositionFollower* runFollower = nullptr;
        Game::PositionFollower* enemyFollower = nullptr;
        Game::PositionFollower* crashFollower = nullptr;
        Game::GameEventHub* leftHub = nullptr;
        Game::GameEventHub* rightHub = nullptr;

        bool OnlyCamera(int active) const;
        void Destroy();
    };

    // Every reference set but the one at `omit` (-1 for none), awake but not yet started: its start
    // comes with the next frame.
    ControllerScene MakeControllerScene(Player& player, int omit);
    std::string TextOf(OrvixEngine::UI::Text* text);
    // A graphic's object (a rect and a canvas renderer), below the parent when one is given.
    OrvixEngine::GameObject* UIObject(const char* name, OrvixEngine::GameObject* parent);
    // The offers panel on an inactive object below the parent, every field set: four buttons with
    // an image each, the rows, the two slots with their labels, the coin group and its line.
    Game::OptionsPanel* MakeOffersPanel(OrvixEngine::GameObject* parent);
}
