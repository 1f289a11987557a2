// The preload thread and the main-thread integration of what it performed.
#include "Runtime/Serialize/PreloadManager.h"

#include <limits>

#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Serialize/PreloadClock.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"

namespace
{
    // Runs queued operations on one background thread and completes them on the thread that drives
    // the updates. AddToQueue puts an operation in m_PriorityQueue, ProcessSingleOperation moves
    // it to m_IntegrationQueue and performs it, and UpdatePreloadingSingleStep completes it from
    // the front of that queue. m_QueueMutex guards both queues, m_QueueSemaphore wakes the thread,
    // and m_IntegrationSemaphore holds it back after an operation that forbids parallel execution.
    // The reference taken in AddToQueue moves with the pointer and is dropped after completion, or
    // in Stop for operations the thread never took.
    PreloadManager* s_PreloadManager = nullptr;

    PreloadScriptDomainFunction s_GetScriptDomain = nullptr;
    PreloadScriptAttachFunction s_AttachScriptThread = nullptr;
    PreloadScriptDetachFunction s_DetachScriptThread = nullptr;

    const int32_t kUnlimitedBudgetMs = std::numeric_limits<int32_t>::max();
    const size_t kPreloadTempArenaSize = 256 * 1024;
    // A waiting main thread yields the processor to the preload and read threads after each pass.
    const double kWaitPassSleepSeconds = 0.010;
    // Then lets a thread the pass just woke finish its step; synchronous loads rely on this pacing.
    const double kWaitPassSettleSeconds = 0.001;
}

void SetPreloadThreadScriptHooks(PreloadScriptDomainFunction getDomain, PreloadScriptAttachFunction attach, PreloadScriptDetachFunction detach)
{
    s_GetScriptDomain = getDomain;
    s_AttachScriptThread = attach;
    s_DetachScriptThread = detach;
}

PreloadManagerOperation::PreloadManagerOperation(MemLabelId label)
    : AsyncOperation(label)
    , m_Status(kStatusQueued)
    , m_Priority(0)
    , m_Progress(0.0f)
{
}

bool PreloadManagerOperation::IsDone()
{
    return GetStatus() == kStatusDone;
}

float PreloadManagerOperation::GetProgress()
{
    // Relaxed order is enough because no other data is read on the strength of this number;
    // completion is published through m_Status.
    return m_Progress.load(std::memory_order_relaxed);
}

int32_t PreloadManagerOperation::GetPriority()
{
    return m_Priority;
}

void PreloadManagerOperation::SetPriority(int32_t priority)
{
    m_Priority = priority;
}

void PreloadManagerOperation::Perform()
{
}

bool PreloadManagerOperation::CanIntegrate(int32_t)
{
    return true;
}

void PreloadManagerOperation::IntegrateMainThread()
{
}

bool PreloadManagerOperation::MustCompleteNextFrame()
{
    return false;
}

bool PreloadManagerOperation::AllowParallelExecution()
{
    return true;
}

int32_t PreloadManagerOperation::GetStatus() const
{
    return __atomic_load_n(&m_Status, __ATOMIC_SEQ_CST);
}

void PreloadManagerOperation::SetStatus(int32_t status)
{
    // Whatever the operation wrote before this point is visible to the thread that reads it.
    AtomicMemoryBarrier();
    __atomic_store_n(&m_Status, status, __ATOMIC_SEQ_CST);
}

PreloadManager::PreloadManager()
    : m_ScriptDomain(nullptr)
{
    m_Thread.SetName(kThreadName);
    m_Thread.SetPriority(kBelowNormalPriority);
    m_QueueSemaphore.Create();
    m_IntegrationSemaphore.Create();
}

PreloadManager::~PreloadManager()
{
    // Has to come first: Stop and the thread it waits for still use both semaphores.
    Stop();
    m_QueueSemaphore.Destroy();
    m_IntegrationSemaphore.Destroy();
}

// The budget does not rise steadily with the value: 2 gives 10 ms but 3 gives 4 ms. Values outside
// 0 to 4 also get 4 ms.
int32_t PreloadManager::GetIntegrationBudgetMs(int32_t threadPriority)
{
    switch (threadPriority)
    {
        case 0: return 2;
        case 1: return 4;
        case 2: return 10;
        case 3: return 4;
        case 4: return 50;
        default: return 4;
    }
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    if (operation == nullptr)
        return;
    Mutex::AutoLock lock(m_QueueMutex);
    // Taken before the operation becomes visible in the queue, so the thread cannot finish with it
    // while the queue holds no reference.
    operation->Retain();
    m_PriorityQueue.push_back(operation);
    // One signal per operation, matching Run, which handles one operation per wake.
    m_QueueSemaphore.Signal();
}

