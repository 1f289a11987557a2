// Long loading work runs on one background thread ("OrvixPreload") and is integrated on the main
// thread, one operation at a time and in the order the thread took them, once per loop pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/AsyncOperation.h"

// An operation the preload manager performs: the background part on the preload thread, the rest
// on the main thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status : int32_t
    {
        kStatusQueued = 0,
        kStatusPerformed = 1,
        kStatusDone = 2,
    };

    explicit PreloadManagerOperation(MemLabelId label);

    bool IsDone() override;
    float GetProgress() override;
    int32_t GetPriority() override;
    void SetPriority(int32_t priority) override;

    // Preload thread, without the queue lock.
    virtual void Perform();
    // Main thread; may do time-sliced work while Perform still runs. False holds the operation back.
    virtual bool CanIntegrate(int32_t timeBudgetMs);
    virtual void IntegrateMainThread();
    // True makes the next UpdatePreloading finish every queued operation at once.
    virtual bool MustCompleteNextFrame();
    // False keeps the preload thread waiting until this operation is integrated.
    virtual bool AllowParallelExecution();

    int32_t GetStatus() const;
    void SetStatus(int32_t status);

protected:
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }
    // Where a bulk load writes its progress while the operation performs.
    std::atomic<float>* GetProgressStorage() { return &m_Progress; }

private:
    volatile int32_t m_Status;
    int32_t m_Priority;
    // Written by the preload thread while the main thread reads it.
    std::atomic<float> m_Progress;
};

class PreloadManager
{
public:
    // Flags of UpdatePreloadingSingleStep.
    enum StepFlags : int32_t
    {
        kStepStopping = 1 << 0,
        kStepWaitForAll = 1 << 1,
    };

    static constexpr const char* kThreadName = "OrvixPreload";
    // 128 KB was sized for frames of 32-bit pointers; the stack grows with the pointer size.
    static constexpr size_t kThreadStackSize = 128 * 1024 * (sizeof(void*) / 4);

    PreloadManager();
    // Stops the thread (integrating what it performed) and releases the queued operations.
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference to the operation; the thread starts on the next UpdatePreloading.
    void AddToQueue(PreloadManagerOperation* operation);
    // Main thread, once per loop pass: integrates performed operations within the time budget of
    // the thread's priority.
    void UpdatePreloading();
    // One integration step (flags from StepFlags); true when an operation was integrated.
    bool UpdatePreloadingSingleStep(int32_t flags, int32_t timeBudgetMs);
    // Performs and integrates every queued operation before returning.
    void WaitForAllAsyncOperationsToComplete();
    // Stops the thread after its current operation, integrates what it performed and cancels the
    // operations it never took. The manager stays usable: new work starts the thread again.
    void Stop();
    bool HasPendingOperations();
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

    ThreadPriority GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }
    // Milliseconds of integration per frame for a thread priority.
    static int32_t GetIntegrationBudgetMs(int32_t threadPriority);

private:
    typedef std::vector<PreloadManagerOperation*, LabelAllocator<PreloadManagerOperation*, kMemDynamicArray>> OperationQueue;

    static void* ThreadEntry(void* userData);
    void Run();
    void StartThreadIfNeeded(bool stopping);
    void ProcessSingleOperation();

    Thread m_Thread;
    Semaphore m_QueueSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    OperationQueue m_PriorityQueue;
    OperationQueue m_IntegrationQueue;
    void* m_ScriptDomain;
};

// The preload thread stays attached to the script runtime for its whole life. The script layer sits
// above serialization, so it installs these at start-up; without them the thread runs unattached.
typedef void* (*PreloadScriptDomainFunction)();
typedef void* (*PreloadScriptAttachFunction)(void* domain);
typedef void (*PreloadScriptDetachFunction)(void* thread);
void SetPreloadThreadScriptHooks(PreloadScriptDomainFunction getDomain, PreloadScriptAttachFunction attach, PreloadScriptDetachFunction detach);

// Creates the manager on first call; its thread starts with the first queued work.
PreloadManager& GetPreloadManager();
// Null until GetPreloadManager created it.
PreloadManager* GetPreloadManagerPtr();
// Stops the manager when it exists (the player is quitting).
void StopPreloadManager();
// Stops, deletes and forgets the manager; nothing when it does not exist.
void StopAndDeletePreloadManager();
