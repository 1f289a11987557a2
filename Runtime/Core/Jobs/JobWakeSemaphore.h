// The counting semaphore idle workers sleep on. The count lives in an atomic word so that signalling
// with nobody asleep costs one compare-and-swap; the OS semaphore is touched only when a worker sleeps.
#pragma once

#include <cstdint>

#include "Runtime/Core/Threads/Semaphore.h"

class JobWakeSemaphore
{
public:
    // maximum caps the banked signals (the worker count): more wake-ups than workers are useless.
    explicit JobWakeSemaphore(int32_t maximum);
    JobWakeSemaphore(const JobWakeSemaphore&) = delete;
    JobWakeSemaphore& operator=(const JobWakeSemaphore&) = delete;

    void Signal();
    // Signals min(count, maximum) times.
    void Signal(int32_t count);
    // Takes a banked signal, or sleeps until one arrives.
    void Wait();

    // Banked signals when positive, minus the number of sleepers when negative.
    int32_t GetCount() const;
    int32_t GetMaximum() const { return m_Maximum; }

    // Signals whose waiter has not returned from Wait yet and that no caller took over: each stands
    // for a thread certain to return from Wait later. Never more than the signals still on their way.
    int32_t GetUnclaimedWakeUps() const;
    // Takes over up to count of those wake-ups, for work published before the call: the thread each
    // one stands for returns from Wait after it and looks. Returns how many it took.
    int32_t ClaimWakeUps(int32_t count);

private:
    // Lowers the unclaimed wake-ups by one, never below none.
    void DropUnclaimedWakeUp();

    volatile int32_t m_Count;
    // Raised before a signal lands, so a waiter it wakes never finds it not yet counted.
    volatile int32_t m_Unclaimed;
    int32_t m_Maximum;
    Semaphore m_Semaphore;
};
