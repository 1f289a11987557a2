// The parking event of threads waiting for a group, on a futex word.
#include "Runtime/Core/Jobs/JobWaitEvent.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Runtime/Core/Threads/AtomicOps.h"

JobWaitEvent::JobWaitEvent()
    : m_Parked(0)
    , m_Epoch(0)
{
}

// Every access is sequentially consistent: a parker's registration and a notifier's change of what
// the parker waits for are ordered against each other, so one of them sees the other.
uint32_t JobWaitEvent::PrepareToPark()
{
    AtomicAdd32(&m_Parked, 1);
    return __atomic_load_n(&m_Epoch, __ATOMIC_SEQ_CST);
}

void JobWaitEvent::Park(uint32_t epoch)
{
    // The kernel sleeps only while the word still holds epoch; signals and spurious returns look again.
    while (__atomic_load_n(&m_Epoch, __ATOMIC_SEQ_CST) == epoch)
        syscall(SYS_futex, &m_Epoch, FUTEX_WAIT_PRIVATE, epoch, nullptr, nullptr, 0);
    AtomicAdd32(&m_Parked, -1);
}

void JobWaitEvent::CancelPark()
{
    AtomicAdd32(&m_Parked, -1);
}

void JobWaitEvent::Notify()
{
    if (__atomic_load_n(&m_Parked, __ATOMIC_SEQ_CST) == 0)
        return;
    __atomic_add_fetch(&m_Epoch, 1, __ATOMIC_SEQ_CST);
    syscall(SYS_futex, &m_Epoch, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

int32_t JobWaitEvent::GetParkedCount() const
{
    return __atomic_load_n(&m_Parked, __ATOMIC_SEQ_CST);
}
