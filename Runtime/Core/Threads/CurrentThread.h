// Which thread is the main thread, and the engine's fatal-error policy.
#pragma once

#include <pthread.h>

namespace CurrentThread
{
    // Recorded by a static initialiser (the thread that runs static construction); start-up may
    // record it again from the thread that really runs the engine.
    void SetMainThread();
    pthread_t GetMainThread();
    bool IsMainThread();
}

// Always false: an unrecoverable condition stops the process with a trap.
bool AllowContinueAfterFatalError();
[[noreturn]] void FatalErrorStop();
