// The web-request wait record, its poll and its clean-up.
#include "Runtime/Network/WWWWait.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/WWW.h"

namespace
{
    struct WWWWaitRecord
    {
        WWW* request;
        WWWWaitContinue continueCall;
        void* coroutine;
        WWWWaitRelease release;
    };

    bool MatchesRecord(void* userData, void* record)
    {
        return userData == record;
    }

    void WWWWaitCleanup(void* userData)
    {
        WWWWaitRecord* record = static_cast<WWWWaitRecord*>(userData);
        if (record->request != nullptr)
            record->request->Release();
        if (record->release != nullptr && record->coroutine != nullptr)
            record->release(record->coroutine);
        ORVIX_DELETE(record, kMemWebRequest);
    }
}

bool ScheduleWWWWait(WWW& request, int32_t ownerInstanceID, void* coroutine, WWWWaitContinue continueCall, WWWWaitRelease release)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr)
        return false;
    request.Retain();
    WWWWaitRecord* record = ORVIX_NEW(WWWWaitRecord, kMemWebRequest) { &request, continueCall, coroutine, release };
    // A repeat rate below zero repeats every frame; the next-frame mode keeps it out of the frame
    // that yielded, even for a request that has already finished.
    calls->CallDelayed(&WWWWaitPoll, ownerInstanceID, 0.0f, record, -1.0f, &WWWWaitCleanup, kDelayedCallNextFrameMode);
    return true;
}

void WWWWaitPoll(Object* owner, void* userData)
{
    WWWWaitRecord* record = static_cast<WWWWaitRecord*>(userData);
    if (record->request != nullptr && !record->request->IsDone())
        return;
    if (record->continueCall != nullptr)
        record->continueCall(owner, record->coroutine);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(owner != nullptr ? owner->GetInstanceID() : 0, &WWWWaitPoll, &MatchesRecord, record);
}

bool WWWWaitMatchesCoroutine(void* userData, void* coroutine)
{
    return static_cast<WWWWaitRecord*>(userData)->coroutine == coroutine;
}
