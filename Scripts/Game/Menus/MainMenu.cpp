// The settings window: labels from the store, the three toggles, the reset and the back key.
#include "Scripts/Game/Menus/MainMenu.h"

#include <string>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameEvents.h"
#include "Scripts/Game/Menus/MenuSounds.h"
#include "Scripts/Game/Menus/MenuTexts.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Menus/WindowTexts.h"
#include "Scripts/Game/Play/GameController.h"

namespace Game
{
    // Combining delegates yields a new one, so the result has to be stored back in the field.
    void MainMenu::AddSettingsChangedHandler(SettingsChangedHandler* handler) { onSettingsChanged = CombinedEvent(onSettingsChanged, handler); }

    void MainMenu::RemoveSettingsChangedHandler(SettingsChangedHandler* handler) { onSettingsChanged = RemovedEvent(onSettingsChanged, handler); }

    void MainMenu::Start()
    {
        RefreshSensitivityLabel();
        RefreshControlLabel();
        RefreshSoundLabel();
        // The target is static and the lambda captures nothing, so the delegate stays usable after
        // the menu that made it is gone.
        if (s_ClosedDefault == nullptr)
            s_ClosedDefault = System::Action::FromLambda([] { MainMenu::OnClosedDefault(); });
        SetClosedCallback(s_ClosedDefault);
    }

    void MainMenu::Update()
    {
        if (OrvixEngine::Input::GetKeyDown(Tarmic::StringNewUTF8(WindowTexts::kBackKeyName)))
            CloseWindow(this);
    }

    // Both the template and the word go through the localized lookup. With the sound template and
    // false, the off-word fills the template's single argument.
    TarmicString* MainMenu::SettingText(const char* templateKey, bool on)
    {
        Tarmic::Array<TarmicObject*>* arguments = Tarmic::Array<TarmicObject*>::New(1);
        arguments->Data()[0] = Localized(on ? MenuTexts::kOnWordKey : MenuTexts::kOffWordKey);
        return Localization::Format(Localized(templateKey), arguments);
    }

    void MainMenu::RefreshSensitivityLabel()
    {
        // The stored float is truncated before the test. Modes 1 and 2 would both give the
        // off-word, so the label does not tell nonzero modes apart.
        const int32_t mode = static_cast<int32_t>(SaveData::Instance()->GetSteeringMode());
        NullChecked(sensitivityLabel)->set_text(SettingText(MenuTexts::kSteeringTemplateKey, mode == 0));
    }

    void MainMenu::RefreshSoundLabel()
    {
        // OnSoundClicked stores exactly 0 or 1, which the truncation leaves unchanged; a stored
        // 0.4 would read as off.
        const int32_t volume = static_cast<int32_t>(SoundSettings::GetEffectsVolume());
        NullChecked(soundLabel)->set_text(SettingText(MenuTexts::kSoundTemplateKey, volume != 0));
    }

    void MainMenu::RefreshControlLabel()
    {
        if (controlLabel == nullptr)
            return;
        const bool shown = SaveData::Instance()->GetControlSetting();
        // Unlike the other two labels, this text is joined from constants without a localized
        // lookup.
        const std::string text = std::string(MenuTexts::kControlPrefix) + (shown ? MenuTexts::kControlOnWord : MenuTexts::kControlOffWord);
        controlLabel->set_text(Tarmic::StringNewUTF8(text.c_str()));
    }

    void MainMenu::OnSensitivityClicked()
    {
        PlayClickClip();
        SaveData* data = SaveData::Instance();
        // No bound is applied to the sum here. The refresh below reads the mode back from the
        // store, so the label shows the value that was kept, and subscribers are called after
        // that.
        data->SetSteeringMode(data->GetSteeringMode() + 1.0f);
        RefreshSensitivityLabel();
        if (onSettingsChanged != nullptr)
            onSettingsChanged->Invoke();
    }

    void MainMenu::OnSoundClicked()
    {
        PlayClickClip();
        // A nonzero option means muted. From option 1 the click stores option 0 and volumes of 1;
        // from option 0 it stores option 1 and volumes of 0.
        const bool muted = SoundSettings::GetSoundOption();
        const float volume = muted ? 1.0f : 0.0f;
        SoundSettings::SetSoundOption(muted ? 0 : 1);
        SoundSettings::SetEffectsVolume(volume);
        SoundSettings::SetMusicVolume(volume);
        // The label is derived from the effects volume, not the option, so it has to be refreshed
        // after the volume is stored.
        RefreshSoundLabel();
    }

    void MainMenu::OnControlClicked()
    {
        PlayClickClip();
        SaveData* data = SaveData::Instance();
        data->SetControlSetting(!data->GetControlSetting());
        RefreshControlLabel();
    }

    void MainMenu::OnResetClicked()
    {
        PlayClickClip();
        SaveData::Instance()->ResetAll();
        // ResetStartup is static and does not use the instance; this check only requires that a
        // loader exists before the start-up state is reset and the scene load begins.
        NullChecked(SceneLoader::GetInstance());
        SceneLoader::ResetStartup();
        OrvixEngine::Application::LoadLevelAsync(Tarmic::StringNewUTF8(MenuTexts::kStartSceneName));
    }

    // Being shared by all menus, the callback has no menu to work from and looks the controller up
    // through the scene loader.
    void MainMenu::OnClosedDefault()
    {
        GameController* controller = NullChecked(SceneLoader::Get<GameController>());
        if (controller->IsRunOver())
            return;
        NullChecked(PopupPanel::LoadPersistentPrefab())->Pop(0.0f, 0.0f);
    }
}

TARMIC_DEFINE_TABLE(Game::SettingsChangedHandler)
TARMIC_DEFINE_TABLE(Game::MainMenu)