bool PreloadManager::HasPendingOperations()
{
    Mutex::AutoLock lock(m_QueueMutex);
    // An operation still being performed counts as pending, since it already sits in the
    // integration queue.
    return !m_PriorityQueue.empty() || !m_IntegrationQueue.empty();
}

void PreloadManager::StartThreadIfNeeded(bool stopping)
{
    // While stopping, the thread must not start again, or it would take operations that Stop is
    // about to cancel.
    if (stopping || m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_PriorityQueue.empty())
            return;
    }
    // Set before the thread starts, so Run can read it without a lock.
    m_ScriptDomain = s_GetScriptDomain != nullptr ? s_GetScriptDomain() : nullptr;
    m_Thread.Run(&PreloadManager::ThreadEntry, this, kThreadStackSize);
}

void* PreloadManager::ThreadEntry(void* userData)
{
    static_cast<PreloadManager*>(userData)->Run();
    return nullptr;
}

void PreloadManager::Run()
{
    GetMemoryManager().ResizeThreadTempAllocator(kPreloadTempArenaSize);
    void* scriptThread = nullptr;
    if (m_ScriptDomain != nullptr && s_AttachScriptThread != nullptr)
        scriptThread = s_AttachScriptThread(m_ScriptDomain);
    m_ScriptDomain = nullptr;

    for (;;)
    {
        m_QueueSemaphore.WaitForSignal();
        // Tested between the wake and the work: after Stop signals, the thread leaves without
        // taking another operation, and what is still queued stays there for Stop to cancel.
        if (m_Thread.IsQuitSignaled())
            break;
        ProcessSingleOperation();
        GetMemoryManager().ThreadTempFrameMaintenance();
    }

    if (scriptThread != nullptr && s_DetachScriptThread != nullptr)
        s_DetachScriptThread(scriptThread);
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_PriorityQueue.empty())
            return;
        // Highest priority first; ties go to the operation queued earliest.
        size_t chosen = 0;
        for (size_t i = 1; i < m_PriorityQueue.size(); ++i)
        {
            // The strict comparison keeps the earlier one on a tie: priorities 0, 5, 5 choose
            // index 1.
            if (m_PriorityQueue[i]->GetPriority() > m_PriorityQueue[chosen]->GetPriority())
                chosen = i;
        }
        operation = m_PriorityQueue[chosen];
        m_PriorityQueue.erase(m_PriorityQueue.begin() + static_cast<ptrdiff_t>(chosen));
        // Done under the same lock as the removal, so HasPendingOperations cannot find the
        // operation in neither queue. Being queued before Perform also lets CanIntegrate work on
        // it while it is still being performed.
        m_IntegrationQueue.push_back(operation);
    }

    operation->Perform();
    // Read before the status change: once the status says performed, the main thread may
    // integrate and release the operation at any moment.
    const bool parallel = operation->AllowParallelExecution();
    operation->SetStatus(PreloadManagerOperation::kStatusPerformed);
    if (!parallel)
        m_IntegrationSemaphore.WaitForSignal();
}

