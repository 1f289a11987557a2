// Reference counting and the completion callback of background operations.
#include "Runtime/Serialize/AsyncOperation.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/AtomicOps.h"

AsyncOperation::AsyncOperation(MemLabelId label)
    : m_RefCount(1)
    , m_MemLabel(label)
    , m_CompletionCallback(nullptr)
    , m_CompletionCleanup(nullptr)
    , m_CompletionUserData(nullptr)
    , m_CompletionObjectID(0)
{
}

AsyncOperation::~AsyncOperation()
{
}

void AsyncOperation::Retain()
{
    AtomicAdd32(&m_RefCount, 1);
}

void AsyncOperation::Release()
{
    if (AtomicAdd32(&m_RefCount, -1) != 0)
        return;
    // The block starts at the most derived object, which a derived class with several bases
    // may not share with this one.
    const MemLabelId label = m_MemLabel;
    void* block = dynamic_cast<void*>(this);
    this->~AsyncOperation();
    FreeLabeled(block, label);
}

int32_t AsyncOperation::GetRefCount() const
{
    return __atomic_load_n(&m_RefCount, __ATOMIC_SEQ_CST);
}

int32_t AsyncOperation::GetPriority()
{
    return 0;
}

void AsyncOperation::SetPriority(int32_t)
{
}

bool AsyncOperation::GetAllowSceneActivation()
{
    return true;
}

void AsyncOperation::SetAllowSceneActivation(bool)
{
}

void AsyncOperation::SetCompletionCallback(CompletionCallback callback, CompletionCleanup cleanup, void* userData, int32_t objectID)
{
    m_CompletionCallback = callback;
    m_CompletionCleanup = cleanup;
    m_CompletionUserData = userData;
    m_CompletionObjectID = objectID;
}

bool AsyncOperation::HasCompletionCallback() const
{
    return m_CompletionCallback != nullptr || m_CompletionCleanup != nullptr;
}

void AsyncOperation::InvokeCompletionCallback()
{
    // Forget the callback before calling it: a callback that releases or re-queues the operation
    // must not see it fire a second time.
    CompletionCallback callback = m_CompletionCallback;
    CompletionCleanup cleanup = m_CompletionCleanup;
    void* userData = m_CompletionUserData;
    const int32_t objectID = m_CompletionObjectID;
    m_CompletionCallback = nullptr;
    m_CompletionCleanup = nullptr;
    m_CompletionUserData = nullptr;
    if (callback != nullptr)
    {
        Object* receiver = objectID != 0 ? Object::IDToPointerOrLoad(objectID) : nullptr;
        if (objectID == 0 || receiver != nullptr)
            callback(receiver, userData);
    }
    if (cleanup != nullptr)
        cleanup(userData, false);
}

void AsyncOperation::CancelCompletionCallback()
{
    CompletionCleanup cleanup = m_CompletionCleanup;
    void* userData = m_CompletionUserData;
    m_CompletionCallback = nullptr;
    m_CompletionCleanup = nullptr;
    m_CompletionUserData = nullptr;
    if (cleanup != nullptr)
        cleanup(userData, true);
}
