// The script classes of the settings, pause and offers windows that the game's class table does not
// list itself.
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/Menus/MainMenu.h"
#include "Scripts/Game/Menus/OptionsPanel.h"
#include "Scripts/Game/Menus/PauseMenu.h"

namespace Game
{
    TARMIC_REGISTER_CLASS(kGameImageName, SettingsChangedHandler)
    TARMIC_REGISTER_CLASS(kGameImageName, PauseMenu)
    TARMIC_REGISTER_CLASS(kGameImageName, PauseCountdownRoutine)
    TARMIC_REGISTER_CLASS(kGameImageName, OfferBlinkRoutine)
}
