// Application, as far as the input and keyboard API needs it: the platform number and the
// mobile-platform test.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    struct Application : TarmicObject
    {
        TARMIC_CLASS(Application, TarmicObject, "OrvixEngine", "Application", Tarmic::kTypeSealed)
        TARMIC_METHOD(get_platform)
        TARMIC_METHOD(get_isMobilePlatform)

        // The runtime platform's number (8 here).
        static int32_t get_platform();
        // True for 8, 11, 21, 22, 23, 26 and 30.
        static bool get_isMobilePlatform();
        static bool IsMobilePlatformNumber(int32_t platform);
    };
}
