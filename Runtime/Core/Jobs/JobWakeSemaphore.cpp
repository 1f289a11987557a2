// The workers' lightweight counting semaphore.
#include "Runtime/Core/Jobs/JobWakeSemaphore.h"

#include <climits>

#include "Runtime/Core/Threads/AtomicOps.h"

JobWakeSemaphore::JobWakeSemaphore(int32_t maximum)
    : m_Count(0)
    , m_Unclaimed(0)
    , m_Maximum(maximum)
{
}

// Every access to the count is a sequentially consistent atomic, so each compare-and-swap is the full
// barrier between publishing work and waking (or between going to sleep and looking for work): a
// separate fence would add nothing, and ThreadSanitizer does not model fences.
void JobWakeSemaphore::Signal()
{
    AtomicAdd32(&m_Unclaimed, 1);
    for (;;)
    {
        int32_t count = __atomic_load_n(&m_Count, __ATOMIC_SEQ_CST);
        if (count >= m_Maximum)
        {
            // Every waiter has a signal banked already; this one stands for nobody.
            DropUnclaimedWakeUp();
            return;
        }
        if (AtomicCompareAndSwap32(&m_Count, count, count + 1))
        {
            if (count < 0)
                m_Semaphore.Signal();
            return;
        }
    }
}

void JobWakeSemaphore::Signal(int32_t count)
{
    if (count > m_Maximum)
        count = m_Maximum;
    for (int32_t i = 0; i < count; ++i)
        Signal();
}

void JobWakeSemaphore::Wait()
{
    for (;;)
    {
        int32_t count = __atomic_load_n(&m_Count, __ATOMIC_SEQ_CST);
        // Never wraps: with the word at its floor the caller simply goes on polling.
        if (count <= INT32_MIN + 1)
            return;
        if (AtomicCompareAndSwap32(&m_Count, count, count - 1))
        {
            if (count <= 0)
                m_Semaphore.WaitForSignal();
            // Dropped on the way out, so a caller that claimed this wake-up published its work first.
            // The signal may have been claimed already (the count says how many were not, not which).
            DropUnclaimedWakeUp();
            return;
        }
    }
}

int32_t JobWakeSemaphore::GetCount() const
{
    return __atomic_load_n(&m_Count, __ATOMIC_SEQ_CST);
}

int32_t JobWakeSemaphore::GetUnclaimedWakeUps() const
{
    return __atomic_load_n(&m_Unclaimed, __ATOMIC_SEQ_CST);
}

int32_t JobWakeSemaphore::ClaimWakeUps(int32_t count)
{
    for (;;)
    {
        int32_t unclaimed = __atomic_load_n(&m_Unclaimed, __ATOMIC_SEQ_CST);
        int32_t taken = unclaimed < count ? unclaimed : count;
        if (taken <= 0)
            return 0;
        if (AtomicCompareAndSwap32(&m_Unclaimed, unclaimed, unclaimed - taken))
            return taken;
    }
}

void JobWakeSemaphore::DropUnclaimedWakeUp()
{
    for (;;)
    {
        int32_t unclaimed = __atomic_load_n(&m_Unclaimed, __ATOMIC_SEQ_CST);
        if (unclaimed <= 0 || AtomicCompareAndSwap32(&m_Unclaimed, unclaimed, unclaimed - 1))
            return;
    }
}
