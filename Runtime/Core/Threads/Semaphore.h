// A counting semaphore with an untimed wait. Waits resume after signal interruptions, because
// the script runtime's collector stops threads with signals.
#pragma once

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Create();
    void Destroy();
    void WaitForSignal();
    void Signal();
    // Drops pending signals: the semaphore is recreated with count 0.
    void Reset();
    bool IsCreated() const { return m_Created; }

private:
    sem_t m_Semaphore;
    bool m_Created;
};
