// A short non-recursive lock for critical sections of a few dozen instructions that never block:
// one atomic exchange to take it, a plain release store to give it back. Waiters spin briefly, then
// yield their time slice so a descheduled holder can finish.
#pragma once

#include <atomic>
#include <sched.h>

class SpinLock
{
public:
    SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void Lock()
    {
        if (!m_Locked.exchange(true, std::memory_order_acquire))
            return;
        LockContended();
    }
    void Unlock() { m_Locked.store(false, std::memory_order_release); }

    class AutoLock
    {
    public:
        explicit AutoLock(SpinLock& lock) : m_Lock(&lock) { m_Lock->Lock(); }
        ~AutoLock() { m_Lock->Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        SpinLock* m_Lock;
    };

private:
    void LockContended()
    {
        for (int spins = 0;; ++spins)
        {
            // Wait on a plain load so the line stays shared until the holder lets go.
            while (m_Locked.load(std::memory_order_relaxed))
            {
                if (spins++ < 64)
                {
#if defined(__x86_64__) || defined(__i386__)
                    __builtin_ia32_pause();
#endif
                }
                else
                    sched_yield();
            }
            if (!m_Locked.exchange(true, std::memory_order_acquire))
                return;
        }
    }

    std::atomic<bool> m_Locked{ false };
};
