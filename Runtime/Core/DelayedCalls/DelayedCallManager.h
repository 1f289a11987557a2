// Calls bound to an object and due at a time on one of the engine's clocks, run by the player
// loop's passes: script starts, coroutine resumptions, polled web requests, delayed destroys.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

// When a call may run. The low bits are also the pass masks the player loop hands to Update.
enum DelayedCallMode : int32_t
{
    // Runs in the pass after each fixed step; queued relative to the fixed-step clock.
    kDelayedCallFixedStep = 1,
    // Runs in the frame passes (after Update and after LateUpdate); queued on the frame clock.
    kDelayedCallFrame = 2,
    // Runs in the pass before the fixed steps.
    kDelayedCallBeforeFixedSteps = 4,
    // Not before the next frame.
    kDelayedCallNextFrame = 8,
    // Runs in the pass made after a level has been loaded.
    kDelayedCallLevelLoaded = 16,
    kDelayedCallEndOfFrame = 32,
    // The callback still runs when the manager is destroyed, if its object exists.
    kDelayedCallRunAtShutdown = 64,

    // The combinations the engine queues.
    kDelayedCallStartMessageMode = kDelayedCallFixedStep | kDelayedCallFrame | kDelayedCallBeforeFixedSteps,
    kDelayedCallNextFrameMode = kDelayedCallFrame | kDelayedCallNextFrame,
    kDelayedCallDelayedDestroyMode = kDelayedCallFixedStep | kDelayedCallFrame | kDelayedCallRunAtShutdown,
};

// A script behaviour's start message is queued this far in the past, so it is due at once.
constexpr float kDelayedCallStartMessageDelay = -10.0f;

typedef void (*DelayedCallFunction)(Object* object, void* userData);
typedef void (*DelayedCallCleanup)(void* userData);
// Answers true for the calls a cancellation should remove.
typedef bool (*DelayedCallMatch)(void* userData, void* matchData);

class DelayedCallManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 98;
    static constexpr const char* kClassName = "DelayedCallManager";
    static constexpr bool kIsAbstract = false;

    explicit DelayedCallManager(MemLabelId label);
    ~DelayedCallManager() override;

    // Stored with no fields of its own, so the player's data holds it like every other global
    // manager; the queued calls are run-time state and never written.
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}

    int32_t GetClassIDVirtual() const override;
    // Runs the callbacks of the calls marked kDelayedCallRunAtShutdown whose objects exist, and
    // every cleanup, in time order; then no call is left.
    void CleanupBeforeDestroy() override;

    // Due at the chosen clock's time plus delay. A repeat rate other than 0 makes it repeat; the
    // cleanup (may be null) runs once when the call is gone for good. A call with equal time runs
    // after the ones queued before it.
    void CallDelayed(DelayedCallFunction callback, int32_t objectInstanceID, float delay, void* userData,
        float repeatRate, DelayedCallCleanup cleanup, int32_t mode);
    // Runs the due calls that may run in this pass. A call queued during the pass waits for the
    // next one, even when it is due.
    virtual void Update(int32_t passMask);
    // Removes the object's calls of that callback for which match (when given) answers true,
    // running their cleanups.
    void CancelCallDelayed(int32_t objectInstanceID, DelayedCallFunction callback, DelayedCallMatch match, void* matchData);
    void CancelCallDelayed2(int32_t objectInstanceID, DelayedCallFunction callbackA, DelayedCallFunction callbackB);

    bool HasDelayedCall(int32_t objectInstanceID, DelayedCallFunction callback, DelayedCallMatch match, void* matchData) const;
    size_t GetCallCount() const { return m_Calls.size(); }

private:
    struct Call
    {
        int32_t frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCallFunction callback;
        DelayedCallCleanup cleanup;
        int32_t objectInstanceID;
        int32_t mode;
        int32_t passStamp;
    };
    // Keyed by due time; equal keys keep insertion order.
    typedef std::multimap<double, Call, std::less<double>, LabelAllocator<std::pair<const double, Call>, kMemManager>> CallMap;

    template<class Predicate>
    void RemoveMatching(Predicate matches);
    void RunCleanupsAndClear(CallMap& calls);

    CallMap m_Calls;
    // The call the running pass handles next; a cancellation that removes it moves it on.
    CallMap::iterator m_NextIterator;
    int32_t m_PassCounter;
};

// Context slot 8; null before the global managers are loaded.
DelayedCallManager* GetDelayedCallManagerPtr();
// Only valid once the global managers are loaded.
DelayedCallManager& GetDelayedCallManager();
