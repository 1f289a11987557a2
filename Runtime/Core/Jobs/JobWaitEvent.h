// The event threads waiting for a group park on once a short spin found nothing to run. Parking
// threads register first and look once more, so an event notified between their look and their
// sleep is never slept past; notifying with nobody parked costs one read.
#pragma once

#include <cstdint>

class alignas(64) JobWaitEvent
{
public:
    JobWaitEvent();
    JobWaitEvent(const JobWaitEvent&) = delete;
    JobWaitEvent& operator=(const JobWaitEvent&) = delete;

    // Registers the caller as about to park and returns what Park needs. The caller then looks for
    // its work once more and calls either Park or CancelPark.
    uint32_t PrepareToPark();
    // Sleeps until Notify is called after PrepareToPark returned epoch (at once if it was already).
    void Park(uint32_t epoch);
    void CancelPark();
    // Wakes every parked thread.
    void Notify();

    int32_t GetParkedCount() const;

private:
    volatile int32_t m_Parked;
    volatile uint32_t m_Epoch;
};
