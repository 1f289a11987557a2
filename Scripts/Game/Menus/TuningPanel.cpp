/*
 * Hands out a reference into the live player for a value number, so one lookup serves both the
 * printing and the changing of a value. Each button adds its step through that reference and then
 * has all four labels printed again from the player.
 */
#include "Scripts/Game/Menus/TuningPanel.h"

#include <cstdio>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Game/Menus/ScreenTexts.h"

namespace Game
{
    TARMIC_REGISTER_CLASS(kGameImageName, TuningPanel)

    float& TuningPanel::Value(PlayerController* player, int index)
    {
        PlayerController* p = NullChecked(player);
        switch (index)
        {
            case 1: return p->maxSpeed;
            case 2: return p->boost;
            case 3: return p->drag;
            // Four and anything outside 1 to 3 land here, so callers keep to 1 to 4.
            default: return p->brakeDecel;
        }
    }

    void TuningPanel::Refresh()
    {
        OrvixEngine::UI::Text* labels[4] = { valueText1, valueText2, valueText3, valueText4 };
        for (int i = 0; i < 4; ++i)
        {
            char text[48];
            // The loop counts from 0 and Value from 1: label 0 shows value 1.
            std::snprintf(text, sizeof(text), ScreenTexts::kTuningFormat, static_cast<double>(Value(target, i + 1)));
            NullChecked(labels[i])->set_text(Tarmic::StringNewUTF8(text));
        }
    }

    void TuningPanel::Adjust(int index, float step)
    {
        Value(target, index) += step;
        Refresh();
    }

    void TuningPanel::AdjustValue1(float step) { Adjust(1, step); }
    void TuningPanel::AdjustValue2(float step) { Adjust(2, step); }
    void TuningPanel::AdjustValue3(float step) { Adjust(3, step); }
    void TuningPanel::AdjustValue4(float step) { Adjust(4, step); }
}

TARMIC_DEFINE_TABLE(Game::TuningPanel)
