// A hint of the play scene that asks for one of the two controls. Until the menus bring their own
// look, showing and hiding it is its activation; the animated form is the same.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct HintPanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(HintPanel, OrvixEngine::TarmicBehaviour, "Game", "HintPanel")
        TARMIC_METHOD(Show)

        void Show(bool visible, bool animated);
    };
}
