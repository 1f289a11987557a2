// Messages native plug-ins post from any thread to a scene object's scripts; the player loop
// delivers them on the main thread once per pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// A value a plug-in hands to a script method.
struct QueuedValue
{
    enum Type : int32_t
    {
        kNull = 0,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };
    typedef std::vector<QueuedValue, LabelAllocator<QueuedValue, kMemTarmic>> Array;

    int32_t type = kNull;
    int32_t integer = -1;
    float number = -1.0f;
    std::string text;
    Array elements;

    static QueuedValue Integer(int32_t value);
    static QueuedValue Float(float value);
    static QueuedValue String(const char* value);
    static QueuedValue MakeArray(Array values);
};

struct QueuedCall
{
    std::string objectPath;
    std::string methodName;
    QueuedValue value;
};

class QueuedSendMessages
{
public:
    typedef std::vector<QueuedCall, LabelAllocator<QueuedCall, kMemTarmic>> Calls;

    // Any thread.
    void Queue(const char* objectPath, const char* methodName, QueuedValue value);
    size_t GetCount();

private:
    friend void DeliverQueuedSendMessages(QueuedSendMessages& queue, void (*deliver)(const QueuedCall& call, void* userData), void* userData);
    // Held only to append and to take the calls out, never while scripts run.
    Mutex m_Mutex;
    Calls m_Calls;
};

// The process-wide queue, created on first use and kept for the life of the process.
QueuedSendMessages& GetQueuedSendMessages();
// The plug-in entry: posts message as a string argument. Null texts are refused with an error.
void OrvixSendMessage(const char* objectPath, const char* methodName, const char* message);
// Main thread, once per loop pass: delivers every queued call in order, including those queued
// while the pass runs, and leaves the queue empty.
void DeliverQueuedSendMessages(QueuedSendMessages& queue);
// The same pass with another delivery of each call (tests and benchmarks of the queue itself).
void DeliverQueuedSendMessages(QueuedSendMessages& queue, void (*deliver)(const QueuedCall& call, void* userData), void* userData);
