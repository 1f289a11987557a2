// The installed persistent-manager entry points of global-manager loading.
#include "Runtime/Core/GlobalManagers/GlobalManagerFileHooks.h"

namespace
{
    GlobalManagerFileHooks s_Hooks = {};
}

void SetGlobalManagerFileHooks(const GlobalManagerFileHooks& hooks)
{
    s_Hooks = hooks;
}

const GlobalManagerFileHooks& GetGlobalManagerFileHooks()
{
    return s_Hooks;
}
