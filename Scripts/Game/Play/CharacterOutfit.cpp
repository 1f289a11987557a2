// The outfit's effect switches.
#include "Scripts/Game/Play/CharacterOutfit.h"

namespace Game
{
    namespace
    {
        void SetShown(OrvixEngine::GameObject* effect, bool shown)
        {
            if (effect != nullptr)
                effect->SetActive(shown);
        }
    }

    void CharacterOutfit::ShowRewardEffect() { SetShown(rewardEffect, true); }
    void CharacterOutfit::HideRewardEffect() { SetShown(rewardEffect, false); }
    void CharacterOutfit::ShowSkateEffect() { SetShown(skatingEffect, true); }
    void CharacterOutfit::HideSkateEffect() { SetShown(skatingEffect, false); }
}
