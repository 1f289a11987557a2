// The engine side of the Application internal calls the input API needs.
#pragma once

#include <cstdint>

namespace ApplicationBindings
{
    int32_t GetPlatform();
}
