// The accelerometer reading and the motion thread.
#include "Platform/Host/HostMotionManager.h"

#include <chrono>
#include <cstring>

namespace
{
    // Keeps the latest accelerometer reading in one process-wide slot and lets each manager's
    // thread sample it at a steady pace. The slot has its own lock, so the three axes are stored
    // and read as one set. The manager's m_Lock guards only the stop flag that Run waits on.
    std::mutex s_ReadingLock;
    float s_Reading[3] = { 0.0f, 0.0f, 0.0f };

    double MonotonicSeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
}

void SetHostAccelerometerReading(float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(s_ReadingLock);
    s_Reading[0] = x;
    s_Reading[1] = y;
    s_Reading[2] = z;
}

void GetHostAccelerometerReading(float out[3])
{
    std::lock_guard<std::mutex> lock(s_ReadingLock);
    std::memcpy(out, s_Reading, sizeof(s_Reading));
}

HostMotionManager::~HostMotionManager()
{
    StopAccelerometerUpdates();
}

void HostMotionManager::StartAccelerometerUpdates(double interval, AccelerometerHandler handler)
{
    StopAccelerometerUpdates();
    if (handler == nullptr)
        return;
    // Zero, negative and NaN intervals fail the comparison and also become 0.001.
    m_Interval = interval > 0.001 ? interval : 0.001;
    // Needs no lock: the old thread has been joined and the new one does not exist yet.
    m_Stop = false;
    m_Thread = std::thread([this, handler, wait = m_Interval]() { Run(wait, handler); });
}

void HostMotionManager::StopAccelerometerUpdates()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stop = true;
    }
    m_Wake.notify_all();
    // Joined with m_Lock released, because Run must retake it to see the flag. A handler must not
    // call this, as a thread cannot join itself.
    m_Thread.join();
}

void HostMotionManager::Run(double interval, AccelerometerHandler handler)
{
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(interval));
    auto next = std::chrono::steady_clock::now() + period;
    std::unique_lock<std::mutex> lock(m_Lock);
    // Deadlines are absolute, so the handler's own time does not stretch the interval.
    while (!m_Wake.wait_until(lock, next, [this]() { return m_Stop; }))
    {
        // Released while the handler runs, so a stop request can set the flag meanwhile.
        lock.unlock();
        float reading[3];
        GetHostAccelerometerReading(reading);
        handler(reading, MonotonicSeconds());
        lock.lock();
        next += period;
    }
}
