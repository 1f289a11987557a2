// What the skater touched, by the type of the rink's prop or hazard: the name of the contact target's
// own component (the props and hazards derive from the contact target), or for a plain target its
// contact kind, or "Coin". The props' session records and checks its runs by these names.
#pragma once

#include <string>
#include <vector>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Data/GameLayers.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/Game/Rink/HazardProps.h"
#include "Scripts/Game/Rink/HoppingProps.h"
#include "Scripts/Game/Rink/LoopingProps.h"
#include "Scripts/Game/Rink/MovingSoundSource.h"

namespace GamePlayer
{
    // Empty for a collider that is no coin and no contact target.
    inline std::string ContactTypeOf(OrvixEngine::Collider* other)
    {
        if (other == nullptr)
            return "";
        const int32_t layer = other->gameObject()->GetLayer();
        if (layer == Game::GameLayers::kCoins)
            return "Coin";
        Game::ContactTarget* target = layer == Game::GameLayers::kContactTargets ? other->GetComponent<Game::ContactTarget>() : nullptr;
        if (target == nullptr)
            return "";
        // Subclasses before the classes they derive from.
        if (other->GetComponent<Game::MovingSoundSource>() != nullptr)
            return "MovingSoundSource";
        if (other->GetComponent<Game::AnimatedProp>() != nullptr)
            return "AnimatedProp";
        if (other->GetComponent<Game::EnemyController>() != nullptr)
            return "EnemyController";
        if (other->GetComponent<Game::RandomSpinner>() != nullptr)
            return "RandomSpinner";
        if (other->GetComponent<Game::LoopSoundSource>() != nullptr)
            return "LoopSoundSource";
        if (other->GetComponent<Game::RandomWaveProp>() != nullptr)
            return "RandomWaveProp";
        if (other->GetComponent<Game::RandomShowHideProp>() != nullptr)
            return "RandomShowHideProp";
        if (other->GetComponent<Game::RandomMover>() != nullptr)
            return "RandomMover";
        if (other->GetComponent<Game::TweenPatrol>() != nullptr)
            return "TweenPatrol";
        if (other->GetComponent<Game::RandomRotateLoop>() != nullptr)
            return "RandomRotateLoop";
        if (other->GetComponent<Game::LoopingPropMover>() != nullptr)
            return "LoopingPropMover";
        static const char* const kKinds[] = { "Obstacle", "Hole", "Goalie", "Enemy", "StumblingObstacle", "Scenery" };
        return target->kind >= 0 && target->kind < 6 ? kKinds[target->kind] : "ContactTarget";
    }

    // Every prop and hazard type the skater can meet on the rink: the plain targets' kinds, the
    // goal, the enemies and crossing skaters, the moving, hopping, showing and turning props, the
    // sound props and the resurfacer. The stands' looping mover stands beside the ice, out of reach.
    inline const std::vector<std::string>& RinkContactTypes()
    {
        static const std::vector<std::string> s_Types = { "Coin", "Obstacle", "Hole", "StumblingObstacle", "Goalie", "EnemyController", "AnimatedProp",
            "RandomSpinner", "LoopSoundSource", "RandomWaveProp", "RandomShowHideProp", "RandomMover", "TweenPatrol", "RandomRotateLoop", "MovingSoundSource" };
        return s_Types;
    }
}
