// The screen event slots.
#include "Platform/Host/HostScreenEvents.h"

HostScreenHooks& GetHostScreenHooks()
{
    static HostScreenHooks s_Hooks;
    return s_Hooks;
}
