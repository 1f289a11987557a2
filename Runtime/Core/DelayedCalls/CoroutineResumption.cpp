// The delayed calls that resume script coroutines.
#include "Runtime/Core/DelayedCalls/CoroutineResumption.h"

#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"

namespace
{
    // Translates coroutine waits into one-shot calls on the DelayedCallManager and cancels them
    // again. Queueing maps the wait to a mode and delay, then passes the coroutine as user data,
    // resume as the callback and release as the cleanup. Cancelling finds calls by behaviour,
    // resume function and, if wanted, the coroutine pointer.
    bool IsSameCoroutine(void* userData, void* coroutine)
    {
        return userData == coroutine;
    }
}

void GetCoroutineWaitCall(CoroutineWait wait, float seconds, int32_t& outMode, float& outDelay)
{
    switch (wait)
    {
    case kCoroutineWaitForSeconds:
        outMode = kDelayedCallNextFrameMode;
        // The mode includes the next-frame flag, so even a wait of 0 seconds does not resume in
        // the current frame.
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

void QueueCoroutineResumption(DelayedCallManager& manager, int32_t behaviourInstanceID, void* coroutine, CoroutineWait wait, float seconds,
    CoroutineResumeFunction resume, CoroutineReleaseFunction release)
{
    int32_t mode = 0;
    float delay = 0.0f;
    GetCoroutineWaitCall(wait, seconds, mode, delay);
    // The 0.0f is the repeat rate, which makes the call run once; a coroutine that waits again has
    // to be queued again.
    manager.CallDelayed(resume, behaviourInstanceID, delay, coroutine, 0.0f, release, mode);
}

void CancelCoroutineResumptions(DelayedCallManager& manager, int32_t behaviourInstanceID, CoroutineResumeFunction resume, void* coroutine)
{
    // Without a match function the manager removes every call of this behaviour and resume
    // function, so null means all coroutines.
    if (coroutine == nullptr)
        manager.CancelCallDelayed(behaviourInstanceID, resume, nullptr, nullptr);
    else
        manager.CancelCallDelayed(behaviourInstanceID, resume, &IsSameCoroutine, coroutine);
}

void CancelCoroutineResumptionsMatching(DelayedCallManager& manager, int32_t behaviourInstanceID, CoroutineResumeFunction resume,
    bool (*match)(void* coroutine, void* matchData), void* matchData)
{
    manager.CancelCallDelayed(behaviourInstanceID, resume, match, matchData);
}
