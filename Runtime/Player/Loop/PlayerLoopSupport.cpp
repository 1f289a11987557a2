// The device check and the missing-manager report the loop's files share.
#include "Runtime/Player/Loop/PlayerLoopSupport.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

namespace PlayerLoopSupport
{
    bool IsDeviceUsable()
    {
        GfxDevice* device = GetGfxDevicePtr();
        return device != nullptr && device->IsValidState();
    }

    void ReportMissing(const char* what)
    {
        LogMessageOnce(Format("The player loop found no %s; the steps that need it are skipped.", what), kAssert, 0);
    }
}
