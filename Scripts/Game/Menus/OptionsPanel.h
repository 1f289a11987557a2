// The end-of-run options panel: its text refresh writes the saved best distance and coin balance
// into its labels.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    struct OptionsPanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(OptionsPanel, OrvixEngine::TarmicBehaviour, "Game", "OptionsPanel")
        TARMIC_FIELD(OrvixEngine::UI::Text*, bestText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, coinsText, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(Refresh)

        void OnEnable() { Refresh(); }
        // Either label may be unset; the other is still written.
        void Refresh();
    };
}
