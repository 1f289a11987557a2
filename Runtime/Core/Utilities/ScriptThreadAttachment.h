// Attaching native threads (such as system callback threads) to the script runtime, counted per
// thread, for at most four threads at a time.
#pragma once

#include <cstddef>

// What the attachment table needs of the script runtime; the script bridge installs it at start-up.
struct ScriptThreadHooks
{
    // Attaches the calling thread; returns the runtime's attachment, or null on failure.
    void* (*attach)();
    // Releases an attachment made by attach on the same thread.
    void (*detach)(void* attachment);
};

// Copied; null uninstalls (attaching then fails with null).
void SetScriptThreadHooks(const ScriptThreadHooks* hooks);

const size_t kMaxScriptAttachedThreads = 4;

// The calling thread's attachment: counted again when it is attached already, else made in the first
// free entry. Null when all entries are taken or the runtime refuses. Any thread.
void* AttachCurrentThreadToScripting();

// Counts the calling thread's attachment down and releases it at 0. False when the thread is not
// attached. Any thread.
bool DetachCurrentThreadFromScripting();
