// Deferred platform events: flags raised by the shell's callbacks, delivered by the player loop.
#include "Runtime/Platform/iOS/PlatformEvents.h"

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Tarmic/CommonScriptMethods.h"

namespace
{
    // Main thread only: the shell's callbacks and the player loop both run there.
    uint8_t s_DisplaysUpdated = 0;
    uint8_t s_BannerActionFinished = 0;
    uint8_t s_BannerLoaded = 0;
    uint8_t s_BannerFailed = 0;
    uint8_t s_InterstitialLoaded = 0;
    uint8_t s_PendingOperation = 0;
    uint8_t s_PauseRequested = 0;
    uint8_t s_ResumeRequested = 0;
    // Kept until it is replaced; ResetPlatformEvents clears the flags but not this hook.
    PendingOperationFunction s_CompletePendingOperation = nullptr;

    // Raising a flag that is already up changes nothing, so several callbacks between two frames
    // lead to a single delivery.
    uint8_t* Raise(uint8_t& flag)
    {
        flag = 1;
        return &flag;
    }

    // Clears the flag before the delivery, so that an event the delivery raises again waits for the
    // next frame instead of being lost.
    bool Consume(uint8_t& flag)
    {
        // Only the value 1 counts as raised, which matters because the setters hand out the flag's
        // address.
        if (flag != 1)
            return false;
        flag = 0;
        return true;
    }

    void SendApplicationPause(bool paused)
    {
        MessageData data;
        data.SetData(paused, kMessageParameterBool);
        SendMessageToEveryone(kApplicationPause, data);
    }
}

uint8_t* SetDisplaysUpdatedFlag() { return Raise(s_DisplaysUpdated); }
uint8_t* RaiseBannerActionFinished() { return Raise(s_BannerActionFinished); }
uint8_t* RaiseBannerLoaded() { return Raise(s_BannerLoaded); }
uint8_t* RaiseBannerFailedToLoad() { return Raise(s_BannerFailed); }
uint8_t* RaiseInterstitialLoaded() { return Raise(s_InterstitialLoaded); }
uint8_t* SetPendingOperationFlag() { return Raise(s_PendingOperation); }
uint8_t* SetPauseRequestedFlag() { return Raise(s_PauseRequested); }
uint8_t* SetResumeRequestedFlag() { return Raise(s_ResumeRequested); }

void SetCompletePendingOperationHook(PendingOperationFunction function)
{
    s_CompletePendingOperation = function;
}

// Each flag is tested when its turn comes. If the pending operation raises the pause flag, the
// pause still goes out in this pass; if it raises a banner flag, that waits for the next frame.
void DeliverPlatformEvents()
{
    if (Consume(s_DisplaysUpdated))
        InvokeDisplaysUpdated();
    if (Consume(s_BannerActionFinished))
        InvokeAdBannerActionFinished();
    if (Consume(s_BannerLoaded))
        InvokeAdBannerLoaded();
    if (Consume(s_BannerFailed))
        InvokeAdBannerFailed();
    if (Consume(s_InterstitialLoaded))
        InvokeInterstitialLoaded();
    // Consume stands first so that the flag is cleared even when no hook is set. With the operands
    // swapped, the request would stay raised and run once a hook was installed later.
    if (Consume(s_PendingOperation) && s_CompletePendingOperation != nullptr)
        s_CompletePendingOperation();
    // Pause goes before resume: when both were raised since the last frame, scripts receive true,
    // then false, and end up resumed.
    if (Consume(s_PauseRequested))
        SendApplicationPause(true);
    if (Consume(s_ResumeRequested))
        SendApplicationPause(false);
}

void ResetPlatformEvents()
{
    s_DisplaysUpdated = 0;
    s_BannerActionFinished = 0;
    s_BannerLoaded = 0;
    s_BannerFailed = 0;
    s_InterstitialLoaded = 0;
    s_PendingOperation = 0;
    s_PauseRequested = 0;
    s_ResumeRequested = 0;
}
