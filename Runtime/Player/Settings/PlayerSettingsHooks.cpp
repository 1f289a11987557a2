// The installed player-settings hooks.
#include "Runtime/Player/Settings/PlayerSettingsHooks.h"

namespace
{
    PlayerSettingsHooks s_Hooks;
}

void SetPlayerSettingsHooks(const PlayerSettingsHooks& hooks)
{
    s_Hooks = hooks;
}

const PlayerSettingsHooks& GetPlayerSettingsHooks()
{
    return s_Hooks;
}
