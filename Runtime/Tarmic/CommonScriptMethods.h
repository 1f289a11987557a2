// The static script methods the engine calls every frame or on device events. Each is looked up in
// the script class library on first use and kept; one the library lacks stays null and its invoke
// does nothing.
#pragma once

#include <cstdint>

#include "Runtime/Tarmic/ScriptingTypes.h"

enum CommonScriptMethod : int32_t
{
    kMethodDoSendMouseEvents = 0,
    kMethodNetworkingPerFrameUpdate,
    kMethodRecreateDisplayList,
    kMethodDisplaysUpdated,
    kMethodAdBannerActionFinished,
    kMethodAdBannerLoaded,
    kMethodAdBannerFailed,
    kMethodInterstitialLoaded,
    kCommonScriptMethodCount
};

struct CommonScriptMethodRef
{
    ScriptingMethodPtr method = nullptr;
    ScriptingClassPtr klass = nullptr;
};

// Resolves on first use (when the scripting manager exists) and caches the result, found or not.
const CommonScriptMethodRef& GetCommonScriptMethod(CommonScriptMethod which);

void InvokeDoSendMouseEvents(int32_t mouseUsed);
void InvokeNetworkingPerFrameUpdate();
// displays: a script IntPtr array of native display handles, the main screen first, or null.
void InvokeRecreateDisplayList(ScriptingArrayPtr displays);
void InvokeDisplaysUpdated();
void InvokeAdBannerActionFinished();
void InvokeAdBannerLoaded();
void InvokeAdBannerFailed();
void InvokeInterstitialLoaded();

// Forgets every cached method; the script runtime's clean-up calls it.
void ResetCommonScriptMethods();
