// The delayed calls that resume script coroutines.
#include "Runtime/Core/DelayedCalls/CoroutineResumption.h"

#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"

namespace
{
    CoroutineResumptionHooks s_CoroutineResumptionHooks;

    void ResumeCoroutineCall(Object* behaviour, void* coroutine)
    {
        if (s_CoroutineResumptionHooks.resume != nullptr)
            s_CoroutineResumptionHooks.resume(behaviour, coroutine);
    }

    void ReleaseCoroutineCall(void* coroutine)
    {
        if (s_CoroutineResumptionHooks.release != nullptr)
            s_CoroutineResumptionHooks.release(coroutine);
    }

    bool IsSameCoroutine(void* userData, void* coroutine)
    {
        return userData == coroutine;
    }
}

void SetCoroutineResumptionHooks(const CoroutineResumptionHooks& hooks)
{
    s_CoroutineResumptionHooks = hooks;
}

const CoroutineResumptionHooks& GetCoroutineResumptionHooks()
{
    return s_CoroutineResumptionHooks;
}

void GetCoroutineWaitCall(CoroutineWait wait, float seconds, int32_t& outMode, float& outDelay)
{
    switch (wait)
    {
    case kCoroutineWaitForSeconds:
        outMode = kDelayedCallNextFrameMode;
        outDelay = seconds;
        break;
    case kCoroutineWaitForFixedUpdate:
        outMode = kDelayedCallFixedStep;
        outDelay = 0.0f;
        break;
    case kCoroutineWaitForEndOfFrame:
        // Queued in the past, so the end-of-frame pass of this frame finds it due.
        outMode = kDelayedCallEndOfFrame;
        outDelay = -1.0f;
        break;
    case kCoroutineWaitNextFrame:
    default:
        outMode = kDelayedCallNextFrameMode;
        outDelay = 0.0f;
        break;
    }
}

void QueueCoroutineResumption(DelayedCallManager& manager, int32_t behaviourInstanceID, void* coroutine, CoroutineWait wait, float seconds)
{
    int32_t mode = 0;
    float delay = 0.0f;
    GetCoroutineWaitCall(wait, seconds, mode, delay);
    manager.CallDelayed(&ResumeCoroutineCall, behaviourInstanceID, delay, coroutine, 0.0f, &ReleaseCoroutineCall, mode);
}

void CancelCoroutineResumptions(DelayedCallManager& manager, int32_t behaviourInstanceID, void* coroutine)
{
    if (coroutine == nullptr)
        manager.CancelCallDelayed(behaviourInstanceID, &ResumeCoroutineCall, nullptr, nullptr);
    else
        manager.CancelCallDelayed(behaviourInstanceID, &ResumeCoroutineCall, &IsSameCoroutine, coroutine);
}

void CancelCoroutineResumptionsMatching(DelayedCallManager& manager, int32_t behaviourInstanceID, bool (*match)(void* coroutine, void* matchData),
    void* matchData)
{
    manager.CancelCallDelayed(behaviourInstanceID, &ResumeCoroutineCall, match, matchData);
}
