// The installed script-world hooks of the unused-asset collector.
#include "Runtime/Core/Unload/UnloadScriptingHooks.h"

namespace
{
    UnloadScriptingHooks s_UnloadScriptingHooks = {};
}

void SetUnloadScriptingHooks(const UnloadScriptingHooks& hooks)
{
    s_UnloadScriptingHooks = hooks;
}

const UnloadScriptingHooks& GetUnloadScriptingHooks()
{
    return s_UnloadScriptingHooks;
}
