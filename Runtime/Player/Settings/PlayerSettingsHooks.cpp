// The installed player-settings hooks.
#include "Runtime/Player/Settings/PlayerSettingsHooks.h"

namespace
{
    PlayerSettingsHooks s_PlayerSettingsHooks;
}

void SetPlayerSettingsHooks(const PlayerSettingsHooks& hooks)
{
    // The whole record is copied, so a member left null in hooks clears the one installed before.
    s_PlayerSettingsHooks = hooks;
}

const PlayerSettingsHooks& GetPlayerSettingsHooks()
{
    return s_PlayerSettingsHooks;
}
