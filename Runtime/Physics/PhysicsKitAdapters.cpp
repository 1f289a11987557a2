// The kit adapters: memory under "Physics", the kit's reports in the engine log, kit tasks as jobs.
#include "Runtime/Physics/PhysicsKitAdapters.h"

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

void* PhysicsKitAllocator::allocate(size_t size, const char*, const char*, int)
{
    // Running out of memory comes back to the kit as null, and such a request is not counted.
    void* memory = AllocateLabeled(size, 16, kMemPhysics, kAllocateOptionReturnNullIfOutOfMemory, "", 0);
    if (memory != nullptr)
        m_Live.fetch_add(1, std::memory_order_relaxed);
    return memory;
}

void PhysicsKitAllocator::deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    m_Live.fetch_sub(1, std::memory_order_relaxed);
    FreeLabeled(ptr, kMemPhysics);
}

void ErrorStream::reportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line)
{
    const char* text = message != nullptr ? message : "";
    if (code == PhysicsKit::ePERF_WARNING || code == PhysicsKit::eDEBUG_WARNING)
        return;
    // Debug info is information, logged once and not as an error.
    if (code == PhysicsKit::eDEBUG_INFO)
    {
        LogMessage(text, 0, "", 0, kLog, 0);
        return;
    }
    LogMessage(text, 0, file != nullptr ? file : "", line, kError, 0);
}

void RunKitTask(void* task)
{
    PhysicsKit::LightCpuTask& kitTask = *static_cast<PhysicsKit::LightCpuTask*>(task);
    kitTask.run();
    kitTask.release();
}

void PhysicsKitJobDispatcher::submitTask(PhysicsKit::LightCpuTask& task)
{
    {
        // The braces end the lock before the task can run: run on this thread, a task may submit
        // its continuation through here again, and m_HeldLock is not recursive.
        std::lock_guard<std::mutex> lock(m_HeldLock);
        if (m_Holding)
        {
            m_Held.push_back(&task);
            return;
        }
    }
    if (!JobSchedulerExists())
    {
        RunKitTask(&task);
        return;
    }
    JobFence fence;
    // The job gets only the task's address, so the task has to stay alive until RunKitTask has
    // released it. The fence is dropped at once because nothing here waits for the job.
    ScheduleJob(fence, &RunKitTask, &task, kJobTypeWorkerQueue);
    ClearFenceWithoutSync(fence);
}

void PhysicsKitJobDispatcher::HoldTasks()
{
    std::lock_guard<std::mutex> lock(m_HeldLock);
    m_Holding = true;
}

void PhysicsKitJobDispatcher::RunHeldTasks()
{
    std::vector<PhysicsKit::LightCpuTask*> held;
    {
        std::lock_guard<std::mutex> lock(m_HeldLock);
        m_Holding = false;
        // The list is taken over whole so that the tasks run without the lock, which submitTask
        // takes again for a continuation.
        held.swap(m_Held);
    }
    // Running a task may submit its continuation, which now runs as usual.
    for (PhysicsKit::LightCpuTask* task : held)
        RunKitTask(task);
}

uint32_t PhysicsKitJobDispatcher::getWorkerCount() const
{
    // 0 matches submitTask, which runs tasks on the submitting thread when there is no scheduler.
    return JobSchedulerExists() ? static_cast<uint32_t>(GetJobScheduler().GetWorkerCount()) : 0u;
}

void CompletionTask::run()
{
    // Release pairs with the acquire in IsDone: a thread that sees true also sees what this thread
    // wrote before it.
    m_Done.store(true, std::memory_order_release);
}

void CompletionTask::Prepare(PhysicsKit::CpuDispatcher* dispatcher, PhysicsKit::Scene* scene)
{
    // The flag may still be true from the previous step, so it is cleared before the task is
    // handed to the next one; otherwise the old completion would pass for the new.
    m_Done.store(false, std::memory_order_release);
    m_Scene = scene;
    setContinuation(dispatcher, nullptr);
}

PhysicsKitAllocator& GetPhysicsKitAllocator()
{
    static PhysicsKitAllocator s_Allocator;
    return s_Allocator;
}

ErrorStream& GetPhysicsErrorStream()
{
    static ErrorStream s_Stream;
    return s_Stream;
}

PhysicsKitJobDispatcher& GetPhysicsJobDispatcher()
{
    static PhysicsKitJobDispatcher s_Dispatcher;
    return s_Dispatcher;
}

CompletionTask& GetCompletionTask(int index)
{
    static CompletionTask s_Tasks[2];
    // An index other than 1 gives task 0, so the array is never overrun.
    return s_Tasks[index == 1 ? 1 : 0];
}
