// The options panel's text refresh.
#include "Scripts/Game/Menus/OptionsPanel.h"

#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Menus/SceneHelpers.h"

namespace Game
{
    void OptionsPanel::Refresh()
    {
        WriteNumber(bestText, SaveData::Instance()->GetBestDistance());
        WriteNumber(coinsText, SaveData::Instance()->GetCoins());
    }
}
