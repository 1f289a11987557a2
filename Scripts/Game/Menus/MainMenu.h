// The settings window of the play scene's menu: three labelled toggles (the steering mode, the
// sound and the control hint) that cycle or flip the stored values and show them again, a reset of
// all progress, and the back key that closes the window like its close button. Subscribers hear
// of every change of the steering mode.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    struct SettingsChangedHandler : Tarmic::TypedDelegate<SettingsChangedHandler, void>
    {
        TARMIC_CLASS(SettingsChangedHandler, System::MulticastDelegate, "Game", "SettingsChangedHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    struct MainMenu : PopupBase
    {
        TARMIC_CLASS(MainMenu, PopupBase, "Game", "MainMenu")
        TARMIC_FIELD(OrvixEngine::UI::Text*, sensitivityLabel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, soundLabel, Tarmic::kFieldPublic)
        // May be left unset: the control still flips.
        TARMIC_FIELD(OrvixEngine::UI::Text*, controlLabel, Tarmic::kFieldPublic)
        TARMIC_FIELD(SettingsChangedHandler*, onSettingsChanged, Tarmic::kFieldPrivate)
        // Made on the first start of any menu and shared by all.
        TARMIC_STATIC_FIELD(System::Action*, s_ClosedDefault, Tarmic::kFieldPrivate)
        TARMIC_METHOD(AddSettingsChangedHandler)
        TARMIC_METHOD(RemoveSettingsChangedHandler)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnSensitivityClicked)
        TARMIC_METHOD(OnSoundClicked)
        TARMIC_METHOD(OnControlClicked)
        TARMIC_METHOD(OnResetClicked)
        TARMIC_METHOD(RefreshSensitivityLabel)
        TARMIC_METHOD(RefreshControlLabel)
        TARMIC_METHOD(RefreshSoundLabel)
        TARMIC_METHOD(OnClosedDefault)

        void AddSettingsChangedHandler(SettingsChangedHandler* handler);
        void RemoveSettingsChangedHandler(SettingsChangedHandler* handler);
        // The labels from the store, and the shared closed callback.
        void Start();
        // The back key closes through the overridable close.
        void Update();
        // The steering mode's next value (past the last it goes back to 0), then the subscribers.
        void OnSensitivityClicked();
        // Muted goes back to full volumes, anything else mutes: option, effects, music, in that order.
        void OnSoundClicked();
        void OnControlClicked();
        // Every preference goes, the start-up runs again from the start scene.
        void OnResetClicked();
        // A stored 0 reads as the on-word.
        void RefreshSensitivityLabel();
        void RefreshControlLabel();
        // A stored effects volume that truncates to 0 reads as the off-word.
        void RefreshSoundLabel();
        // The overlay pops back unless the run has ended.
        static void OnClosedDefault();

        // The localized template with the localized on- or off-word as its argument.
        static TarmicString* SettingText(const char* templateKey, bool on);
    };
}

TARMIC_EXTERN_TABLE(Game::SettingsChangedHandler)
TARMIC_EXTERN_TABLE(Game::MainMenu)
