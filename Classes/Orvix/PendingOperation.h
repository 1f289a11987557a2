// The pending asynchronous operation that the platform glue completes, and the process-wide
// start-up mutex.
#pragma once

class AsyncOperation;
class Mutex;

// Records the operation (one reference is taken over) to be completed by the hook; a recorded one
// that was not completed yet is released first. Null clears the record.
void SetPendingAsyncOperation(AsyncOperation* operation);
AsyncOperation* GetPendingAsyncOperation();
// Sets the ready flag; then a recorded operation gets its completion callback, loses the reference
// and the record is cleared.
void CompletePendingOperationHook();
bool IsPendingOperationReady();
// Back to not ready (tests).
void ResetPendingOperationReady();

// Made by a static initialiser, destroyed at exit. Nothing in the shell locks it; it is there for
// plug-ins that must not race the start-up.
Mutex& GetStartupMutex();