// Looks only at the front operation. If that one is not ready the step returns false, even when a
// later one has been performed, which keeps completion in the order the thread took them.
bool PreloadManager::UpdatePreloadingSingleStep(int32_t flags, int32_t timeBudgetMs)
{
    StartThreadIfNeeded((flags & kStepStopping) != 0);
    // Called before the queue is examined, so it also runs on passes that have nothing to
    // integrate.
    FinishQueuedTextureUploads();
    const SceneLoadingHooks& hooks = GetSceneLoadingHooks();
    if (hooks.updateProceduralSystem != nullptr && IsProceduralSystemBusy())
        hooks.updateProceduralSystem(flags & kStepStopping);

    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_IntegrationQueue.empty())
            return false;
        operation = m_IntegrationQueue.front();
    }

    // The status first: an operation still performing may integrate finished parts in
    // CanIntegrate, but is only completed once the status read here says it was performed.
    const int32_t status = operation->GetStatus();
    if (!operation->CanIntegrate(timeBudgetMs))
        return false;
    if (status != PreloadManagerOperation::kStatusPerformed)
        return false;
    // Stopping and waiting for all override a withheld scene activation; otherwise their loops
    // would keep waiting on this operation.
    if ((flags & (kStepStopping | kStepWaitForAll)) == 0 && !operation->GetAllowSceneActivation())
        return false;

    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Still the same operation, because the preload thread only appends at the back. It leaves
        // the queue before integration, so a step nested inside IntegrateMainThread would not pick
        // it up again.
        m_IntegrationQueue.erase(m_IntegrationQueue.begin());
    }
    operation->IntegrateMainThread();
    // Asked a second time here, so an operation has to give the same answer on both threads: false
    // there and true here would leave the preload thread waiting.
    if (!operation->AllowParallelExecution())
        m_IntegrationSemaphore.Signal();
    // Set before the callback so that the callback already sees IsDone return true. Release comes
    // last because it may drop the final reference.
    operation->SetStatus(PreloadManagerOperation::kStatusDone);
    operation->InvokeCompletionCallback();
    operation->Release();
    return true;
}

void PreloadManager::UpdatePreloading()
{
    bool completeAll = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_PriorityQueue)
            completeAll = completeAll || operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_IntegrationQueue)
            completeAll = completeAll || operation->MustCompleteNextFrame();
    }
    if (completeAll)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }

    const int32_t budget = GetIntegrationBudgetMs(m_Thread.GetPriority());
    const uint64_t start = GetPreloadClockNanoseconds();
    int32_t remaining = budget;
    for (;;)
    {
        // At least one step runs per call, whatever the budget; time is only checked after an
        // operation was integrated.
        if (!UpdatePreloadingSingleStep(0, remaining))
            return;
        // With a budget of 10 ms and 7 ms spent, the next step gets 3; once 10 ms are spent the
        // result is 0 and the loop ends.
        remaining = budget - static_cast<int32_t>(PreloadMillisecondsSince(start));
        if (remaining < 1)
            return;
    }
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    FrameTraceMark("PreloadManager::WaitForAllAsyncOperationsToComplete");
    const ThreadPriority previous = m_Thread.GetPriority();
    m_Thread.SetPriority(kHighPriority);
    while (HasPendingOperations())
    {
        // The result is ignored, since false may just mean the thread is still performing; only
        // empty queues end the loop. The step also starts the thread if it is not running yet.
        UpdatePreloadingSingleStep(kStepWaitForAll, kUnlimitedBudgetMs);
        Thread::Sleep(kWaitPassSleepSeconds);
        Thread::Sleep(kWaitPassSettleSeconds);
    }
    m_Thread.SetPriority(previous);
}

void PreloadManager::Stop()
{
    // Quit is raised before the semaphore. In the other order the thread could use up the signal,
    // see no quit and go back to sleep.
    m_Thread.SignalQuit();
    AtomicMemoryBarrier();
    m_QueueSemaphore.Signal();

    // The thread finishes its current operation; integrating it may be what lets the thread go
    // on (an operation without parallel execution waits for its integration).
    for (;;)
    {
        bool integrationPending;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            integrationPending = !m_IntegrationQueue.empty();
        }
        if (!m_Thread.IsRunning() && !integrationPending)
            break;
        UpdatePreloadingSingleStep(kStepStopping, kUnlimitedBudgetMs);
        Thread::Sleep(kWaitPassSleepSeconds);
    }

    m_Thread.WaitForExit(true);
    // Operations that were never taken leave their signals behind; clearing them keeps a restarted
    // thread from waking for work that was cancelled.
    m_QueueSemaphore.Reset();

    Mutex::AutoLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_PriorityQueue)
    {
        // These operations never reach kStatusDone, so their callback is cancelled before the
        // queue gives up its reference.
        operation->CancelCompletionCallback();
        operation->Release();
    }
    m_PriorityQueue.clear();
    m_ScriptDomain = nullptr;
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = ORVIX_NEW(PreloadManager, kMemManager)();
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

void StopPreloadManager()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->Stop();
}

void StopAndDeletePreloadManager()
{
    if (s_PreloadManager == nullptr)
        return;
    PreloadManager* manager = s_PreloadManager;
    // Cleared before the delete, so GetPreloadManagerPtr already returns null while the destructor
    // integrates the remaining operations.
    s_PreloadManager = nullptr;
    ORVIX_DELETE(manager, kMemManager);
}
