// A window of four of the player's tuning values with a button pair each: the buttons add their
// step (set in the layout) to the value, which the running play feels at once and nothing saves.
// The values are the player's maximum speed, boost, drag and braking, in its field order.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    struct TuningPanel : PopupBase
    {
        TARMIC_CLASS(TuningPanel, PopupBase, "Game", "TuningPanel")
        TARMIC_FIELD(PlayerController*, target, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, valueText1, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, valueText2, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, valueText3, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, valueText4, Tarmic::kFieldPublic)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Refresh)
        TARMIC_METHOD(AdjustValue1)
        TARMIC_METHOD(AdjustValue2)
        TARMIC_METHOD(AdjustValue3)
        TARMIC_METHOD(AdjustValue4)

        void Start() { Refresh(); }
        // All four labels; a missing target or label is a null reference.
        void Refresh();
        void AdjustValue1(float step);
        void AdjustValue2(float step);
        void AdjustValue3(float step);
        void AdjustValue4(float step);

        // Value 1 to 4 of the target.
        static float& Value(PlayerController* player, int index);

    private:
        void Adjust(int index, float step);
    };
}

TARMIC_EXTERN_TABLE(Game::TuningPanel)
