// The engine's table of static script methods, looked up by name once.
#include "Runtime/Tarmic/CommonScriptMethods.h"

#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    // Finds static script methods by name and calls them for the engine. A CommonScriptMethod
    // value indexes the name table, the found methods and the resolved flags alike. The invoke
    // functions go through GetCommonScriptMethod, which searches on first use, and return quietly
    // when the method is null. ResetCommonScriptMethods clears the results, so the next use
    // searches again.
    struct MethodName
    {
        const char* assemblyName;
        const char* nameSpace;
        const char* className;
        const char* methodName;
        // Has to agree with the arguments the invoke function adds: 1 for DoSendMouseEvents, which
        // is given one int.
        int32_t parameterCount;
    };

    // In the order of CommonScriptMethod.
    const MethodName kMethodNames[kCommonScriptMethodCount] = {
        { "OrvixEngine.dll", "OrvixEngine", "SendMouseEvents", "DoSendMouseEvents", 1 },
        { "OrvixEngine.Networking.dll", "OrvixEngine.Networking", "NetworkIdentity", "VarlinkStaticUpdate", 0 },
        { "OrvixEngine.dll", "OrvixEngine", "Display", "RecreateDisplayList", 1 },
        { "OrvixEngine.dll", "OrvixEngine", "Display", "FireDisplaysUpdated", 0 },
        { "OrvixEngine.dll", "OrvixEngine.iOS", "ADBannerView", "FireBannerWasClicked", 0 },
        { "OrvixEngine.dll", "OrvixEngine.iOS", "ADBannerView", "FireBannerWasLoaded", 0 },
        { "OrvixEngine.dll", "OrvixEngine.iOS", "ADBannerView", "FireBannerFailedToLoad", 0 },
        { "OrvixEngine.dll", "OrvixEngine.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded", 0 },
    };

    CommonScriptMethodRef s_Methods[kCommonScriptMethodCount];
    // Tells an entry not yet searched from one searched and missing; both have null pointers in
    // s_Methods.
    bool s_Resolved[kCommonScriptMethodCount];

    void Resolve(CommonScriptMethod which)
    {
        const size_t index = static_cast<size_t>(which);
        // Before the scripting manager exists there is no class library to search; the lookup is
        // tried again on a later use instead of being cached as missing.
        TarmicManager* manager = GetScriptingManagerPtr();
        if (manager == nullptr)
            return;
        // Set before the search, so a missing class or method is remembered too and not searched
        // for on every frame.
        s_Resolved[index] = true;
        const MethodName& name = kMethodNames[index];
        ScriptingClassPtr klass = manager->FindScriptClass(name.assemblyName, name.nameSpace, name.className);
        ScriptingMethodRef method;
        // The class is tested first, so the method lookup never gets a null class. Static methods
        // only, as the invocations here are given no object.
        if (klass == nullptr || !ScriptingFindMethod(method, klass, name.methodName, name.parameterCount, kScriptingMethodStaticOnly))
            return;
        // Both fields are written together, so an entry holds a method and its class or neither.
        s_Methods[index].method = method.method;
        s_Methods[index].klass = klass;
    }

    void InvokeWithoutArguments(CommonScriptMethod which)
    {
        const CommonScriptMethodRef& method = GetCommonScriptMethod(which);
        if (method.method == nullptr)
            return;
        ScriptingInvocation invocation(method.method);
        invocation.Invoke();
    }
}

const CommonScriptMethodRef& GetCommonScriptMethod(CommonScriptMethod which)
{
    static const CommonScriptMethodRef kNone;
    // With eight methods the valid values are 0 to 7; kCommonScriptMethodCount itself is refused,
    // as it would index past the tables.
    if (which < 0 || which >= kCommonScriptMethodCount)
        return kNone;
    if (!s_Resolved[which])
        Resolve(which);
    // This refers to the table entry itself, so a reset also blanks a reference a caller still
    // holds.
    return s_Methods[which];
}

void InvokeDoSendMouseEvents(int32_t mouseUsed)
{
    const CommonScriptMethodRef& method = GetCommonScriptMethod(kMethodDoSendMouseEvents);
    if (method.method == nullptr)
        return;
    ScriptingInvocation invocation(method.method);
    invocation.m_Arguments.AddInt(mouseUsed);
    invocation.Invoke();
}

void InvokeNetworkingPerFrameUpdate()
{
    InvokeWithoutArguments(kMethodNetworkingPerFrameUpdate);
}

void InvokeRecreateDisplayList(ScriptingArrayPtr displays)
{
    const CommonScriptMethodRef& method = GetCommonScriptMethod(kMethodRecreateDisplayList);
    if (method.method == nullptr)
        return;
    ScriptingInvocation invocation(method.method);
    invocation.m_Arguments.AddArray(displays);
    invocation.Invoke();
}

void InvokeDisplaysUpdated()
{
    InvokeWithoutArguments(kMethodDisplaysUpdated);
}

void InvokeAdBannerActionFinished()
{
    InvokeWithoutArguments(kMethodAdBannerActionFinished);
}

void InvokeAdBannerLoaded()
{
    InvokeWithoutArguments(kMethodAdBannerLoaded);
}

void InvokeAdBannerFailed()
{
    InvokeWithoutArguments(kMethodAdBannerFailed);
}

void InvokeInterstitialLoaded()
{
    InvokeWithoutArguments(kMethodInterstitialLoaded);
}

// Methods and flags must be cleared together: with the flags left set, the blanked entries would
// count as missing and never be searched again.
void ResetCommonScriptMethods()
{
    for (int32_t i = 0; i < kCommonScriptMethodCount; ++i)
    {
        s_Methods[i] = CommonScriptMethodRef();
        s_Resolved[i] = false;
    }
}
