// The bytes of one memory file, shared by reference count between the file table and open handles.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Core/Threads/Mutex.h"

class MemoryFileData
{
public:
    // Starts with one reference, held by whoever created it.
    explicit MemoryFileData(MemLabelId label);
    MemoryFileData(const MemoryFileData&) = delete;
    MemoryFileData& operator=(const MemoryFileData&) = delete;

    void Retain();
    // Drops one reference; the last one destroys the data and frees it under its memory label.
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(); }
    MemLabelId GetMemoryLabel() const { return m_Label; }

    // Takes the data's mutex and gives all bytes in one piece (null for an empty file); the mutex stays
    // held until UnlockData with that pointer.
    virtual void* LockData() = 0;
    virtual void UnlockData(void* pointer) = 0;
    // Bytes copied; 0 at or beyond the end.
    virtual uint64_t Read(uint64_t offset, uint64_t size, void* destination) = 0;
    // Bytes stored; the file grows to cover them. Fewer than asked when memory runs out or the bytes
    // belong to somebody else and end earlier.
    virtual uint64_t Write(uint64_t offset, uint64_t size, const void* source) = 0;
    // Bytes beyond the old end read as zeros. False when memory runs out.
    virtual bool SetSize(uint64_t size) = 0;
    virtual uint64_t Size() = 0;

protected:
    virtual ~MemoryFileData();

    Mutex m_Mutex;
    MemLabelId m_Label;

private:
    std::atomic<int32_t> m_ReferenceCount;
};
