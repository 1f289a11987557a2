// How a script coroutine's waits become delayed calls. The script bridge passes its resumption with
// each call; this side only knows which mode and delay each kind of wait takes.
#pragma once

#include <cstdint>

class DelayedCallManager;
class Object;

enum CoroutineWait : int32_t
{
    // Resumes in the first frame pass of the next frame.
    kCoroutineWaitNextFrame = 0,
    // Resumes in a frame pass once the seconds have passed on the frame clock, not before the next frame.
    kCoroutineWaitForSeconds = 1,
    // Resumes in the pass after the next fixed step.
    kCoroutineWaitForFixedUpdate = 2,
    // Resumes in this frame's end-of-frame pass.
    kCoroutineWaitForEndOfFrame = 3,
};

// The script bridge's continuation and release of a coroutine. Each queued resumption holds the
// coroutine once: release runs exactly once per queued call, after resume, or instead of it when the
// call is cancelled or its behaviour is gone.
typedef void (*CoroutineResumeFunction)(Object* behaviour, void* coroutine);
typedef void (*CoroutineReleaseFunction)(void* coroutine);

// The delayed-call mode and delay of a wait (seconds only matter for kCoroutineWaitForSeconds).
void GetCoroutineWaitCall(CoroutineWait wait, float seconds, int32_t& outMode, float& outDelay);

void QueueCoroutineResumption(DelayedCallManager& manager, int32_t behaviourInstanceID, void* coroutine, CoroutineWait wait, float seconds,
    CoroutineResumeFunction resume, CoroutineReleaseFunction release);
// Removes the behaviour's queued resumptions made with resume; with a coroutine, only that
// coroutine's.
void CancelCoroutineResumptions(DelayedCallManager& manager, int32_t behaviourInstanceID, CoroutineResumeFunction resume, void* coroutine);
// Removes the behaviour's queued resumptions made with resume whose coroutine match answers true for.
void CancelCoroutineResumptionsMatching(DelayedCallManager& manager, int32_t behaviourInstanceID, CoroutineResumeFunction resume,
    bool (*match)(void* coroutine, void* matchData), void* matchData);
