// The hardware statistics step and its installed sender.
#include "Runtime/Player/Settings/HardwareStatsStep.h"

#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"

namespace
{
    HardwareStatsSender s_Sender = nullptr;
}

void SetHardwareStatsSender(HardwareStatsSender sender)
{
    s_Sender = sender;
}

bool RunHardwareStatsStep()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // The null test on settings must come before the flag is read through it; a missing sender
    // ends in the same false.
    if (s_Sender == nullptr || settings == nullptr || !settings->GetSubmitAnalytics())
        return false;
    s_Sender(*settings, GetBuildSettingsPtr());
    // True says the sender was called, not that it sent anything.
    return true;
}
