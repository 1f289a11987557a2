/*
 * Runs the kit's work items on a fixed set of worker threads and makes the kit's update manager
 * create AtlasedSystem objects. Each worker has a heap record with its current item, a start
 * semaphore and a done semaphore. Execute fills the records, signals the workers and blocks until
 * each one used has reported back. Start must come first, since without records Execute runs
 * nothing. Stop joins the threads before it frees what they use.
 */
#include "Runtime/GI/HLRTThreadGroup.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GI/AtlasedSystem.h"

// A negative count becomes 0, because Start casts it to size_t to size its vectors.
HLRTThreadGroup::HLRTThreadGroup(int32_t threadCount) : m_ThreadCount(threadCount < 0 ? 0 : threadCount)
{
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    Stop();
}

void HLRTThreadGroup::Release()
{
    // Pairs with the ORVIX_NEW in CreateHLRTThreadGroup, so the group must come from there and
    // must not be touched afterwards.
    ORVIX_DELETE(this, kMemGI);
}

HLRTThreadGroup* CreateHLRTThreadGroup(int32_t count)
{
    return ORVIX_NEW(HLRTThreadGroup, kMemGI)(count);
}

void* HLRTThreadGroup::WorkerMain(void* data)
{
    GIWorkerRecord& record = *static_cast<GIWorkerRecord*>(data);
    Thread& thread = *record.m_Thread;
    PrintConsole("  Thread -> id: %lx -> priority: %d \n", static_cast<unsigned long>(Thread::GetCurrentThreadID()), int(thread.GetPriority()));
    while (!thread.IsQuitSignaled())
    {
        record.m_Start->WaitForSignal();
        // Stop wakes the worker through the same semaphore as new work, so the flag is tested
        // again before the record is read.
        if (thread.IsQuitSignaled())
            break;
        if (record.m_Work != nullptr)
        {
            const Enlighten::ThreadGroupWorkItem& item = *record.m_Work;
            bool more = true;
            bool keep = true;
            // Works in slices until ExecuteTasks reports nothing left or the stop object asks for
            // an end. The stop test follows a slice, so at least one slice is run; an item without
            // a stop object runs to completion.
            do
            {
                more = Enlighten::ExecuteTasks(item.tasks, item.context);
                keep = item.stop == nullptr || !item.stop->ShouldStop();
            } while (more && keep);
        }
        // Cleared before the done signal: once that is sent, the owner may store the next item,
        // which a later clear would wipe out.
        record.m_Work = nullptr;
        // Extra signals would start a phantom round; the owner signals again only after done.
        record.m_Start->Reset();
        record.m_Done->Signal();
    }
    return nullptr;
}

void HLRTThreadGroup::Start()
{
    // Ends the threads of an earlier Start, so a restart neither leaks nor doubles them.
    Stop();
    m_Threads.assign(size_t(m_ThreadCount), nullptr);
    m_Records.assign(size_t(m_ThreadCount), nullptr);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[i] = ORVIX_NEW(Thread, kMemGI)();
        GIWorkerRecord* record = ORVIX_NEW(GIWorkerRecord, kMemGI)();
        record->m_Start = ORVIX_NEW(Semaphore, kMemGI)();
        record->m_Done = ORVIX_NEW(Semaphore, kMemGI)();
        record->m_Start->Create();
        record->m_Done->Create();
        m_Records[i] = record;
    }
    PrintConsole("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        GIWorkerRecord& record = *m_Records[i];
        record.m_Work = nullptr;
        record.m_Thread = m_Threads[i];
        record.m_Start->Reset();
        m_Threads[i]->SetName("EnlightenWorker");
        // Below normal, set by the starting thread: Run applies it once the thread exists, while a
        // worker setting its own priority would race with Run recording the new thread.
        m_Threads[i]->SetPriority(kBelowNormalPriority);
        // The worker keeps this record's address. The record is a heap object of its own and is
        // freed only after the thread has exited.
        m_Threads[i]->Run(&HLRTThreadGroup::WorkerMain, &record, 0, -1);
    }
}

void HLRTThreadGroup::Stop()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        Thread* thread = m_Threads[i];
        if (thread == nullptr)
            continue;
        if (thread->IsRunning())
        {
            // The flag goes up before the wake-up. The other way round, a worker could wake, see
            // no quit and wait again, and WaitForExit would never return.
            thread->SignalQuit();
            m_Records[i]->m_Start->Signal();
            thread->WaitForExit(true);
        }
        ORVIX_DELETE(thread, kMemGI);
    }
    m_Threads.clear();
    // A second loop, reached when every thread has ended, so no worker can still be waiting on a
    // semaphore deleted here.
    for (GIWorkerRecord* record : m_Records)
    {
        if (record == nullptr)
            continue;
        ORVIX_DELETE(record->m_Start, kMemGI);
        ORVIX_DELETE(record->m_Done, kMemGI);
        ORVIX_DELETE(record, kMemGI);
    }
    m_Records.clear();
}

void HLRTThreadGroup::Execute(const Enlighten::ThreadGroupWorkItem* items, int32_t count)
{
    // The kit passes as many items as it has work for, up to the thread count; item i belongs to
    // worker i, so a worker past the count must not be handed memory beyond the array.
    const int32_t used = count < int32_t(m_Records.size()) ? count : int32_t(m_Records.size());
    for (int32_t i = 0; i < used; ++i)
    {
        GIWorkerRecord& record = *m_Records[i];
        record.m_Work = &items[i];
        // Drops a leftover done signal, which would let the wait below return early. Both this and
        // the item must be in place before the start signal, as the worker may run at once.
        record.m_Done->Reset();
        record.m_Start->Signal();
    }
    // The records point into the caller's array, so it must stay valid until this loop has seen
    // every used worker finish.
    for (int32_t i = 0; i < used; ++i)
        m_Records[i]->m_Done->WaitForSignal();
}

int32_t HLRTThreadGroup::GetRunningThreadCount() const
{
    int32_t running = 0;
    for (Thread* thread : m_Threads)
        running += thread != nullptr && thread->IsRunning() ? 1 : 0;
    return running;
}

// Holds the owner by reference and passes it to each system it creates, so the owner must outlive
// this manager.
HLRTManager::HLRTManager(EnlightenRuntimeManager& owner, const Enlighten::UpdateManagerProperties& properties)
    : Enlighten::MultithreadCpuUpdateManager(properties), m_Owner(owner)
{
}

HLRTManager::~HLRTManager() {}

void HLRTManager::UpdateStep()
{
    Enlighten::MultithreadCpuUpdateManager::UpdateStep();
}

Enlighten::CpuSystem* HLRTManager::CreateCpuSystem(const Enlighten::GeoGuid& guid, const Enlighten::InputWorkspace* workspace,
    const Enlighten::VisibilityData* visibility, const Enlighten::RadSystemCore* core)
{
    return new AtlasedSystem(m_Owner, guid, workspace, visibility, core);
}
