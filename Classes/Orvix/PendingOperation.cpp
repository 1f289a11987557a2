// The completion hook of the pending operation and the start-up mutex.
#include "Classes/Orvix/PendingOperation.h"

#include <atomic>
#include <memory>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/AsyncOperation.h"

namespace
{
    std::atomic<bool> s_Ready{ false };
    AsyncOperation* s_Pending = nullptr;

    // The static initialiser of the start-up mutex; it is released at exit with the object.
    std::unique_ptr<Mutex> s_StartupMutex = std::make_unique<Mutex>();
}

void SetPendingAsyncOperation(AsyncOperation* operation)
{
    AsyncOperation* previous = s_Pending;
    s_Pending = operation;
    if (previous != nullptr && previous != operation)
        previous->Release();
}

AsyncOperation* GetPendingAsyncOperation()
{
    return s_Pending;
}

void CompletePendingOperationHook()
{
    s_Ready.store(true);
    AsyncOperation* operation = s_Pending;
    if (operation == nullptr)
        return;
    s_Pending = nullptr;
    operation->InvokeCompletionCallback();
    operation->Release();
}

bool IsPendingOperationReady()
{
    return s_Ready.load();
}

void ResetPendingOperationReady()
{
    s_Ready.store(false);
}

Mutex& GetStartupMutex()
{
    return *s_StartupMutex;
}
