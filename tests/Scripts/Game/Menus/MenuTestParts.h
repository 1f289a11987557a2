// What the menu scenarios build alike: a UI graphic on an object of the player's, the carousel's
// card as its prefab holds it, a vector's text for a check's message, and seconds of frames.
#pragma once

#include <string>

#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ValueTypes.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"

namespace GamePlayer
{
    template<class T>
    T* AddGraphic(OrvixEngine::GameObject* object)
    {
        object->AddComponent<OrvixEngine::RectTransform>();
        object->AddComponent<OrvixEngine::CanvasRenderer>();
        return object->AddComponent<T>();
    }

    // Every part of a carousel card, kept inactive so only its copies take part.
    OrvixEngine::GameObject* MakeCardPrefab(const char* name);

    // "(x, y, z)" with two decimals.
    std::string DescribeVector(OrvixEngine::Vector3 v);

    // The frames of that many seconds, rounded.
    void RunSeconds(Player& player, double seconds, double frame);
}
