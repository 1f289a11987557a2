// Attaching native threads (such as system callback threads) to the script runtime, counted per
// thread, for at most four threads at a time.
#pragma once

#include <cstddef>

const size_t kMaxScriptAttachedThreads = 4;

// The calling thread's attachment: counted again when it is attached already, else made in the first
// free entry. Null when all entries are taken, or the runtime is not running (before its start and
// after its shutdown) or refuses. Any thread.
void* AttachCurrentThreadToScripting();

// Counts the calling thread's attachment down and releases it at 0. False when the thread is not
// attached. Any thread.
bool DetachCurrentThreadFromScripting();

// The calling thread attached for the scope's lifetime. With no free entry (or a refusing runtime)
// nothing is attached and IsAttached is false: the caller must then skip or queue its script work,
// never run it unattached, where the collector would not see the objects it touches.
class ScriptThreadAttachScope
{
public:
    ScriptThreadAttachScope();
    ~ScriptThreadAttachScope();
    ScriptThreadAttachScope(const ScriptThreadAttachScope&) = delete;
    ScriptThreadAttachScope& operator=(const ScriptThreadAttachScope&) = delete;

    bool IsAttached() const { return m_Attachment != nullptr; }

private:
    void* m_Attachment;
};

// Runs the work attached and returns true; false, without running it, when the thread cannot be
// attached (the caller queues it for the main thread instead).
bool RunWithScriptThreadAttached(void (*work)(void* userData), void* userData);
