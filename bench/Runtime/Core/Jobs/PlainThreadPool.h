// The benchmarks' peer: a plain std::thread pool with one locked task queue, as a game would write it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/Support/MallocAllocator.h"

class PlainThreadPool
{
public:
    explicit PlainThreadPool(int threadCount);
    ~PlainThreadPool();
    PlainThreadPool(const PlainThreadPool&) = delete;
    PlainThreadPool& operator=(const PlainThreadPool&) = delete;

    // Runs task(0) .. task(count - 1) on the pool's threads and blocks until all have returned.
    void RunAndWait(int count, const std::function<void(int)>& task);

private:
    void ThreadLoop();

    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_WorkAvailable;
    std::condition_variable m_WorkDone;
    // Queue blocks from the C library, as in a program of its own (the small tasks fit inside
    // std::function, which allocates nothing for them).
    std::deque<std::function<void()>, MallocAllocator<std::function<void()>>> m_Queue;
    int m_Pending;
    bool m_Quit;
};
