// The installed persistent-manager entry points of global-manager loading.
#include "Runtime/Core/GlobalManagers/GlobalManagerFileHooks.h"

namespace
{
    GlobalManagerFileHooks s_GlobalManagerFileHooks = {};
}

void SetGlobalManagerFileHooks(const GlobalManagerFileHooks& hooks)
{
    s_GlobalManagerFileHooks = hooks;
}

const GlobalManagerFileHooks& GetGlobalManagerFileHooks()
{
    return s_GlobalManagerFileHooks;
}
