// A plain locked-queue thread pool for comparison with the job system.
#include "bench/Runtime/Core/Jobs/PlainThreadPool.h"

// Runs indexed tasks on a fixed set of threads fed from one queue. RunAndWait queues the calls and
// sleeps until m_Pending is 0, while ThreadLoop takes them out in order and counts each one down
// after it has run. The mutex guards the queue, the count and the quit flag.
PlainThreadPool::PlainThreadPool(int threadCount)
    : m_Pending(0)
    , m_Quit(false)
{
    for (int i = 0; i < threadCount; ++i)
        m_Threads.emplace_back([this]() { ThreadLoop(); });
}

PlainThreadPool::~PlainThreadPool()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_WorkAvailable.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
}

void PlainThreadPool::RunAndWait(int count, const std::function<void(int)>& task)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Entries refer to the caller's task without copying it, which holds because this call
        // returns only when all have finished.
        for (int i = 0; i < count; ++i)
            m_Queue.emplace_back([&task, i]() { task(i); });
        m_Pending += count;
    }
    m_WorkAvailable.notify_all();
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_WorkDone.wait(lock, [this]() { return m_Pending == 0; });
}

void PlainThreadPool::ThreadLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_WorkAvailable.wait(lock, [this]() { return m_Quit || !m_Queue.empty(); });
        // Leaves only when the queue is empty, so tasks still queued at shutdown are run first.
        if (m_Queue.empty())
            return;
        std::function<void()> task = std::move(m_Queue.front());
        m_Queue.pop_front();
        // Unlocked while the task runs, or the threads would take turns.
        lock.unlock();
        task();
        lock.lock();
        if (--m_Pending == 0)
            m_WorkDone.notify_all();
    }
}
