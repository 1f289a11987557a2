// The main run loop and its queue: tasks posted from any thread run on the loop's thread, each on a
// later turn than the one that posted it, and a display link attached to the loop waits for its
// refresh whenever no task is pending.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class HostDisplayLink;

// Something the loop asks once per turn for what arrived (a window system's event queue).
class HostRunLoopSource
{
public:
    virtual void Poll() = 0;

protected:
    ~HostRunLoopSource() = default;
};

class HostRunLoop
{
public:
    typedef std::function<void()> Task;

    // Queues the task for a later turn (a zero-delay perform, or an asynchronous dispatch to the
    // main queue). Any thread.
    void Post(Task task);
    // Runs the tasks that were queued when the turn began; tasks they post wait for the next turn.
    // Answers how many ran.
    size_t RunQueuedTasks();
    size_t GetPendingCount() const;

    void AddSource(HostRunLoopSource& source);
    void RemoveSource(HostRunLoopSource& source);
    // At most one display link; null detaches it.
    void SetDisplayLink(HostDisplayLink* link) { m_DisplayLink = link; }
    HostDisplayLink* GetDisplayLink() const { return m_DisplayLink; }

    // One turn: the sources, then the queued tasks; when none was queued, the display link's next
    // refresh (or, without a link, a short wait for a task from another thread).
    void RunOneTurn();
    // Turns until the predicate holds; it is tested before every turn.
    void RunUntil(const std::function<bool()>& done);
    // Ends a wait for tasks early (another thread wants the loop to look at its flags).
    void Wake();

private:
    mutable std::mutex m_Lock;
    std::condition_variable m_TaskPosted;
    std::deque<Task> m_Tasks;
    std::vector<HostRunLoopSource*> m_Sources;
    HostDisplayLink* m_DisplayLink = nullptr;
    bool m_Woken = false;
};

// The process's main loop (what the application runs).
HostRunLoop& GetMainRunLoop();
