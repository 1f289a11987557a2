// The workers' lightweight counting semaphore.
#include "Runtime/Core/Jobs/JobWakeSemaphore.h"

#include <climits>

#include "Runtime/Core/Threads/AtomicOps.h"

JobWakeSemaphore::JobWakeSemaphore(int32_t maximum)
    : m_Count(0)
    , m_Maximum(maximum)
{
}

// Every access to the count is a sequentially consistent atomic, so each compare-and-swap is the full
// barrier between publishing work and waking (or between going to sleep and looking for work): a
// separate fence would add nothing, and ThreadSanitizer does not model fences.
void JobWakeSemaphore::Signal()
{
    for (;;)
    {
        int32_t count = __atomic_load_n(&m_Count, __ATOMIC_SEQ_CST);
        if (count >= m_Maximum)
            return;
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
            return;
        }
    }
}

int32_t JobWakeSemaphore::GetCount() const
{
    return __atomic_load_n(&m_Count, __ATOMIC_SEQ_CST);
}
