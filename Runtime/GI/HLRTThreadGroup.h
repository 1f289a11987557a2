// The kit's thread group: a fixed set of "EnlightenWorker" threads that each run one work item
// handed to them and report back; and the kit update manager that makes AtlasedSystem systems.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/GIKit/GIKit.h"

class EnlightenRuntimeManager;
class Semaphore;
class Thread;

struct GIWorkerRecord
{
    Thread* m_Thread = nullptr;
    const Enlighten::ThreadGroupWorkItem* m_Work = nullptr;
    Semaphore* m_Start = nullptr;
    Semaphore* m_Done = nullptr;
};

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    explicit HLRTThreadGroup(int32_t threadCount);
    ~HLRTThreadGroup() override;
    void Release() override;
    void Start() override;
    void Stop() override;
    int32_t GetNumThreads() override { return m_ThreadCount; }
    // Item i goes to worker i; workers past the item count stay idle.
    void Execute(const Enlighten::ThreadGroupWorkItem* items, int32_t count) override;

    int32_t GetRunningThreadCount() const;

private:
    static void* WorkerMain(void* data);

    int32_t m_ThreadCount;
    std::vector<Thread*> m_Threads;
    std::vector<GIWorkerRecord*> m_Records;
};

HLRTThreadGroup* CreateHLRTThreadGroup(int32_t count);

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    HLRTManager(EnlightenRuntimeManager& owner, const Enlighten::UpdateManagerProperties& properties);
    ~HLRTManager() override;
    void UpdateStep() override;

protected:
    Enlighten::CpuSystem* CreateCpuSystem(const Enlighten::GeoGuid& guid, const Enlighten::InputWorkspace* workspace,
        const Enlighten::VisibilityData* visibility, const Enlighten::RadSystemCore* core) override;

private:
    EnlightenRuntimeManager& m_Owner;
};
