// The motion kit as the shell sees it: the latest accelerometer reading the window system (or a
// recorded feed) reported, and a motion manager that hands readings to a handler on its own motion
// thread at a fixed interval. Gyroscope and device motion are not available on this host.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Any thread. In g, device axes; until a source reports, (0, 0, 0).
void SetHostAccelerometerReading(float x, float y, float z);
void GetHostAccelerometerReading(float out[3]);

class HostMotionManager
{
public:
    // (x, y, z) in g and the reading's time in seconds on a monotonic clock.
    typedef void (*AccelerometerHandler)(const float acceleration[3], double timestamp);

    HostMotionManager() = default;
    ~HostMotionManager();
    HostMotionManager(const HostMotionManager&) = delete;
    HostMotionManager& operator=(const HostMotionManager&) = delete;

    // Every host can read an accelerometer (a machine without one reads (0, 0, 0)).
    bool IsAccelerometerAvailable() const { return true; }
    bool IsGyroAvailable() const { return false; }
    bool IsDeviceMotionAvailable() const { return false; }

    // Starts the motion thread, which calls the handler every `interval` seconds (at least 1 ms);
    // a running thread is stopped first. A null handler starts nothing.
    void StartAccelerometerUpdates(double interval, AccelerometerHandler handler);
    // Joins the motion thread; no handler runs after it returns.
    void StopAccelerometerUpdates();
    bool IsAccelerometerActive() const { return m_Thread.joinable(); }
    double GetAccelerometerUpdateInterval() const { return m_Interval; }

private:
    void Run(double interval, AccelerometerHandler handler);

    std::thread m_Thread;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Stop = false;
    double m_Interval = 0.0;
};
