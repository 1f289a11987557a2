// The input hook slots.
#include "Platform/Host/HostInputHooks.h"

HostInputHooks& GetHostInputHooks()
{
    static HostInputHooks s_Hooks;
    return s_Hooks;
}
