// Ordering, running and cancelling delayed calls.
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"

// Keeps delayed calls in a map sorted by due time and runs those that are due and allowed in the
// current pass. CallDelayed turns a delay into an absolute time and stamps the call with the pass
// counter; Update walks the map from the earliest call. Callbacks and cleanups may change the map
// while it is being walked, so entries are copied and removed before such code runs, and
// m_NextIterator is shared with RemoveMatching to keep the walk valid.
DelayedCallManager::DelayedCallManager(MemLabelId label)
    : GlobalGameManager(label)
    , m_PassCounter(0)
{
    m_NextIterator = m_Calls.end();
}

DelayedCallManager::~DelayedCallManager()
{
    // A manager freed without its clean-up still owes its calls their cleanups.
    RunCleanupsAndClear(m_Calls);
}

int32_t DelayedCallManager::GetClassIDVirtual() const
{
    return kClassID;
}

void DelayedCallManager::CallDelayed(DelayedCallFunction callback, int32_t objectInstanceID, float delay, void* userData,
    float repeatRate, DelayedCallCleanup cleanup, int32_t mode)
{
    double base = 0.0;
    // Passes the frame test in Update at once, since no frame count there is below 0.
    int32_t frame = -1;
    if (TimeManager* timeManager = GetTimeManagerPtr())
    {
        const bool fixedClock = (mode & kDelayedCallFixedStep) != 0;
        const bool frameClock = (mode & kDelayedCallFrame) != 0;
        if (fixedClock && frameClock)
            base = std::min(timeManager->GetFixedTime(), timeManager->GetDynamicTime());
        else if (fixedClock)
            base = timeManager->GetFixedTime();
        else if (frameClock)
            base = timeManager->GetDynamicTime();
        else
            base = timeManager->GetCurTime();
        if ((mode & kDelayedCallNextFrame) != 0)
            frame = timeManager->GetFrameCount() + 1;
    }
    else if ((mode & kDelayedCallNextFrame) != 0)
    {
        frame = 1;
    }

    Call call;
    call.frame = frame;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectInstanceID = objectInstanceID;
    call.mode = mode;
    // Update raises the counter before it runs anything, so a call queued during pass 5 carries
    // stamp 5, is skipped in that pass and can run in pass 6.
    call.passStamp = m_PassCounter;
    // A multimap inserts after the equal keys already present, which keeps queueing order.
    m_Calls.insert(std::make_pair(base + double(delay), call));
}

void DelayedCallManager::Update(int32_t passMask)
{
    double now = 0.0;
    int32_t frame = 0;
    if (TimeManager* timeManager = GetTimeManagerPtr())
    {
        now = timeManager->GetCurTime();
        frame = timeManager->GetFrameCount();
    }
    const int32_t pass = ++m_PassCounter;

    CallMap::iterator it = m_Calls.begin();
    // The map is sorted by time, so the first call that is not yet due ends the walk.
    while (it != m_Calls.end() && it->first <= now)
    {
        // Callbacks may queue and cancel calls; only a cancellation of this very successor has to
        // move it, which CancelCallDelayed does.
        m_NextIterator = std::next(it);
        const Call& queued = it->second;
        // A skipped call stays in the map unchanged and is looked at again in later passes.
        const bool skip = (queued.mode & passMask) == 0 || queued.passStamp == pass || queued.frame > frame;
        if (!skip)
        {
            const double time = it->first;
            // A copy is needed because the erase below destroys the entry that queued refers to.
            Call call = queued;
            // The object is looked up by ID at run time, so a call whose object is gone only runs
            // its cleanup.
            Object* object = Object::IDToPointer(call.objectInstanceID);
            if (object == nullptr)
            {
                m_Calls.erase(it);
                if (call.cleanup != nullptr)
                    call.cleanup(call.userData);
            }
            else if (call.repeat)
            {
                Call next = call;
                if ((call.mode & kDelayedCallNextFrame) != 0)
                    next.frame = frame + 1;
                // Counted from the due time, not from now, so late passes cause no drift: due at
                // 10.0 with rate 0.5, run at 10.2, the next is due at 10.5. It is inserted before
                // the callback runs, so a callback that cancels its own call finds the repetition.
                m_Calls.insert(std::make_pair(time + double(call.repeatRate), next));
                m_Calls.erase(it);
                call.callback(object, call.userData);
            }
            else
            {
                // Removed before the callback, so a cancellation from inside it cannot find this
                // call and the cleanup below runs only once.
                m_Calls.erase(it);
                call.callback(object, call.userData);
                if (call.cleanup != nullptr)
                    call.cleanup(call.userData);
            }
        }
        it = m_NextIterator;
    }
    // Outside a pass the iterator rests at the end, where no cancelled entry can equal it.
    m_NextIterator = m_Calls.end();
}

