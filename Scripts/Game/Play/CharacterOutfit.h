// The dress of a character model. What the run reaches of it so far: the reward and skating effect
// objects it shows and hides, and the prefab an obstacle becomes when the rewarded character smashes
// it. The skins, the parts and the saved look come with the outfit's own work.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct CharacterOutfit : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(CharacterOutfit, OrvixEngine::TarmicBehaviour, "Game", "CharacterOutfit")
        TARMIC_FIELD(OrvixEngine::GameObject*, rewardEffect, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, skatingEffect, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, smashPrefab, Tarmic::kFieldPublic)
        TARMIC_METHOD(ShowRewardEffect)
        TARMIC_METHOD(HideRewardEffect)
        TARMIC_METHOD(ShowSkateEffect)
        TARMIC_METHOD(HideSkateEffect)

        // Activate or deactivate the effect objects; nothing for one that is not set.
        void ShowRewardEffect();
        void HideRewardEffect();
        void ShowSkateEffect();
        void HideSkateEffect();
    };
}
