// Freeing the memory of unregistered objects on a background thread, in records of at most 256.
#pragma once

#include <cstddef>
#include <cstdint>

class Object;

// Collects objects on the main thread. Each object is unregistered at commit; its destructor and
// the release of its memory run later on the delete thread (or at once when there is none).
class DeletionBatch
{
public:
    static constexpr size_t kMaxBatchSize = 256;

    // Room for at most kMaxBatchSize objects; more are spread over further records.
    explicit DeletionBatch(size_t expectedCount);
    ~DeletionBatch();
    DeletionBatch(const DeletionBatch&) = delete;
    DeletionBatch& operator=(const DeletionBatch&) = delete;

    // A full batch is committed and a new one opened.
    void Add(Object* object);
    // Unregisters the collected objects under the object lock and hands them to the thread.
    void Commit();

    size_t GetCapacity() const { return m_Capacity; }
    size_t GetSize() const { return m_Size; }

private:
    void Open(size_t expectedCount);

    size_t m_Remaining;
    size_t m_Capacity;
    size_t m_Size;
    Object* m_Objects[kMaxBatchSize];
};

// Start-up and clean-up of the "BatchDeleteObjects" thread. Without it, batches free at once.
bool CreateBatchDeleteThread();
void ShutdownBatchDeleteThread();
bool IsBatchDeleteThreadRunning();

// Destroys the listed objects (IDs that resolve to nothing are skipped) in records of at most 256.
// Returns the number of records submitted.
size_t BatchDeleteObjects(const int32_t* instanceIDs, size_t count);

// Blocks until the thread has freed everything submitted so far.
void WaitForBatchDeleteIdle();

// Running totals of the thread's work: records read and objects freed.
struct BatchDeleteTotals
{
    uint64_t records;
    uint64_t objects;
};
BatchDeleteTotals GetBatchDeleteTotals();
