// The main menu's play tap and settings-closed event.
#include "Scripts/Game/Menus/MainMenu.h"

#include "Scripts/Engine/Input.h"
#include "Scripts/Game/GameEvents.h"
#include "Scripts/Game/Play/GameController.h"

namespace Game
{
    void MainMenu::Update()
    {
        if (!OrvixEngine::Input::GetMouseButtonDown(0))
            return;
        GameController* controller = SceneLoader::Get<GameController>();
        if (controller == nullptr || !controller->GetEnabled() || controller->IsRunStarted() || controller->IsRunOver())
            return;
        controller->BeginRun();
    }

    void MainMenu::CloseSettings()
    {
        if (onSettingsClosed != nullptr)
            onSettingsClosed->Invoke();
    }

    void MainMenu::add_SettingsClosed(System::Action* handler) { onSettingsClosed = CombinedEvent(onSettingsClosed, handler); }
    void MainMenu::remove_SettingsClosed(System::Action* handler) { onSettingsClosed = RemovedEvent(onSettingsClosed, handler); }
}
