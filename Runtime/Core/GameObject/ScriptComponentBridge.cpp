// The installed script-component hooks and their null-safe wrappers.
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"

namespace
{
    ScriptComponentHooks s_Hooks = {};
}

void SetScriptComponentHooks(const ScriptComponentHooks& hooks)
{
    s_Hooks = hooks;
}

const ScriptComponentHooks& GetScriptComponentHooks()
{
    return s_Hooks;
}

ScriptingClassPtr GetComponentScriptClass(Component& component)
{
    return s_Hooks.getComponentScriptClass != nullptr ? s_Hooks.getComponentScriptClass(component) : nullptr;
}

bool ScriptClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    if (klass == nullptr || base == nullptr)
        return false;
    if (klass == base)
        return true;
    return s_Hooks.isSubclassOf != nullptr && s_Hooks.isSubclassOf(klass, base);
}

const char* GetScriptClassName(ScriptingClassPtr klass)
{
    if (klass == nullptr || s_Hooks.getClassName == nullptr)
        return "";
    const char* name = s_Hooks.getClassName(klass);
    return name != nullptr ? name : "";
}
