// The installed script-runtime hooks of the object model.
#include "Runtime/Core/BaseClasses/ScriptingObjectBridge.h"

namespace
{
    ObjectScriptingHooks s_ScriptingHooks = { nullptr, nullptr, nullptr };
}

void SetObjectScriptingHooks(const ObjectScriptingHooks& hooks)
{
    s_ScriptingHooks = hooks;
}

const ObjectScriptingHooks& GetObjectScriptingHooks()
{
    return s_ScriptingHooks;
}
