// The main menu of the play scene. Until a run is started, the first tap on the screen is its play
// handler; the settings screen raises its settings-closed event when it closes.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct MainMenu : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(MainMenu, OrvixEngine::TarmicBehaviour, "Game", "MainMenu")
        TARMIC_FIELD(System::Action*, onSettingsClosed, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(CloseSettings)
        TARMIC_METHOD(add_SettingsClosed)
        TARMIC_METHOD(remove_SettingsClosed)

        void Update();
        // Raises the settings-closed event.
        void CloseSettings();
        void add_SettingsClosed(System::Action* handler);
        void remove_SettingsClosed(System::Action* handler);
    };
}
