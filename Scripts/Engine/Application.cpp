// The Application wrappers.
#include "Scripts/Engine/Application.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    int32_t Application::get_platform() { return CallInternal<InternalCalls::Application_get_platform>(); }

    bool Application::get_isMobilePlatform() { return IsMobilePlatformNumber(get_platform()); }

    bool Application::IsMobilePlatformNumber(int32_t platform)
    {
        switch (platform)
        {
            case 8:
            case 11:
            case 21:
            case 22:
            case 23:
            case 26:
            case 30:
                return true;
            default:
                return false;
        }
    }
}
