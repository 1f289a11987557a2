// The reference-counted base of background operations: scripts and engine code hold one and ask
// whether it is done and how far it has come.
#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"

class Object;

class AsyncOperation
{
public:
    // Called with the receiver (null when the operation names none) and the user data.
    typedef void (*CompletionCallback)(Object* receiver, void* userData);
    // Releases the user data; runs after the callback (cancelled false), or alone when the
    // completion is cancelled (cancelled true).
    typedef void (*CompletionCleanup)(void* userData, bool cancelled);

    // One reference, the creator's. The creator allocates the operation with ORVIX_NEW under
    // label; the last Release frees it under the same label.
    explicit AsyncOperation(MemLabelId label);
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void Retain();
    // Drops one reference atomically; the last one deletes the operation.
    void Release();
    int32_t GetRefCount() const;
    MemLabelId GetMemoryLabel() const { return m_MemLabel; }

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    // Operations without a priority answer 0 and ignore the setter.
    virtual int32_t GetPriority();
    virtual void SetPriority(int32_t priority);
    // Operations without a scene to hold back always allow activation and ignore the setter.
    virtual bool GetAllowSceneActivation();
    virtual void SetAllowSceneActivation(bool allow);

    // Installs the completion; objectID names the receiver handed to the callback (0 for none).
    void SetCompletionCallback(CompletionCallback callback, CompletionCleanup cleanup, void* userData, int32_t objectID);
    void SetCompletionObjectID(int32_t objectID) { m_CompletionObjectID = objectID; }
    bool HasCompletionCallback() const;
    // Calls the callback once with the receiver, then the cleanup, then forgets both. A receiver
    // that no longer exists skips the callback; the cleanup still runs.
    void InvokeCompletionCallback();
    // Runs only the cleanup and forgets both: the operation will never complete.
    void CancelCompletionCallback();

protected:
    // Only Release deletes an operation.
    virtual ~AsyncOperation();

private:
    volatile int32_t m_RefCount;
    MemLabelId m_MemLabel;
    CompletionCallback m_CompletionCallback;
    CompletionCleanup m_CompletionCleanup;
    void* m_CompletionUserData;
    int32_t m_CompletionObjectID;
};

// Null-safe release of an operation reference.
inline void ReleaseAsyncOperation(AsyncOperation* operation)
{
    if (operation != nullptr)
        operation->Release();
}
