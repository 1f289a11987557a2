// The four small classes that connect the physics kit to the engine: memory, logging, worker
// threads and step completion. One instance each lives for the whole process.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

// Kit memory, 16-byte aligned, under the memory label "Physics". It counts its live blocks so
// shut-down can tell that everything the kit took was given back.
class PhysicsKitAllocator : public PhysicsKit::AllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* file, int line) override;
    void deallocate(void* ptr) override;

    int64_t GetLiveAllocationCount() const { return m_Live.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> m_Live{ 0 };
};

class ErrorStream : public PhysicsKit::ErrorCallback
{
public:
    // Performance and debug warnings are dropped, debug info is a plain log entry, the rest errors.
    void reportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line) override;
};

// Kit tasks as engine jobs; inline when no job scheduler exists.
class PhysicsKitJobDispatcher : public PhysicsKit::CpuDispatcher
{
public:
    void submitTask(PhysicsKit::LightCpuTask& task) override;
    uint32_t getWorkerCount() const override;

    // While holding, submitted tasks wait here instead of running: a step that never finishes,
    // for the time-out paths. RunHeldTasks stops holding and runs them on the calling thread.
    void HoldTasks();
    void RunHeldTasks();

private:
    std::mutex m_HeldLock;
    std::vector<PhysicsKit::LightCpuTask*> m_Held;
    bool m_Holding = false;
};

// The step's last task: it only raises the done flag the main thread polls.
class CompletionTask : public PhysicsKit::LightCpuTask
{
public:
    void run() override;
    const char* getName() const override { return "Completion Task"; }

    // Count 1, no continuation, done false: ready to hand to a step.
    void Prepare(PhysicsKit::CpuDispatcher* dispatcher, PhysicsKit::Scene* scene);
    // Set on whichever thread runs the task, read by the main thread.
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    PhysicsKit::Scene* GetScene() const { return m_Scene; }

private:
    std::atomic<bool> m_Done{ false };
    PhysicsKit::Scene* m_Scene = nullptr;
};

// Runs one kit task on the calling thread: run, then release (which hands the continuation on).
void RunKitTask(void* task);

PhysicsKitAllocator& GetPhysicsKitAllocator();
ErrorStream& GetPhysicsErrorStream();
PhysicsKitJobDispatcher& GetPhysicsJobDispatcher();
// 0 the main scene's, 1 the cloth scene's.
CompletionTask& GetCompletionTask(int index);
