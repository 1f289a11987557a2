// The delete thread, its record stream and the main-thread batches that feed it.
#include "Runtime/Core/Destroy/BatchDelete.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadSharedStream.h"

namespace
{
    // Frees objects in batches on a low-priority thread. A DeletionBatch collects objects and, on
    // Commit, unregisters them and submits one record, a count followed by that many pointers, to
    // a stream that BatchDeleteMain reads. When there is no stream, SubmitRecord frees the objects
    // on the calling thread. Submitted and read record counters advance in both cases, which is
    // what WaitForBatchDeleteIdle compares.
    constexpr size_t kStreamSize = 0x80000;

    Thread* s_Thread = nullptr;
    StreamCommandBuffer* s_Stream = nullptr;
    // Not atomic, unlike the two counters below, because the delete thread never touches it;
    // submitting and waiting belong on one thread.
    uint64_t s_SubmittedRecords = 0;
    std::atomic<uint64_t> s_ReadRecords{ 0 };
    std::atomic<uint64_t> s_FreedObjects{ 0 };

    void FreeObjects(Object* const* objects, size_t count)
    {
        uint64_t freed = 0;
        for (size_t i = 0; i < count; ++i)
        {
            // Null slots are the padding of a batch that was not filled, and are not counted as
            // freed.
            if (objects[i] == nullptr)
                continue;
            Object::DeleteWithoutUnregister(objects[i]);
            ++freed;
        }
        // Objects are counted before the record, so whoever sees the record as read also sees its
        // objects in the total.
        s_FreedObjects.fetch_add(freed);
        s_ReadRecords.fetch_add(1);
    }

    void* BatchDeleteMain(void*)
    {
        for (;;)
        {
            int32_t count = 0;
            if (!s_Stream->ReadValueType(count) || count <= 0)
            {
                s_Stream->ReadReleaseData();
                break;
            }
            const void* slots = s_Stream->GetReadDataPointer(static_cast<size_t>(count) * sizeof(Object*), alignof(Object*));
            if (slots == nullptr)
                break;
            Object* objects[DeletionBatch::kMaxBatchSize];
            size_t n = std::min(static_cast<size_t>(count), DeletionBatch::kMaxBatchSize);
            std::memcpy(objects, slots, n * sizeof(Object*));
            // The pointers were copied to the local array, so the stream space can be handed back
            // before the deletes, which may take long.
            s_Stream->ReadReleaseData();
            FreeObjects(objects, n);
        }
        return nullptr;
    }

    void SubmitRecord(Object* const* objects, size_t count)
    {
        if (s_Stream == nullptr)
        {
            // No thread (tools, tests, early start-up): free right here.
            FreeObjects(objects, count);
            ++s_SubmittedRecords;
            return;
        }
        s_Stream->WriteValueType(static_cast<int32_t>(count));
        void* slots = s_Stream->GetWriteDataPointer(count * sizeof(Object*), alignof(Object*));
        if (slots != nullptr)
            std::memcpy(slots, objects, count * sizeof(Object*));
        s_Stream->WriteSubmitData();
        ++s_SubmittedRecords;
    }
}

DeletionBatch::DeletionBatch(size_t expectedCount)
    : m_Remaining(expectedCount)
    , m_Capacity(0)
    , m_Size(0)
{
    Open(expectedCount);
}

DeletionBatch::~DeletionBatch()
{
    if (m_Size != 0)
        Commit();
}

void DeletionBatch::Open(size_t expectedCount)
{
    // At least one slot, so Add has room even when the expected count was 0 or too low.
    m_Capacity = std::min(std::max<size_t>(expectedCount, 1), kMaxBatchSize);
    m_Size = 0;
}

void DeletionBatch::Add(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        const PersistentObjectHooks& hooks = GetPersistentObjectHooks();
        if (hooks.makeObjectUnpersistent != nullptr)
            hooks.makeObjectUnpersistent(object->GetInstanceID(), 1);
    }
    // A full batch is submitted and a new one opened, sized for the objects still expected, so
    // callers may add more than one batch holds.
    if (m_Size == m_Capacity)
    {
        Commit();
        Open(m_Remaining);
    }
    m_Objects[m_Size++] = object;
    if (m_Remaining != 0)
        --m_Remaining;
}

void DeletionBatch::Commit()
{
    if (m_Size == 0)
        return;
    LockObjectCreation();
    // The delete thread uses DeleteWithoutUnregister, so the objects must leave the registry here,
    // before the record is submitted.
    for (size_t i = 0; i < m_Size; ++i)
        m_Objects[i]->UnregisterInstance();
    // The record always covers the full capacity. With 5 expected and 3 added, the last two slots
    // would otherwise hold stale pointers.
    for (size_t i = m_Size; i < m_Capacity; ++i)
        m_Objects[i] = nullptr;
    UnlockObjectCreation();
    SubmitRecord(m_Objects, m_Capacity);
    m_Size = 0;
}

bool CreateBatchDeleteThread()
{
    if (s_Thread != nullptr)
        return true;
    // The stream must exist before the thread runs, since BatchDeleteMain reads from it
    // immediately.
    s_Stream = new StreamCommandBuffer(StreamCommandBuffer::kModeThreaded, kStreamSize);
    s_Thread = new Thread();
    s_Thread->SetName("BatchDeleteObjects");
    if (!s_Thread->Run(&BatchDeleteMain, nullptr))
    {
        delete s_Thread;
        delete s_Stream;
        // With the stream null again, later batches are freed directly by SubmitRecord.
        s_Thread = nullptr;
        s_Stream = nullptr;
        return false;
    }
    s_Thread->SetPriority(kBelowNormalPriority);
    return true;
}

void ShutdownBatchDeleteThread()
{
    if (s_Thread == nullptr)
        return;
    // A count of 0 ends the thread's loop. It is queued behind the records already submitted, so
    // those are read first.
    s_Stream->WriteValueType(static_cast<int32_t>(0));
    s_Stream->WriteSubmitData();
    s_Thread->WaitForExit(false);
    delete s_Thread;
    delete s_Stream;
    s_Thread = nullptr;
    s_Stream = nullptr;
}

bool IsBatchDeleteThreadRunning()
{
    return s_Thread != nullptr;
}

size_t BatchDeleteObjects(const int32_t* instanceIDs, size_t count)
{
    if (instanceIDs == nullptr || count == 0)
        return 0;
    uint64_t before = s_SubmittedRecords;
    DeletionBatch batch(count);
    for (size_t i = 0; i < count; ++i)
        batch.Add(Object::IDToPointer(instanceIDs[i]));
    batch.Commit();
    // The result is the number of records, not of objects; IDs that resolve to no object are
    // skipped, and if none resolves it is 0.
    return static_cast<size_t>(s_SubmittedRecords - before);
}

void WaitForBatchDeleteIdle()
{
    // Polls with a short sleep until the delete thread has read each submitted record.
    while (s_ReadRecords.load() < s_SubmittedRecords)
        Thread::Sleep(0.0005);
}

BatchDeleteTotals GetBatchDeleteTotals()
{
    BatchDeleteTotals totals;
    totals.records = s_ReadRecords.load();
    totals.objects = s_FreedObjects.load();
    return totals;
}
