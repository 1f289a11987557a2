// The installed script-component hooks and their null-safe wrappers.
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"

namespace
{
    // Keeps one process-wide hook table that is replaced whole, so an entry left null in the new
    // table is lost even if the old one had it. The wrappers test their entry on each call and
    // fall back to null, false or an empty string.
    ScriptComponentHooks s_ScriptComponentHooks = {};
}

void SetScriptComponentHooks(const ScriptComponentHooks& hooks)
{
    s_ScriptComponentHooks = hooks;
}

const ScriptComponentHooks& GetScriptComponentHooks()
{
    return s_ScriptComponentHooks;
}

ScriptingClassPtr GetComponentScriptClass(Component& component)
{
    return s_ScriptComponentHooks.getComponentScriptClass != nullptr ? s_ScriptComponentHooks.getComponentScriptClass(component) : nullptr;
}

bool ScriptClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    if (klass == nullptr || base == nullptr)
        return false;
    // Settled before the hook is tried, so a class counts as its own subclass even with no hooks
    // installed.
    if (klass == base)
        return true;
    return s_ScriptComponentHooks.isSubclassOf != nullptr && s_ScriptComponentHooks.isSubclassOf(klass, base);
}

const char* GetScriptClassName(ScriptingClassPtr klass)
{
    if (klass == nullptr || s_ScriptComponentHooks.getClassName == nullptr)
        return "";
    const char* name = s_ScriptComponentHooks.getClassName(klass);
    return name != nullptr ? name : "";
}
