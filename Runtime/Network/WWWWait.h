// A coroutine's wait on a web request: a repeating delayed call that polls the request every frame
// from the next one on and continues the coroutine once the request has finished.
#pragma once

#include <cstdint>

class Object;
class WWW;

typedef void (*WWWWaitContinue)(Object* owner, void* coroutine);
typedef void (*WWWWaitRelease)(void* coroutine);

// Takes a reference on the request for the wait; release (may be null) gets the coroutine when the
// wait lets go. False (and nothing queued) without a delayed-call manager.
bool ScheduleWWWWait(WWW& request, int32_t ownerInstanceID, void* coroutine, WWWWaitContinue continueCall, WWWWaitRelease release);

// The poll's callback and its match on a coroutine, for the cancellations of stopped coroutines.
void WWWWaitPoll(Object* owner, void* record);
bool WWWWaitMatchesCoroutine(void* record, void* coroutine);
