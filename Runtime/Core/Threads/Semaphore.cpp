// Counting semaphore on POSIX semaphores.
#include "Runtime/Core/Threads/Semaphore.h"

#include <cerrno>

Semaphore::Semaphore()
    : m_Created(false)
{
    Create();
}

Semaphore::~Semaphore()
{
    Destroy();
}

void Semaphore::Create()
{
    if (m_Created)
        return;
    sem_init(&m_Semaphore, 0, 0);
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    sem_destroy(&m_Semaphore);
    m_Created = false;
}

void Semaphore::WaitForSignal()
{
    // The collector's stop-the-world signals interrupt the wait; resume until really signalled.
    while (sem_wait(&m_Semaphore) == -1 && errno == EINTR)
    {
    }
}

void Semaphore::Signal()
{
    sem_post(&m_Semaphore);
}

void Semaphore::Reset()
{
    Destroy();
    Create();
}
