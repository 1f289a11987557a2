// Calls into the script-side GUI classes through the scripting manager's method cache.
#include "Runtime/IMGUIModule/GUIScriptMethods.h"

#include "Runtime/Tarmic/CommonScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    // While set, this takes precedence over the cached window method; null means no replacement.
    ScriptingMethodPtr s_WindowDelegateMethod = nullptr;

    // The manager is looked up on each call and not kept, so calls made while there is none simply
    // find nothing.
    const CommonScriptingClasses* Common()
    {
        TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    }

    // The caller names a cache field through a member pointer. A missing manager and an empty
    // field both come out as null, so one test covers both.
    ScriptingMethodPtr Method(ScriptingMethodPtr CommonScriptingClasses::*slot)
    {
        const CommonScriptingClasses* common = Common();
        return common != nullptr ? common->*slot : nullptr;
    }
}

void CallMakeMasterEventCurrent()
{
    if (ScriptingMethodPtr method = Method(&CommonScriptingClasses::eventMakeMasterEventCurrent))
    {
        ScriptingInvocation call(method);
        call.Invoke();
    }
}

void CallBeginGUI(int32_t skinMode, int32_t instanceID, int32_t layoutMode)
{
    if (ScriptingMethodPtr method = Method(&CommonScriptingClasses::guiUtilityBeginGUI))
    {
        ScriptingInvocation call(method);
        call.m_Arguments.AddInt(skinMode);
        call.m_Arguments.AddInt(instanceID);
        call.m_Arguments.AddInt(layoutMode);
        call.Invoke();
    }
}

void CallEndGUI(int32_t layoutMode)
{
    if (ScriptingMethodPtr method = Method(&CommonScriptingClasses::guiUtilityEndGUI))
    {
        ScriptingInvocation call(method);
        call.m_Arguments.AddInt(layoutMode);
        call.Invoke();
    }
}

// False also covers a missing script layer or method: the exception then counts as unclaimed and
// stays with the caller.
bool CallEndGUIFromException(ScriptingObjectPtr exception)
{
    if (Common() == nullptr)
        return false;
    // This method is found by assembly, namespace, class and name on each call and not through the
    // cache, so the result must be checked before invoking.
    ScriptingInvocation call("OrvixEngine.dll", "OrvixEngine", "GUIUtility", "EndGUIFromException");
    if (call.m_Method.method == nullptr)
        return false;
    call.m_Arguments.AddObject(exception);
    return call.InvokeReturningBool();
}

void CallSetMouseMoved()
{
    if (ScriptingMethodPtr method = Method(&CommonScriptingClasses::setMouseMoved))
    {
        ScriptingInvocation call(method);
        call.Invoke();
    }
}

ScriptingObjectPtr CallWindowDelegate(ScriptingObjectPtr function, int32_t id, ScriptingObjectPtr skin, int32_t forceRect, float width,
    float height, ScriptingObjectPtr style)
{
    // The null returned when neither method exists reads the same as a window that ran without an
    // exception.
    ScriptingMethodPtr method = s_WindowDelegateMethod != nullptr ? s_WindowDelegateMethod : Method(&CommonScriptingClasses::guiCallWindowDelegate);
    if (method == nullptr)
        return nullptr;
    ScriptingInvocation call(method);
    // The arguments are passed by position, so their order and types must match the script
    // method's parameters.
    call.m_Arguments.AddObject(function);
    call.m_Arguments.AddInt(id);
    call.m_Arguments.AddObject(skin);
    call.m_Arguments.AddInt(forceRect);
    call.m_Arguments.AddFloat(width);
    call.m_Arguments.AddFloat(height);
    call.m_Arguments.AddObject(style);
    // Logging is turned off because the exception is handed back, which leaves the caller to log
    // it or pass it on.
    call.m_LogException = false;
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
    return exception;
}

void SetWindowDelegateMethod(ScriptingMethodPtr method)
{
    s_WindowDelegateMethod = method;
}
