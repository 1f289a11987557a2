// The main run loop's queue and turns.
#include "Platform/Host/HostRunLoop.h"

#include <algorithm>
#include <chrono>

#include "Platform/Host/HostDisplayLink.h"

namespace
{
    // Without a display link the loop has no clock to wait on; a window's events are polled this often.
    const std::chrono::milliseconds kIdleWait(10);
}

void HostRunLoop::Post(Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Tasks.push_back(std::move(task));
    }
    m_TaskPosted.notify_one();
}

size_t HostRunLoop::RunQueuedTasks()
{
    std::deque<Task> turn;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        turn.swap(m_Tasks);
    }
    for (Task& task : turn)
        task();
    return turn.size();
}

size_t HostRunLoop::GetPendingCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Tasks.size();
}

void HostRunLoop::AddSource(HostRunLoopSource& source)
{
    if (std::find(m_Sources.begin(), m_Sources.end(), &source) == m_Sources.end())
        m_Sources.push_back(&source);
}

void HostRunLoop::RemoveSource(HostRunLoopSource& source)
{
    m_Sources.erase(std::remove(m_Sources.begin(), m_Sources.end(), &source), m_Sources.end());
}

void HostRunLoop::RunOneTurn()
{
    // A source may remove itself, or another source, while it polls: one removed before its turn is
    // not polled (it may be gone).
    const std::vector<HostRunLoopSource*> sources = m_Sources;
    for (HostRunLoopSource* source : sources)
    {
        if (std::find(m_Sources.begin(), m_Sources.end(), source) != m_Sources.end())
            source->Poll();
    }
    if (RunQueuedTasks() > 0)
        return;
    if (m_DisplayLink != nullptr)
    {
        m_DisplayLink->WaitForRefresh();
        return;
    }
    std::unique_lock<std::mutex> lock(m_Lock);
    m_TaskPosted.wait_for(lock, kIdleWait, [this]() { return !m_Tasks.empty() || m_Woken; });
    m_Woken = false;
}

void HostRunLoop::RunUntil(const std::function<bool()>& done)
{
    while (!done())
        RunOneTurn();
}

void HostRunLoop::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Woken = true;
    }
    m_TaskPosted.notify_one();
}

HostRunLoop& GetMainRunLoop()
{
    static HostRunLoop s_Loop;
    return s_Loop;
}
