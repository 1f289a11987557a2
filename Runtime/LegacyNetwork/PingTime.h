// One ping of a host: the record shared by whoever queued it and the network manager's ping
// thread, and the thread's body that measures one ICMP echo.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"

class PingTime
{
public:
    // With one reference, the creator's.
    static PingTime* Create(const std::string& ip);
    // Only the last Release deletes a record.
    ~PingTime() = default;

    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // Frees the record with the last reference.
    void Release();

    // Milliseconds, -1 until measured and when the ping failed.
    int32_t GetTime();
    bool IsDone();
    std::string GetIP();
    void Finish(int32_t time);
    void Start(std::string& ip);

private:
    explicit PingTime(const std::string& ip);

    Mutex m_Mutex;
    int32_t m_Time;
    bool m_Done;
    std::string m_IP;
    std::atomic<int32_t> m_References;
};

// The ping thread's entry: one echo to the record's address, a 1-second wait for the reply. Every
// end sets done, with -1 unless a time was measured; the thread's reference is dropped.
void* SendICMPPing(void* pingTime);
