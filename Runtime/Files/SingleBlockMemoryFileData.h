// Memory file data in one contiguous block, either the engine's own or a buffer a caller published.
#pragma once

#include <cstdint>

#include "Runtime/Files/MemoryFileData.h"

class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    explicit SingleBlockMemoryFileData(MemLabelId label);
    // Refers to the caller's bytes without copying them. With takeOwnership the bytes must come from
    // the label's allocator; they are freed with the data and may be regrown. Without it the caller
    // keeps them alive, and writes stop at their end.
    SingleBlockMemoryFileData(MemLabelId label, void* bytes, uint64_t length, bool takeOwnership);

    void* LockData() override;
    void UnlockData(void* pointer) override;
    uint64_t Read(uint64_t offset, uint64_t size, void* destination) override;
    uint64_t Write(uint64_t offset, uint64_t size, const void* source) override;
    bool SetSize(uint64_t size) override;
    uint64_t Size() override;

protected:
    ~SingleBlockMemoryFileData() override;

private:
    bool Reserve(uint64_t capacity);

    uint8_t* m_Bytes;
    uint64_t m_Size;
    uint64_t m_Capacity;
    // The bytes belong to somebody else: never grown, never freed.
    bool m_Borrowed;
};
