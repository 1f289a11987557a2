// Application.targetFrameRate and Debug.isDebugBuild.
#include "Runtime/Player/ScriptCalls/PlayerBindings.h"

#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace PlayerBindings
{
    bool GetIsDebugBuild()
    {
        const BuildSettings* settings = GetBuildSettingsPtr();
        return settings != nullptr && settings->isDebugBuild;
    }

    void SetTargetFrameRate(int32_t frameRate)
    {
        ::SetTargetFrameRate(frameRate);
    }
}