template<class Predicate>
void DelayedCallManager::RemoveMatching(Predicate matches)
{
    // Every match is taken out before any cleanup runs: a cleanup may queue or cancel calls itself,
    // and must not meet a half-walked list.
    std::vector<Call, LabelAllocator<Call, kMemManager>> removed;
    CallMap::iterator it = m_Calls.begin();
    while (it != m_Calls.end())
    {
        if (!matches(it->second))
        {
            ++it;
            continue;
        }
        // Must happen before the erase, which invalidates the iterator. If the running pass would
        // go on to B and a callback cancels B, the pass goes on to the entry after B.
        if (m_NextIterator == it)
            ++m_NextIterator;
        removed.push_back(it->second);
        it = m_Calls.erase(it);
    }
    for (const Call& call : removed)
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
}

void DelayedCallManager::CancelCallDelayed(int32_t objectInstanceID, DelayedCallFunction callback, DelayedCallMatch match, void* matchData)
{
    // The match function is asked only after the object and callback agree, so it sees only user
    // data queued with that callback.
    RemoveMatching([&](const Call& call) {
        return call.objectInstanceID == objectInstanceID && call.callback == callback
            && (match == nullptr || match(call.userData, matchData));
    });
}

void DelayedCallManager::CancelCallDelayed2(int32_t objectInstanceID, DelayedCallFunction callbackA, DelayedCallFunction callbackB)
{
    RemoveMatching([&](const Call& call) {
        return call.objectInstanceID == objectInstanceID && (call.callback == callbackA || call.callback == callbackB);
    });
}

bool DelayedCallManager::HasDelayedCall(int32_t objectInstanceID, DelayedCallFunction callback, DelayedCallMatch match, void* matchData) const
{
    for (const auto& entry : m_Calls)
    {
        const Call& call = entry.second;
        if (call.objectInstanceID == objectInstanceID && call.callback == callback
            && (match == nullptr || match(call.userData, matchData)))
            return true;
    }
    return false;
}

// Takes the first entry afresh each time instead of holding an iterator, so a cleanup may queue or
// cancel calls. Calls added by a cleanup are released by the same loop.
void DelayedCallManager::RunCleanupsAndClear(CallMap& calls)
{
    while (!calls.empty())
    {
        const Call call = calls.begin()->second;
        calls.erase(calls.begin());
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
    }
}

void DelayedCallManager::CleanupBeforeDestroy()
{
    // The calls are taken out first: shut-down callbacks may queue or cancel calls, and must never
    // see the list that is being walked.
    CallMap calls;
    calls.swap(m_Calls);
    // The swap leaves the old end iterator unusable for m_Calls, and a callback below that cancels
    // calls would compare against it.
    m_NextIterator = m_Calls.end();
    for (auto& entry : calls)
    {
        const Call& call = entry.second;
        if ((call.mode & kDelayedCallRunAtShutdown) != 0)
        {
            if (Object* object = Object::IDToPointer(call.objectInstanceID))
                call.callback(object, call.userData);
        }
        // Runs for each call, whether or not its callback was allowed to run or its object still
        // exists.
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
    }
    calls.clear();
    // Calls queued by those callbacks never run; they only release their data.
    RunCleanupsAndClear(m_Calls);
    m_NextIterator = m_Calls.end();
    Super::CleanupBeforeDestroy();
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerFromContext(kDelayedCallManagerSlot));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}
